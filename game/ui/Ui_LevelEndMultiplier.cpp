/*
 * Spins the reward wheel to a random angle and turns the level's gems into a multiplied sum.
 * SpinTheWheel locks the button, clears plusGold and starts the tween; its completion calls
 * OnSpinEnd, which reads the winning marker, sets plusGold and unlocks the button. plusGold is
 * therefore meaningful only once a spin has ended. The winner is found from where the markers come
 * to rest, not from the drawn angle.
 */
#include "game/ui/Ui_LevelEndMultiplier.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/Ui_LevelEndWheelValue.h"

namespace {

void PlaySound(Enums::SoundId id) {
    if (auto* sound = Quillmoor::SoundManager::instance_sound) sound->Play(id);
}

// The running tween is killed first, or a pop-in left from the last spin would write over the new
// scale.
void ScaleNow(Engine::Transform* t, float s) {
    if (!t) return;
    Engine::DOKill(t);
    t->SetLocalScale({s, s, s});
}

}  // namespace

void Ui_LevelEndMultiplier::SpinTheWheel() {
    if (Engine::Button* b = RVButton.Get()) b->interactable = false;
    plusGold = 0;
    if (Engine::Text* t = coinText.Get()) {
        t->SetText("???");
        ScaleNow(t->transform(), 0.8f);
    }
    Engine::GameObject* w = wheel.Get();
    if (!w) {
        Engine::Log::Warning("Ui_LevelEndMultiplier on '" + name() + "': no wheel to spin");
        // Ends the spin at once, so the button is not left locked and a sum is still shown.
        OnSpinEnd();
        return;
    }
    Engine::Transform* t = w->transform();
    Engine::DOKill(t);
    // Starting from 0 makes the drawn number the final angle: 450 comes to rest at 90 degrees.
    t->SetLocalEulerAngles({0, 0, 0});
    // 360..719 whole degrees: the wheel stops at a uniform 1-degree step of the circle after more
    // than one full turn.
    const int c = Engine::Random::Range(360, 720);
    spinning_ = true;
    // FastBeyond360 keeps the full turns; the default mode would take the shortest way to the same
    // angle.
    Engine::DOLocalRotate(t, {0, 0, static_cast<float>(c)}, SpinSeconds,
                          Engine::RotateMode::FastBeyond360)
        .SetEase(Engine::Ease::OutElastic)
        .OnComplete([ref = Engine::Ref<Ui_LevelEndMultiplier>(this)] {
            if (Ui_LevelEndMultiplier* self = ref.Get()) self->OnSpinEnd();
        });
    PlaySound(Enums::SoundId::转盘);
}

// Compares world heights, which change as the wheel turns, so the result counts only at rest.
// Heights 1, 3 and 3 pick the second marker; with no usable marker it returns null.
Ui_LevelEndWheelValue* Ui_LevelEndMultiplier::FindWheelPart() const {
    Ui_LevelEndWheelValue* best = nullptr;
    float bestY = 0;
    for (const auto& ref : values) {
        Ui_LevelEndWheelValue* v = ref.Get();
        if (!v) continue;
        const float y = v->transform()->position().y;
        // Strictly higher only: on equal heights the earlier marker keeps the win.
        if (!best || y > bestY) {
            best = v;
            bestY = y;
        }
    }
    return best;
}

void Ui_LevelEndMultiplier::OnSpinEnd() {
    spinning_ = false;
    PlaySound(Enums::SoundId::飞钻石);
    if (Engine::ParticleSystem* p = MultiplierRVParticle.Get()) p->Play();
    if (Engine::Button* b = RVButton.Get()) b->interactable = true;
    const Ui_LevelEndWheelValue* part = FindWheelPart();
    if (!part)
        Engine::Log::Warning("Ui_LevelEndMultiplier on '" + name() +
                             "': the wheel has no markers; it multiplies by 1");
    const int m = part ? part->multiplier : 1;
    const int g = GameManager::I ? GameManager::I->GoldCollectedThisLevel : 0;
    // Holds only the extra above the collected gems, while the label shows the whole sum: 40 gems
    // at multiplier 3 show 120 and leave 80 here. Multiplier 1 leaves 0.
    plusGold = g * (m - 1);
    if (Engine::Text* t = coinText.Get()) {
        t->SetText(std::to_string(g * m));
        ScaleNow(t->transform(), 0);
        Engine::DOScale(t->transform(), 1, 1.0f);
    }
}

void Ui_LevelEndMultiplier::Update() {
    // A testing aid on machines with a keyboard.
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Space)) SpinTheWheel();
}

// plusGold and the spinning flag are left out, being state of the current spin.
UPFLOAT_REGISTER(Ui_LevelEndMultiplier, "Ui_LevelEndMultiplier") {
    t.Field("RVButton", &Ui_LevelEndMultiplier::RVButton);
    t.Field("wheel", &Ui_LevelEndMultiplier::wheel);
    t.Field("values", &Ui_LevelEndMultiplier::values);
    t.Field("coinText", &Ui_LevelEndMultiplier::coinText);
    t.Field("MultiplierRVParticle", &Ui_LevelEndMultiplier::MultiplierRVParticle);
    t.Handler("SpinTheWheel", &Ui_LevelEndMultiplier::SpinTheWheel);
}
