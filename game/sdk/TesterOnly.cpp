/*
 * Switches its own object off on waking unless Services::IsEditor() reports the editor.
 */
#include "game/sdk/TesterOnly.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "services/common/Services.h"

UPFLOAT_REGISTER(TesterOnly, "TesterOnly") {}

void TesterOnly::Awake() {
    if (!Services::IsEditor()) gameObject()->SetActive(false);
}
