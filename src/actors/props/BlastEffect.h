#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

namespace ls {

// The barrel's fireball and smoke: the fireball swells and burns out while the smoke puffs rise and
// spread; the object removes itself after Lifetime.
class BlastEffect : public Component {
    LS_COMPONENT(BlastEffect)
public:
    float Lifetime = 1.2f;      // seconds of game time; the remover on the object uses the same value
    float FireballSize = 3.0f;  // diameter at its widest
    float SmokeRise = 1.5f;     // units the smoke climbs over the lifetime
    Ref<GameObject> Fireball;
    std::vector<Ref<GameObject>> Smoke;

    // The effect's template, built from primitives; no colliders, so shots and blasts pass through.
    static const Prefab& Template();

    void OnEnable() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void Pose(float t);
    float age_ = 0.0f;
    std::vector<glm::vec3> smokeStart_;
};

}  // namespace ls
