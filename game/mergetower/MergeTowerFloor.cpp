/*
 * Shows a floor's target, hides its ground when it is broken, and checks its setup. Start writes
 * the label through MergeTowerPuppet::ValueLabel, the formatter belonging to the puppets.
 */
#include "game/mergetower/MergeTowerFloor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/render/TextMesh.h"
#include "game/mergetower/MergeTowerPuppet.h"

void MergeTowerFloor::Start() {
    if (TEXT) TEXT->text = MergeTowerPuppet::ValueLabel(targetValue);
}

void MergeTowerFloor::CloseThis() {
    if (ground) ground->SetActive(false);
}

bool MergeTowerFloor::Validate(std::string& error) {
    // The target is an exponent compared with puppet values, so it must be a value a puppet can
    // have; otherwise no merge could match it exactly.
    if (targetValue < 0 || targetValue >= MergeTowerPuppet::ValueCount) {
        error = "targetValue: " + std::to_string(targetValue) + " is outside 0.." +
                std::to_string(MergeTowerPuppet::ValueCount - 1);
        return false;
    }
    // Pointers to the references are listed so that the first empty one can be reported by name.
    // TEXT is not checked, because Start copes without it.
    for (auto [name, ref] : {std::pair{"ground", &ground}, std::pair{"camPos", &camPos},
                             std::pair{"spawnPos", &spawnPos}})
        if (!*ref) {
            error = std::string(name) + ": a floor needs one";
            return false;
        }
    return true;
}

UPFLOAT_REGISTER(MergeTowerFloor, "MergeTowerFloor") {
    t.Field("TEXT", &MergeTowerFloor::TEXT);
    t.Field("ground", &MergeTowerFloor::ground);
    t.Field("camPos", &MergeTowerFloor::camPos);
    t.Field("spawnPos", &MergeTowerFloor::spawnPos);
    t.Field("targetValue", &MergeTowerFloor::targetValue);
}
