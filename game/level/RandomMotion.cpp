/*
 * Moves an object around its starting local position with Perlin noise. OnEnable records that
 * position, Start draws a separate noise time for each entry, and Update advances the first three
 * and sets the position from them.
 */
#include "game/level/RandomMotion.h"

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void RandomMotion::OnEnable() {
    initialPosition = transform()->localPosition();
}

void RandomMotion::Start() {
    time.assign(6, 0.0);
    RecalculateTime();
}

void RandomMotion::RecalculateTime() {
    for (double& t : time) t = Engine::Random::Range(-10000.0f, 0.0f);
}

void RandomMotion::Update() {
    // The list is filled in Start; until then there is nothing to sample.
    if (time.size() < 3) return;
    const double advance = static_cast<double>(Engine::Time::deltaTime) * positionFrequency;
    const double level = positionFractalLevel;
    float n[3];
    for (int i = 0; i < 3; ++i) {
        time[i] += advance;
        n[i] = Engine::Mathf::PerlinNoise(time[i], level);
    }
    const Engine::Vector3 drift{n[0] * positionScale.x, n[1] * positionScale.y,
                                n[2] * positionScale.z};
    // Set from the recorded position, so offsets never add up. By default a noise value of 0.5
    // moves an axis by 0.5 x 0.5 x 1.333, about 0.33 m.
    transform()->SetLocalPosition(initialPosition + drift * (positionAmplitude * fbmNorm));
}

UPFLOAT_REGISTER(RandomMotion, "RandomMotion") {
    t.Field("positionFrequency", &RandomMotion::positionFrequency);
    t.Field("positionAmplitude", &RandomMotion::positionAmplitude);
    t.Field("positionScale", &RandomMotion::positionScale);
    t.Field("positionFractalLevel", &RandomMotion::positionFractalLevel);
}
