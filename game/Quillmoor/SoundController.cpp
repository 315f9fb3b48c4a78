/*
 * Plays a scene source's clip by its index and sets the sound switch that allows it. Awake
 * publishes the first instance through I, and OnDestroy withdraws it. PlaySound and
 * ChangeSoundSettings both go through the save records, so without them the one stays silent and
 * the other logs an error and changes nothing.
 */
#include "game/Quillmoor/SoundController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Trace.h"
#include "game/flow/SaveLoad.h"

void SoundController::Awake() {
    if (!I) I = this;
}

void SoundController::OnDestroy() {
    // A later duplicate never took the slot, so its end must not clear it for the first one.
    if (I == this) I = nullptr;
}

void SoundController::PlaySound(int index) {
    if (!SaveLoad::I || !SaveLoad::I->mergeTowerSave.isSoundOn) return;
    // The sign is tested first because a negative index cast to size_t would turn into a huge
    // number.
    if (index < 0 || static_cast<size_t>(index) >= SoundAudioSources.size()) {
        Engine::Log::Warning("SoundController on " + name() + ": no source " +
                             std::to_string(index) + " (it has " +
                             std::to_string(SoundAudioSources.size()) + ")");
        return;
    }
    Engine::AudioSource* source = SoundAudioSources[static_cast<size_t>(index)].Get();
    // A source that is switched off or on an inactive object plays nothing.
    if (!source || !source->clip || !source->isActiveAndEnabled()) return;
    source->PlayOneShot(source->clip.Get());
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("sound", {{"controller", index}});
}

void SoundController::ChangeSoundSettings(bool isOn) {
    if (!SaveLoad::I) {
        Engine::Log::Error(
            "SoundController: the save records are not loaded; the sound switch cannot change");
        return;
    }
    SaveLoad::I->mergeTowerSave.isSoundOn = isOn;
    SaveLoad::I->SaveToJson();
}

UPFLOAT_REGISTER(SoundController, "SoundController") {
    t.Field("SoundAudioSources", &SoundController::SoundAudioSources);
    t.Handler("PlaySound", &SoundController::PlaySound);
    t.Handler("ChangeSoundSettings", &SoundController::ChangeSoundSettings);
}
