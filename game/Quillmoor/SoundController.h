#pragma once
// The older indexed sound player: plays the clip of one of its sources by index, once and mixed
// over what that source plays, while the merge-tower record's sound switch is on.
#include <vector>

#include "engine/core/Component.h"

namespace Engine {
class AudioSource;
}

class SoundController : public Engine::Component {
public:
    static inline SoundController* I = nullptr;

    /// Scene-set sources, each carrying one clip; the index is the sound.
    std::vector<Engine::Ref<Engine::AudioSource>> SoundAudioSources;

    /// Plays the clip of source `index` once over what it plays, if the sound switch is on.
    void PlaySound(int index);
    /// Sets the sound switch of the merge-tower record and saves both records.
    void ChangeSoundSettings(bool isOn);

    void Awake() override;
    void OnDestroy() override;
};
