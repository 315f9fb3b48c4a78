#pragma once
// The older indexed sound player: plays the clip of one of its sources by index, once and mixed
// over what that source plays, while the merge-tower record's sound switch is on.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Quillmoor {
class SoundSource;
}

class SoundController : public Engine::Component {
public:
    static inline SoundController* I = nullptr;

    /// Scene-set: the clip each indexed source carries (empty: a source without a clip).
    std::vector<std::string> SoundAudioSources;

    /// Plays the clip of source `index` once, if the sound switch is on.
    void PlaySound(int index);
    /// Sets the sound switch of the merge-tower record and saves both records.
    void ChangeSoundSettings(bool isOn);

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::unique_ptr<Quillmoor::SoundSource>> sources_;
};
