/*
 * Registers the label's level and text so they can be set by name.
 */
#include "game/ui/TutorialText.h"

#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

UPFLOAT_REGISTER(TutorialText, "TutorialText") {
    t.Field("Level", &TutorialText::Level);
    t.Field("text", &TutorialText::text);
}
