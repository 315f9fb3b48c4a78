#include "game/Quillmoor/SoundManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/render/StructCodec.h"
#include "game/Quillmoor/AppData.h"
#include "game/Quillmoor/SoundOutput.h"

namespace Quillmoor {

namespace {

void TraceStarted(Enums::SoundId id) {
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("sound", {{"id", static_cast<int>(id)}});
}

float OutQuad(float t) { return t * (2 - t); }

Engine::GameObject* MakeChild(Engine::GameObject* parent, const char* childName) {
    Engine::GameObject* child = Engine::GameObject::Create(childName);
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({0, 0, 0});
    return child;
}

}  // namespace

void SoundManager::Awake() {
    instance_sound = this;
    musicRoot = MakeChild(gameObject(), "MusicRoot");
    musicAudio_ = SoundOutput::Current().NewSource();
    musicAudio_->SetLoop(true);
    effectRoot = MakeChild(gameObject(), "EffectRoot");
}

void SoundManager::OnDestroy() {
    if (instance_sound == this) instance_sound = nullptr;
}

const SoundInfo* SoundManager::Find(Enums::SoundId id) const {
    for (const SoundInfo& info : soundInfos)
        if (info.id == id) return &info;
    return nullptr;
}

void SoundManager::Play(Enums::SoundId id, bool isLoop, std::function<void()> callback) {
    const SoundInfo* info = Find(id);
    if (!info) return;
    if (info->type == Enums::SoundType::SoundEffect) {
        if (!isEffectOn()) return;
        SoundSource* source = nullptr;
        for (auto& s : effectAudios_)
            if (!s->isPlaying() && s->clip() == info->clip) {
                source = s.get();
                break;
            }
        if (!source) {
            effectAudios_.push_back(SoundOutput::Current().NewSource());
            source = effectAudios_.back().get();
            source->SetVolume(volume());
        }
        if (source->clip() != info->clip) source->SetClip(info->clip);
        source->SetLoop(isLoop);
        source->Play();
        TraceStarted(id);
    } else if (info->type == Enums::SoundType::SoundMusic) {
        if (!musicAudio_->clip().empty() && musicAudio_->clip() == info->clip) return;
        // A newer track takes over from a fade still running: the last request wins.
        sq_ = MusicFade{MusicFade::Step::Out, 0, musicAudio_->volume(), info->clip, id};
    } else {
        return;
    }
    if (callback) {
        const float length = SoundOutput::Current().ClipLength(info->clip);
        Engine::Log::Info("AudioCallback:" + std::to_string(length));
        Invoke(std::move(callback), length);
    }
}

void SoundManager::Update() {
    if (!sq_.IsRunning()) return;
    sq_.elapsed += Engine::Time::deltaTime;
    const float t = sq_.elapsed >= FadeSeconds ? 1.0f : OutQuad(sq_.elapsed / FadeSeconds);
    if (sq_.step == MusicFade::Step::Out) {
        musicAudio_->SetVolume(sq_.from * (1 - t));
        if (t < 1) return;
        musicAudio_->SetClip(sq_.clip);
        musicId_ = sq_.id;
        if (isMusicOn()) StartMusic();
        sq_.step = MusicFade::Step::In;
        sq_.elapsed = 0;
        sq_.from = 0;
        return;
    }
    // The fade ends at the master volume, so a lowered volume is not undone by a track change.
    musicAudio_->SetVolume(volume() * t);
    if (t >= 1) sq_.step = MusicFade::Step::Idle;
}

void SoundManager::StartMusic() {
    if (musicAudio_->clip().empty() || musicAudio_->isPlaying()) return;
    musicAudio_->Play();
    TraceStarted(musicId_);
}

void SoundManager::PauseSound(Enums::SoundId id) {
    const SoundInfo* info = Find(id);
    if (!info) return;
    for (auto& s : effectAudios_)
        if (s->clip() == info->clip) s->Pause();
}

float SoundManager::volume() const { return AppData::Instance().volume; }

void SoundManager::SetVolume(float value) {
    AppData::Instance().volume = value;
    musicAudio_->SetVolume(value);
    for (auto& s : effectAudios_) s->SetVolume(value);
}

bool SoundManager::isMusicOn() const { return AppData::Instance().isMusicOn; }

void SoundManager::SetIsMusicOn(bool value) {
    AppData::Instance().isMusicOn = value;
    if (value) StartMusic();
    else musicAudio_->Stop();
}

bool SoundManager::isEffectOn() const { return AppData::Instance().isEffectOn; }
void SoundManager::SetIsEffectOn(bool value) { AppData::Instance().isEffectOn = value; }
bool SoundManager::isShakeOn() const { return AppData::Instance().isShakeOn; }
void SoundManager::SetIsShakeOn(bool value) { AppData::Instance().isShakeOn = value; }

}  // namespace Quillmoor

namespace Engine {

namespace {
const std::vector<detail::StructField<Quillmoor::SoundInfo>>& SoundInfoFields() {
    static const std::vector<detail::StructField<Quillmoor::SoundInfo>> fields = {
        detail::Member("id", &Quillmoor::SoundInfo::id),
        detail::Member("type", &Quillmoor::SoundInfo::type),
        detail::Member("clip", &Quillmoor::SoundInfo::clip),
    };
    return fields;
}
}  // namespace

bool FieldCodec<Quillmoor::SoundInfo>::Read(Quillmoor::SoundInfo& v, const nlohmann::json& j, ReadContext& ctx,
                                            std::string& error) {
    return detail::ReadStruct(v, j, ctx, SoundInfoFields(), {}, error);
}

nlohmann::json FieldCodec<Quillmoor::SoundInfo>::Write(const Quillmoor::SoundInfo& v) {
    return detail::WriteStruct(v, SoundInfoFields());
}

}  // namespace Engine

UPFLOAT_REGISTER(Quillmoor::SoundManager, "SoundManager") {
    t.Field("soundInfos", &Quillmoor::SoundManager::soundInfos);
}
