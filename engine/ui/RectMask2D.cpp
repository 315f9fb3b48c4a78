/*
 * Registers RectMask2D under its name, with no fields of its own.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/Reflect.h"

namespace Engine {

UPFLOAT_REGISTER(RectMask2D, "RectMask2D") {
    (void)t;
}

}  // namespace Engine
