#pragma once
// The reward wheel of the level-end screen: it spins once when the payout section opens and
// settles on a multiplier of the level's gems; the extra it is worth (plusGold) is what the
// multiply-by-video button pays. The wheel only computes and shows the offer.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {
class Button;
class ParticleSystem;
class Text;
}  // namespace Engine
class Ui_LevelEndWheelValue;

class Ui_LevelEndMultiplier : public Engine::Component {
public:
    /// Claims the wheel's result; not pressable while the wheel spins.
    Engine::Ref<Engine::Button> RVButton;
    /// The turning wheel, rotated about its local Z axis.
    Engine::Ref<Engine::GameObject> wheel;
    /// The segment markers.
    std::vector<Engine::Ref<Ui_LevelEndWheelValue>> values;
    /// The total on offer, "???" while spinning.
    Engine::Ref<Engine::Text> coinText;
    /// Burst played when the wheel stops.
    Engine::Ref<Engine::ParticleSystem> MultiplierRVParticle;
    /// Extra gems the result is worth: collected x (multiplier - 1); 0 while spinning.
    int32_t plusGold = 0;

    /// Seconds a spin lasts.
    static constexpr float SpinSeconds = 2.0f;

    /// Starts a spin of one to two full turns.
    void SpinTheWheel();
    /// The marker of the winning segment: the topmost, the earlier one on equal heights.
    Ui_LevelEndWheelValue* FindWheelPart() const;
    /// Settles the result from the wheel's orientation now.
    void OnSpinEnd();
    /// The wheel is turning (the result is not settled).
    bool isSpinning() const { return spinning_; }

    void Update() override;

private:
    bool spinning_ = false;
};
