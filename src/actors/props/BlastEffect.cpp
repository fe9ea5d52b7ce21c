/*
 * Builds the explosion from plain spheres and animates it by age alone. OnEnable restarts the age
 * and records where each smoke puff sits; Update then turns the age into a 0 to 1 progress, from
 * which Pose works out sizes, positions and colours. Removal is left to a separate component on
 * the same object.
 */
#include "actors/props/BlastEffect.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/GameLayers.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/video/MeshRenderer.h"

namespace ls {

namespace {

GameObject* Ball(const std::string& name, Transform* parent, const glm::vec3& pos, const Color& color,
                 const Color& glow) {
    GameObject* go = GameObject::Create(name, parent);
    go->layer = GameLayers::TransparentFX;
    go->transform().SetLocalPosition(pos);
    auto* r = go->AddComponent<MeshRenderer>();
    r->shape = PrimitiveType::Sphere;
    r->castShadows = false;
    Material& m = r->material();
    m.color = color;
    // Alpha acts as the switch for the glow: the smoke passes 0 and stays unlit.
    if (glow.a > 0.0f) {
        m.emissionColor = glow;
        m.EnableKeyword("_EMISSION");
    }
    return go;
}

GameObject* BuildTemplate() {
    GameObject* root = GameObject::Create("ExplosionFX");
    root->layer = GameLayers::TransparentFX;
    auto* fx = root->AddComponent<BlastEffect>();
    fx->Fireball = Ball("Fireball", &root->transform(), {0, 0.6f, 0}, Color{1.0f, 0.55f, 0.1f, 1},
                        Color{1.0f, 0.45f, 0.05f, 1});
    const glm::vec3 puffs[] = {
        {0.5f, 0.8f, 0.2f}, {-0.4f, 0.9f, 0.35f}, {0.1f, 1.0f, -0.5f}, {-0.2f, 1.2f, -0.1f}};
    for (size_t i = 0; i < std::size(puffs); ++i)
        fx->Smoke.emplace_back(Ball("Smoke_" + std::to_string(i), &root->transform(), puffs[i],
                                    Color{0.22f, 0.21f, 0.2f, 1}, Color{0, 0, 0, 0}));
    auto* remover = root->AddComponent<AutoDisablerOrDestroyer>();
    remover->IsToDestroy = true;
    // Copied when the template is built, so changing Lifetime on an instance later does not move
    // its removal.
    remover->DelayToCheck = fx->Lifetime;
    return root;
}

// Eases in and out between 0 and 1, with 0.5 staying 0.5. The input must already lie in that
// range.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

const Prefab& BlastEffect::Template() {
    static const Prefab p{"ExplosionFX", [] { return BuildTemplate(); }};
    return p;
}

void BlastEffect::OnEnable() {
    age_ = 0.0f;
    smokeStart_.clear();
    // A missing puff still gets an entry, which keeps smokeStart_ and Smoke matched by index.
    for (const Ref<GameObject>& s : Smoke)
        smokeStart_.push_back(s ? s->transform().localPosition() : glm::vec3(0.0f));
    Pose(0.0f);
}

void BlastEffect::Update() {
    age_ += Time::deltaTime();
    // A Lifetime of zero goes straight to the final pose instead of dividing by zero.
    Pose(Lifetime > 0.0f ? std::clamp(age_ / Lifetime, 0.0f, 1.0f) : 1.0f);
}

void BlastEffect::Pose(float t) {
    if (GameObject* f = Fireball.get()) {
        // Swells fast, then collapses as it burns out.
        const float grow = Smooth(std::min(1.0f, t / 0.35f));
        // With FireballSize 3 the ball starts at 0.75, reaches 3 at t = 0.35, holds until 0.45, is
        // back to 1.5 at 0.725 and is gone at 1.
        const float fade = t < 0.45f ? 1.0f : 1.0f - Smooth((t - 0.45f) / 0.55f);
        f->transform().SetLocalScale(glm::vec3(std::max(0.0f, FireballSize * (0.25f + 0.75f * grow) * fade)));
        if (auto* r = f->GetComponent<MeshRenderer>()) {
            Material& m = r->material();
            m.color = Color{1.0f, 0.55f - 0.35f * t, 0.1f, 1};
            // The glow goes out before the ball does, after 0.72 s of a 1.2 s life.
            if (t > 0.6f) m.DisableKeyword("_EMISSION");
        }
    }
    for (size_t i = 0; i < Smoke.size() && i < smokeStart_.size(); ++i) {
        GameObject* s = Smoke[i].get();
        if (!s) continue;
        const float spread = 1.0f + 0.6f * t;
        // Worked out from the recorded start rather than the last frame's position, so the path
        // does not depend on frame rate.
        glm::vec3 p = smokeStart_[i];
        p.x *= spread;
        p.z *= spread;
        p.y += SmokeRise * Smooth(t);
        s->transform().SetLocalPosition(p);
        // A puff grows from 0.6 to about 1.7 at t = 0.7, then the second factor shrinks it to
        // nothing at t = 1.
        const float size = (0.6f + 1.4f * Smooth(t)) * (1.0f - Smooth(std::max(0.0f, (t - 0.7f) / 0.3f)));
        s->transform().SetLocalScale(glm::vec3(size));
    }
}

void BlastEffect::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["Lifetime"] = Lifetime;
    out["age"] = age_;
}

}  // namespace ls
