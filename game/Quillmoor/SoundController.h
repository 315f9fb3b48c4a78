#pragma once
// The older indexed sound player: plays the clip of one of its sources by index, once, while the
// merge-tower record's sound switch is on.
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

    void PlaySound(int index);
    void ChangeSoundSettings(bool isOn);

    void Awake() override;
    void OnDestroy() override;
};
