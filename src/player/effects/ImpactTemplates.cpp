/*
 * Turns tables of numbers into the prefabs thrown up where a shot lands. BuildImpactsData hands
 * each Burst table to BurstPrefab and the pool sizes to PoolPrefab. Both return a Prefab whose
 * function builds a self-removing root through EffectRoot, puts an ImpactParticles on it and hangs
 * plain primitives under it, drawn through BitRenderer. ImpactParticles does the moving and
 * scaling of those children, so the code here only sets starting poses and parameters. The
 * functions copy what they capture and keep no shared state.
 */
#include "player/effects/ImpactTemplates.h"

#include <string>

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/GameLayers.h"
#include "platform/core/GameObject.h"
#include "platform/video/MeshRenderer.h"
#include "player/effects/ImpactParticles.h"

namespace ls {

namespace {

// The tables below fill this by position, so the order of the members matters: a float added or
// moved among the last ones would still compile and shift the values after it.
struct Burst {
    const char* name;
    Color color;
    bool glows;
    PrimitiveType shape;
    int count;
    // Starting local scale on all three axes, which endScale multiplies: snow goes from 0.05 to
    // 0.05 * 2 = 0.1.
    float size;
    // spread is a fraction of speed, not an angle: metal reaches 5 * 0.9 = 4.5 units per second
    // sideways at the rim of its cone.
    float speed, spread, gravity;
    float life, endScale;
    // Seconds, and longer than life in every table, or the root would go before its bits reach
    // endScale: metal shrinks for 0.35 and is removed at 0.4.
    float removeAfter;
};

// Sparks are quick and bright, dust and snow hang and swell, chips and clods fall back.
constexpr Burst kMetal{"MetalImpact",
                       {1.0f, 0.8f, 0.3f, 1},
                       true,
                       PrimitiveType::Sphere,
                       10,
                       0.02f,
                       5.0f,
                       0.9f,
                       9.81f,
                       0.35f,
                       0.0f,
                       0.4f};
constexpr Burst kWood{"WoodImpact",
                      {0.55f, 0.36f, 0.18f, 1},
                      false,
                      PrimitiveType::Box,
                      7,
                      0.035f,
                      2.5f,
                      0.8f,
                      9.81f,
                      0.9f,
                      0.3f,
                      1.0f};
// Low speed and a gravity of only 0.5 keep the bits near the hit while they swell from 0.06 to
// 0.06 * 3 = 0.18, which reads as a puff.
constexpr Burst kConcrete{"ConcreteImpact",
                          {0.62f, 0.62f, 0.6f, 1},
                          false,
                          PrimitiveType::Sphere,
                          7,
                          0.06f,
                          0.8f,
                          0.9f,
                          0.5f,
                          1.2f,
                          3.0f,
                          1.3f};
constexpr Burst kSand{"SandImpact", {0.86f, 0.74f, 0.5f, 1},
                      false,        PrimitiveType::Sphere,
                      10,           0.03f,
                      2.0f,         0.7f,
                      9.81f,        0.8f,
                      0.5f,         0.9f};
constexpr Burst kDirt{"DirtImpact",
                      {0.36f, 0.25f, 0.15f, 1},
                      false,
                      PrimitiveType::Box,
                      9,
                      0.04f,
                      2.2f,
                      0.7f,
                      9.81f,
                      0.9f,
                      0.4f,
                      1.0f};
constexpr Burst kSnow{"SnowImpact",
                      {0.95f, 0.97f, 1.0f, 1},
                      false,
                      PrimitiveType::Sphere,
                      9,
                      0.05f,
                      1.2f,
                      0.9f,
                      2.0f,
                      1.0f,
                      2.0f,
                      1.1f};
// The narrowest cone of the tables, 3 * 0.35 = 1.05 units per second sideways at the rim, so the
// splash goes up more than out.
constexpr Burst kWater{"WaterImpact",
                       {0.6f, 0.78f, 0.95f, 0.8f},
                       false,
                       PrimitiveType::Sphere,
                       10,
                       0.04f,
                       3.0f,
                       0.35f,
                       9.81f,
                       0.8f,
                       1.5f,
                       0.9f};
constexpr Burst kBlood{"BloodImapct",
                       {0.5f, 0.02f, 0.02f, 1},
                       false,
                       PrimitiveType::Sphere,
                       8,
                       0.035f,
                       1.5f,
                       0.8f,
                       4.0f,
                       0.6f,
                       0.0f,
                       0.7f};

// Shared by bursts and pools, so that neither can be built without its removal timer.
GameObject* EffectRoot(const std::string& name, float removeAfter) {
    GameObject* root = GameObject::Create(name);
    root->layer = GameLayers::IgnoreRaycast;
    auto* timer = root->AddComponent<AutoDisablerOrDestroyer>();
    // Destroy rather than disable: a fresh root is built for each effect, and disabled ones would
    // pile up.
    timer->IsToDestroy = true;
    timer->DelayToCheck = removeAfter;
    return root;
}

MeshRenderer* BitRenderer(GameObject* g, PrimitiveType shape, const Color& color, bool glows) {
    auto* r = g->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->castShadows = false;
    Material& m = r->material();
    m.color = color;
    // Glowing bits emit their own base colour. Of the tables only kMetal asks for it; the pools
    // pass false.
    if (glows) {
        m.emissionColor = color;
        m.EnableKeyword("_EMISSION");
    }
    return r;
}

Prefab BurstPrefab(const Burst& b) {
    // The table is captured by copy, so the function does not depend on the reference it was
    // given. The name stays a bare pointer, which holds because the tables use string literals.
    return Prefab{b.name, [b] {
                      GameObject* root = EffectRoot(b.name, b.removeAfter);
                      auto* p = root->AddComponent<ImpactParticles>();
                      p->Speed = b.speed;
                      p->Spread = b.spread;
                      p->Gravity = b.gravity;
                      p->LifeTime = b.life;
                      p->EndScale = b.endScale;
                      for (int i = 0; i < b.count; ++i) {
                          // Parented to the root because ImpactParticles throws every child of the
                          // effect; anything else hung here would fly off too.
                          GameObject* bit =
                              GameObject::Create("Bit_" + std::to_string(i), &root->transform());
                          // The layer is set on each bit as well as on the root, so the drawn
                          // objects do not rely on inheriting it.
                          bit->layer = GameLayers::IgnoreRaycast;
                          // Starts a centimetre along the root's Z axis instead of exactly at the
                          // point of impact.
                          bit->transform().SetLocalPosition(glm::vec3(0, 0, 0.01f));
                          bit->transform().SetLocalScale(glm::vec3(b.size));
                          BitRenderer(bit, b.shape, b.color, b.glows);
                      }
                      return root;
                  }};
}

// A pool spreads from a fifth of its size on the ground under the victim and stays a while.
Prefab PoolPrefab(int index, const glm::vec3& size, const glm::vec3& offset, float turn) {
    const std::string name = "BloodPool_" + std::to_string(index);
    // Copies everything, including what size and offset refer to: those are temporaries in
    // BuildImpactsData, and capturing them by reference would leave them dangling.
    return Prefab{name, [=] {
                      GameObject* root = EffectRoot(name, 12.0f);
                      root->transform().SetLocalPosition(offset);
                      root->transform().SetLocalRotation(Quat::Euler(0, turn, 0));
                      auto* p = root->AddComponent<ImpactParticles>();
                      // With no speed and no gravity the disc stays put, and ImpactParticles is
                      // used only to scale it.
                      p->Speed = 0.0f;
                      p->Gravity = 0.0f;
                      p->LifeTime = 1.5f;
                      // Undoes the 0.2 below: a width of 0.9 starts at 0.18 and ends at 0.18 * 5 =
                      // 0.9 after 1.5 seconds, then rests until the root goes at 12.
                      p->EndScale = 5.0f;
                      GameObject* disc = GameObject::Create("Pool", &root->transform());
                      disc->layer = GameLayers::IgnoreRaycast;
                      disc->transform().SetLocalScale(size * 0.2f);
                      BitRenderer(disc, PrimitiveType::Cylinder, Color(0.35f, 0.0f, 0.02f, 1), false);
                      return root;
                  }};
}

}  // namespace

ImpactsData BuildImpactsData() {
    ImpactsData d;
    d.MetalImpact = BurstPrefab(kMetal);
    d.WoodImpact = BurstPrefab(kWood);
    d.ConcreteImpact = BurstPrefab(kConcrete);
    d.SandImpact = BurstPrefab(kSand);
    d.DirtImpact = BurstPrefab(kDirt);
    d.SnowImpact = BurstPrefab(kSnow);
    d.WaterImpact = BurstPrefab(kWater);
    d.BloodImapct = BurstPrefab(kBlood);
    // Cylinders are 2 tall at scale 1: a y scale of 0.004 makes a film 8 mm thick.
    d.BloodPool = {PoolPrefab(0, {0.9f, 0.004f, 0.7f}, {0.0f, 0.02f, 0.1f}, 0.0f),
                   PoolPrefab(1, {1.2f, 0.004f, 0.8f}, {0.1f, 0.02f, -0.1f}, 35.0f),
                   PoolPrefab(2, {0.7f, 0.004f, 0.7f}, {-0.1f, 0.02f, 0.0f}, 70.0f)};
    return d;
}

}  // namespace ls
