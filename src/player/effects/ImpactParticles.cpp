/*
 * Throws the object's children outwards as debris: Start gives each child a velocity in a cone
 * along local +Z, and Update moves, drops and scales them by hand. Children added after Start are
 * not picked up.
 */
#include "player/effects/ImpactParticles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace ls {

void ImpactParticles::Start() {
    const int n = transform().childCount();
    constexpr float kGoldenAngle = 2.39996323f;
    for (int i = 0; i < n; ++i) {
        GameObject* child = transform().GetChild(i)->gameObject();
        // Sunflower spiral over the cone's disc: even cover for any count of bits.
        const float r = std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(n));
        const float a = kGoldenAngle * static_cast<float>(i);
        // The factor cycles through 0.7, 1.0, 1.3, 0.85 and 1.15, which varies the speeds without
        // random numbers.
        const float speed = Speed * (0.7f + 0.6f * static_cast<float>((i * 7) % 5) / 4.0f);
        glm::vec3 v{std::cos(a) * r * Spread, std::sin(a) * r * Spread, 1.0f};
        bits_.push_back({child, v * speed, child->transform().localScale()});
    }
}

void ImpactParticles::Update() {
    const float dt = Time::deltaTime();
    age_ += dt;
    // A LifeTime of zero or less counts as fully aged, so the bits take EndScale at once.
    const float life = LifeTime > 0.0f ? std::clamp(age_ / LifeTime, 0.0f, 1.0f) : 1.0f;
    const float size = 1.0f + (EndScale - 1.0f) * life;
    // Velocities are in local space, so world-down gravity is turned into it.
    const glm::vec3 fall = transform().InverseTransformDirection(glm::vec3(0, -Gravity, 0));
    for (Bit& b : bits_) {
        GameObject* g = b.go.get();
        if (!g) continue;
        b.velocity += fall * dt;
        g->transform().SetLocalPosition(g->transform().localPosition() + b.velocity * dt);
        g->transform().SetLocalScale(b.baseScale * size);
    }
}

}  // namespace ls
