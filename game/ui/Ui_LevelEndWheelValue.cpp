/*
 * Registers the marker's multiplier as a field under its own name.
 */
#include "game/ui/Ui_LevelEndWheelValue.h"

#include "engine/core/Reflect.h"

UPFLOAT_REGISTER(Ui_LevelEndWheelValue, "Ui_LevelEndWheelValue") {
    t.Field("multiplier", &Ui_LevelEndWheelValue::multiplier);
}
