#include "game/Quillmoor/SoundController.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Trace.h"
#include "game/Quillmoor/SoundOutput.h"
#include "game/flow/MergeTowerSave.h"
#include "game/flow/SaveRecordsPort.h"

void SoundController::Awake() {
    if (!I) I = this;
    for (const std::string& clip : SoundAudioSources) {
        sources_.push_back(Quillmoor::SoundOutput::Current().NewSource());
        sources_.back()->SetClip(clip);
    }
}

void SoundController::OnDestroy() {
    if (I == this) I = nullptr;
}

void SoundController::PlaySound(int index) {
    const MergeTowerSave* record = SaveRecordsPort::MergeTower();
    if (!record || !record->isSoundOn) return;
    if (index < 0 || static_cast<size_t>(index) >= sources_.size()) {
        Engine::Log::Warning("SoundController on " + name() + ": no source " + std::to_string(index) + " (it has " +
                             std::to_string(sources_.size()) + ")");
        return;
    }
    Quillmoor::SoundSource& source = *sources_[static_cast<size_t>(index)];
    if (source.clip().empty()) return;
    source.PlayOneShot(source.clip());
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("sound", {{"controller", index}});
}

void SoundController::ChangeSoundSettings(bool isOn) {
    MergeTowerSave* record = SaveRecordsPort::MergeTower();
    if (!record) {
        Engine::Log::Error("SoundController: the save records are not loaded; the sound switch cannot change");
        return;
    }
    record->isSoundOn = isOn;
    SaveRecordsPort::SaveBoth();
}

UPFLOAT_REGISTER(SoundController, "SoundController") {
    t.Field("SoundAudioSources", &SoundController::SoundAudioSources);
    t.Handler("ChangeSoundSettings", &SoundController::ChangeSoundSettings);
}
