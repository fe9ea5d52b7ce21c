/*
 * Builds the small things a shot leaves or shows: the spent case, the weapon sounds and the muzzle
 * flash. The case is a prefab made once, the flash is built straight under the parent given, and
 * both end through an AutoDisablerOrDestroyer. Sounds come from a cache shared by all callers and
 * guarded by a mutex.
 */
#include "player/effects/ShotTemplates.h"

#include <map>
#include <mutex>

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/GameLayers.h"
#include "audio/ClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/video/MeshRenderer.h"

namespace ls {

const Prefab& ShellPrefab() {
    static const Prefab p{"SpentShell", [] {
                              GameObject* root = GameObject::Create("SpentShell");
                              root->layer = GameLayers::IgnoreRaycast;
                              // A cylinder is 2 tall at scale 1: 12 mm across, 50 mm long, lying along Z.
                              GameObject* body = GameObject::Create("Case", &root->transform());
                              body->layer = GameLayers::IgnoreRaycast;
                              // Cylinders stand along Y, so a quarter turn about X lays the case
                              // along Z. Only this drawn child is turned; the collider and the
                              // body sit on the unturned root.
                              body->transform().SetLocalRotation(Quat::Euler(90, 0, 0));
                              body->transform().SetLocalScale(glm::vec3(0.012f, 0.025f, 0.012f));
                              auto* r = body->AddComponent<MeshRenderer>();
                              r->shape = PrimitiveType::Cylinder;
                              r->castShadows = false;
                              r->material().color = Color(0.85f, 0.65f, 0.25f, 1);
                              r->material().smoothness = 0.7f;
                              auto* c = root->AddComponent<CapsuleCollider>();
                              // Matches the drawn case: half of 12 mm across, and 2 * 0.025 = 0.05
                              // long. Change these together with the scale above.
                              c->SetRadius(0.006f);
                              c->SetHeight(0.05f);
                              c->SetDirection(2);
                              auto* rb = root->AddComponent<Rigidbody>();
                              rb->mass = kShellMass;
                              rb->angularDrag = 0.5f;
                              auto* timer = root->AddComponent<AutoDisablerOrDestroyer>();
                              timer->IsToDestroy = true;
                              timer->DelayToCheck = 3.0f;
                              return root;
                          }};
    return p;
}

AudioClipPtr WeaponClip(std::string_view name) {
    // Only the few shot sounds are built, not the whole library with its music.
    static std::mutex lock;
    // std::less<> lets find take the string_view directly, so a string is made only when a clip is
    // added.
    static std::map<std::string, AudioClipPtr, std::less<>> clips;
    // Held during the build too, so two threads asking first for the same name build it once.
    std::lock_guard<std::mutex> guard(lock);
    auto it = clips.find(name);
    // Whatever Build returns is kept, so the null of an unknown name is remembered and not tried
    // again.
    if (it == clips.end()) it = clips.emplace(std::string(name), ClipLibrary::Build(name)).first;
    return it->second;
}

GameObject* BuildMuzzleFlash(const std::string& name, Transform* parent, const glm::vec3& localPos,
                             const glm::vec3& localScale, float showFor) {
    GameObject* flash = GameObject::Create(name, parent);
    flash->transform().SetLocalPosition(localPos);
    flash->transform().SetLocalScale(localScale);
    flash->layer = GameLayers::IgnoreRaycast;
    auto* r = flash->AddComponent<MeshRenderer>();
    r->shape = PrimitiveType::Sphere;
    r->castShadows = false;
    r->material().color = Color(1, 0.85f, 0.4f, 1);
    r->material().emissionColor = Color(1, 0.7f, 0.2f, 1);
    r->material().EnableKeyword("_EMISSION");
    // IsToDestroy is left alone here, so that the flash can be shown again; SlowMoBulletPrefab
    // sets it for a flash used once.
    auto* timer = flash->AddComponent<AutoDisablerOrDestroyer>();
    timer->DelayToCheck = showFor;
    flash->SetActive(false);
    return flash;
}

}  // namespace ls
