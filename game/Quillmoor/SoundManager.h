#pragma once
// The studio library's sound manager: plays sounds by id from the scene's sound table, music on
// one looping channel that cross-fades when the track changes, effects on a pool of sources that
// grows on demand and is never shrunk. Its switches and master volume live in AppData.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/tween/Tween.h"
#include "game/Quillmoor/Enums.h"

namespace Engine {
class AudioSource;
}

namespace Quillmoor {

/// One entry of the sound table: which clip an id plays and on which channel.
struct SoundInfo {
    Enums::SoundId id = Enums::SoundId::SoundBGM;
    Enums::SoundType type = Enums::SoundType::SoundEffect;
    Engine::Ref<Engine::AudioClip> clip;
};

class SoundManager : public Engine::Component {
public:
    /// The instance, set when it is created.
    static inline SoundManager* instance_sound = nullptr;

    /// Seconds of each half of the music cross-fade.
    static constexpr float FadeSeconds = 0.5f;
    /// Effect sources made idle when the manager wakes, which the pool takes before it makes
    /// new ones: a sound started in play (a gem taken) then allocates nothing.
    static constexpr size_t SpareEffectSources = 8;

    /// The sound table (scene content): the first entry of an id is the one played.
    std::vector<SoundInfo> soundInfos;
    Engine::Ref<Engine::GameObject> musicRoot;
    /// The music channel (on "MusicRoot"); always looping.
    Engine::Ref<Engine::AudioSource> musicAudio;
    Engine::Ref<Engine::GameObject> effectRoot;
    /// The effect pool (on "EffectRoot"), in the order the sources joined it.
    std::vector<Engine::Ref<Engine::AudioSource>> effectAudios;
    /// The last music cross-fade.
    Engine::Sequence sq;

    /// Plays `id` from the sound table: an effect on an idle pooled source holding its clip (a
    /// new source when every such source plays), music by cross-fading to the track unless it is
    /// the one loaded. `callback` runs once when the clip's length has passed.
    void Play(Enums::SoundId id, bool isLoop = false, std::function<void()> callback = {});
    /// Pauses every pooled effect source holding the clip of `id`.
    void PauseSound(Enums::SoundId id);

    float volume() const;
    /// Stores the master volume and applies it to the music and every pooled source.
    void SetVolume(float value);
    bool isMusicOn() const;
    /// Stores the switch; starts the music when on, stops it when off.
    void SetIsMusicOn(bool value);
    bool isEffectOn() const;
    /// Stores the switch; while off, effect requests are dropped.
    void SetIsEffectOn(bool value);
    bool isShakeOn() const;
    void SetIsShakeOn(bool value);

    void Awake() override;
    void OnDestroy() override;

private:
    const SoundInfo* Find(Enums::SoundId id) const;
    void PlayMusic();

    Enums::SoundId musicId_ = Enums::SoundId::SoundBGM;
    /// Made at wake, not yet in the pool; the last is taken first.
    std::vector<Engine::Ref<Engine::AudioSource>> spareEffects_;
};

}  // namespace Quillmoor

namespace Engine {
template <>
struct FieldCodec<Quillmoor::SoundInfo> {
    static bool Read(Quillmoor::SoundInfo& v, const nlohmann::json& j, ReadContext& ctx,
                     std::string& error);
    static nlohmann::json Write(const Quillmoor::SoundInfo& v);
    static void VisitRefs(Quillmoor::SoundInfo& v, const std::function<void(RefBase&)>& fn) {
        fn(v.clip);
    }
};
}  // namespace Engine
