/*
 * Plays sounds by id through one looping music source and a pool of effect sources, under the
 * switches and volume of the process's settings record. Awake builds the sources, and Play looks
 * the id up in the scene's list and then either takes a pooled source or cross-fades the music.
 * The setters change the record in memory and do not save it. The rest maps the list's entries to
 * and from JSON and registers the component with its handlers.
 */
#include "game/Quillmoor/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/render/StructCodec.h"
#include "game/Quillmoor/AppData.h"

namespace Quillmoor {

namespace {

void TraceStarted(Enums::SoundId id) {
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("sound", {{"id", static_cast<int>(id)}});
}

Engine::GameObject* MakeChild(Engine::GameObject* parent, const char* childName) {
    Engine::GameObject* child = Engine::GameObject::Create(childName);
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({0, 0, 0});
    return child;
}

// Compares by name, so two clip objects with the same name count as one sound; a null never
// matches, not even another null.
bool SameClip(const Engine::AudioClip* a, const Engine::AudioClip* b) {
    return a && b && a->name() == b->name();
}

/// A fade of a source's volume, tied to the source so it dies with it.
Engine::Tween Fade(Engine::AudioSource* source, float to, float seconds) {
    Engine::Ref<Engine::AudioSource> s = source;
    return Engine::Tweens::To([s] { return s ? s->volume : 0.0f; },
                              [s](float v) {
                                  if (s) s->SetVolume(v);
                              },
                              to, seconds)
        .SetTarget(source);
}

}  // namespace

void SoundManager::Awake() {
    // The newest instance to wake takes the slot, and OnDestroy clears it only if no later one has
    // replaced it.
    instance_sound = this;
    musicRoot = MakeChild(gameObject(), "MusicRoot");
    musicAudio = musicRoot->AddComponent<Engine::AudioSource>();
    musicAudio->loop = true;
    effectRoot = MakeChild(gameObject(), "EffectRoot");
    effectAudios.reserve(SpareEffectSources);
    spareEffects_.reserve(SpareEffectSources);
    for (size_t i = 0; i < SpareEffectSources; ++i)
        spareEffects_.push_back(effectRoot->AddComponent<Engine::AudioSource>());
}

void SoundManager::OnDestroy() {
    if (instance_sound == this) instance_sound = nullptr;
}

const SoundInfo* SoundManager::Find(Enums::SoundId id) const {
    // With two entries of one id the first in the list wins.
    for (const SoundInfo& info : soundInfos)
        if (info.id == id) return &info;
    return nullptr;
}

// An early return also drops the callback, as for an unknown id, an entry without a clip, effects
// switched off or a track that is already loaded.
void SoundManager::Play(Enums::SoundId id, bool isLoop, std::function<void()> callback) {
    const SoundInfo* info = Find(id);
    if (!info || !info->clip) return;
    Engine::AudioClip* clip = info->clip.Get();
    if (info->type == Enums::SoundType::SoundEffect) {
        if (!isEffectOn()) return;
        Engine::AudioSource* source = nullptr;
        // Only an idle source with the same clip is reused, so a sound asked for twice in quick
        // succession overlaps on two sources instead of cutting itself off.
        for (auto& s : effectAudios)
            if (s && !s->isPlaying() && SameClip(s->clip.Get(), clip)) {
                source = s.Get();
                break;
            }
        if (!source) {
            // The pool grows by a spare made at wake while there is one.
            while (!source && !spareEffects_.empty()) {
                source = spareEffects_.back().Get();  // null if something destroyed it
                spareEffects_.pop_back();
            }
            if (!source) source = effectRoot->AddComponent<Engine::AudioSource>();
            // A source made after the volume changed plays at the volume too.
            source->volume = volume();
            effectAudios.push_back(source);
        }
        if (!SameClip(source->clip.Get(), clip)) source->clip = clip;
        source->loop = isLoop;
        source->Play();
        if (source->isPlaying()) TraceStarted(id);
    } else if (info->type == Enums::SoundType::SoundMusic) {
        if (SameClip(musicAudio->clip.Get(), clip)) return;
        // A newer track takes over from a cross-fade still running: the last request wins.
        sq.Kill();
        Engine::Ref<Engine::AudioClip> track = clip;
        sq = Engine::Tweens::NewSequence();
        sq.SetTarget(musicAudio.Get());
        // The old track fades out for FadeSeconds, the swap happens at zero volume, and the new
        // one fades in for as long. The first track waits out the same fade even though nothing is
        // loaded yet.
        sq.Append(Fade(musicAudio.Get(), 0, FadeSeconds));
        sq.AppendCallback([this, track, id] {
            musicAudio->clip = track;
            // Set together with the clip, because PlayMusic traces this id, also when the music
            // switch starts the track later.
            musicId_ = id;
            // Play starts the new track from its beginning, also over the old one still sounding.
            if (isMusicOn()) PlayMusic();
        });
        // Back to the master volume, so a lowered volume is not undone by a change of track.
        sq.Append(Fade(musicAudio.Get(), volume(), FadeSeconds));
    } else {
        return;
    }
    if (callback) {
        Engine::Log::Info("AudioCallback:" + std::to_string(clip->length()));
        // The delay is one clip length counted from this call, also for a looping sound.
        Invoke(std::move(callback), clip->length());
    }
}

void SoundManager::PlayMusic() {
    musicAudio->Play();
    if (musicAudio->isPlaying()) TraceStarted(musicId_);
}

void SoundManager::PauseSound(Enums::SoundId id) {
    const SoundInfo* info = Find(id);
    if (!info || !info->clip) return;
    // Pauses the pooled sources that carry the clip; the music source is not searched.
    for (auto& s : effectAudios)
        if (s && SameClip(s->clip.Get(), info->clip.Get())) s->Pause();
}

float SoundManager::volume() const {
    return AppData::Instance().volume;
}

void SoundManager::SetVolume(float value) {
    AppData::Instance().volume = value;
    // Spare sources are left out here; each gets the volume when Play takes it.
    musicAudio->SetVolume(value);
    for (auto& s : effectAudios)
        if (s) s->SetVolume(value);
}

bool SoundManager::isMusicOn() const {
    return AppData::Instance().isMusicOn;
}

void SoundManager::SetIsMusicOn(bool value) {
    // Stop leaves the clip in place, and Play still swaps tracks while the switch is off, so
    // switching on starts whichever track is loaded by then.
    AppData::Instance().isMusicOn = value;
    // Switching on starts the loaded track; one already playing goes on.
    if (!value)
        musicAudio->Stop();
    else if (musicAudio->clip && !musicAudio->isPlaying())
        PlayMusic();
}

bool SoundManager::isEffectOn() const {
    return AppData::Instance().isEffectOn;
}
void SoundManager::SetIsEffectOn(bool value) {
    // The switch is checked only when Play starts an effect, so those already sounding go on.
    AppData::Instance().isEffectOn = value;
}
bool SoundManager::isShakeOn() const {
    return AppData::Instance().isShakeOn;
}
void SoundManager::SetIsShakeOn(bool value) {
    AppData::Instance().isShakeOn = value;
}

}  // namespace Quillmoor

namespace Engine {

namespace {
const std::vector<detail::StructField<Quillmoor::SoundInfo>>& SoundInfoFields() {
    // Reading and writing share this table, so a member added here travels both ways.
    static const std::vector<detail::StructField<Quillmoor::SoundInfo>> fields = {
        detail::Member("id", &Quillmoor::SoundInfo::id),
        detail::Member("type", &Quillmoor::SoundInfo::type),
        detail::Member("clip", &Quillmoor::SoundInfo::clip),
    };
    return fields;
}
}  // namespace

bool FieldCodec<Quillmoor::SoundInfo>::Read(Quillmoor::SoundInfo& v, const nlohmann::json& j,
                                            ReadContext& ctx, std::string& error) {
    return detail::ReadStruct(v, j, ctx, SoundInfoFields(), {}, error);
}

nlohmann::json FieldCodec<Quillmoor::SoundInfo>::Write(const Quillmoor::SoundInfo& v) {
    return detail::WriteStruct(v, SoundInfoFields());
}

}  // namespace Engine

UPFLOAT_REGISTER(Quillmoor::SoundManager, "SoundManager") {
    t.Field("soundInfos", &Quillmoor::SoundManager::soundInfos);
    // The settings menu's switches, bound in the scene (and reachable from a script's call).
    t.Handler("SetIsMusicOn", &Quillmoor::SoundManager::SetIsMusicOn);
    t.Handler("SetIsEffectOn", &Quillmoor::SoundManager::SetIsEffectOn);
    t.Handler("SetIsShakeOn", &Quillmoor::SoundManager::SetIsShakeOn);
    t.Handler("SetVolume", &Quillmoor::SoundManager::SetVolume);
}
