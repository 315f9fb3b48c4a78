#pragma once
// The studio library's sound manager: plays sounds by id from the scene's sound table, music on
// one looping channel that cross-fades when the track changes, effects on a pool of sources that
// grows on demand and is never shrunk. Its switches and master volume live in AppData.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "game/Quillmoor/Enums.h"

namespace Quillmoor {

class SoundSource;

/// One entry of the sound table: which clip an id plays and on which channel.
struct SoundInfo {
    Enums::SoundId id = Enums::SoundId::SoundBGM;
    Enums::SoundType type = Enums::SoundType::SoundEffect;
    std::string clip;  ///< clip name (its path under the assets folder)
};

/// The running music cross-fade: out to silence, change the track, back in.
struct MusicFade {
    enum class Step : uint8_t { Idle, Out, In };
    Step step = Step::Idle;
    float elapsed = 0;      ///< scaled seconds into the current step
    float from = 0;         ///< volume at the start of the step
    std::string clip;       ///< the track to change to
    Enums::SoundId id = Enums::SoundId::SoundBGM;
    bool IsRunning() const { return step != Step::Idle; }
};

class SoundManager : public Engine::Component {
public:
    static inline SoundManager* instance_sound = nullptr;

    /// Seconds of each half of the music cross-fade.
    static constexpr float FadeSeconds = 0.5f;

    /// The sound table (scene content): the first entry of an id is the one played.
    std::vector<SoundInfo> soundInfos;
    Engine::Ref<Engine::GameObject> musicRoot;
    Engine::Ref<Engine::GameObject> effectRoot;
    /// The music channel (on "MusicRoot"); always looping.
    SoundSource* musicAudio() const { return musicAudio_.get(); }
    /// The effect pool (on "EffectRoot"), in the order the sources were made.
    const std::vector<std::unique_ptr<SoundSource>>& effectAudios() const { return effectAudios_; }
    /// The last music cross-fade.
    const MusicFade& sq() const { return sq_; }

    /// Plays `id` from the sound table: an effect on an idle pooled source (a new one when every
    /// source holding its clip plays), music by cross-fading to the track unless it is loaded.
    /// `callback` runs once when the clip's length has passed.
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
    void Update() override;
    void OnDestroy() override;

private:
    const SoundInfo* Find(Enums::SoundId id) const;
    void StartMusic();

    std::unique_ptr<SoundSource> musicAudio_;
    std::vector<std::unique_ptr<SoundSource>> effectAudios_;
    MusicFade sq_;
    Enums::SoundId musicId_ = Enums::SoundId::SoundBGM;
};

}  // namespace Quillmoor

namespace Engine {
template <>
struct FieldCodec<Quillmoor::SoundInfo> {
    static bool Read(Quillmoor::SoundInfo& v, const nlohmann::json& j, ReadContext& ctx, std::string& error);
    static nlohmann::json Write(const Quillmoor::SoundInfo& v);
    static void VisitRefs(Quillmoor::SoundInfo&, const std::function<void(RefBase&)>&) {}
};
}  // namespace Engine
