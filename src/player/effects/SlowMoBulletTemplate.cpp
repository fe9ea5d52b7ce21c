#include "player/effects/SlowMoBulletTemplate.h"

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/GameLayers.h"
#include "platform/core/GameObject.h"
#include "platform/video/MeshRenderer.h"
#include "player/SlowMoCameraClearance.h"
#include "player/SlowMotionBullet.h"
#include "player/effects/MuzzleFlashFade.h"
#include "player/effects/ShotTemplates.h"

namespace ls {

namespace {
GameObject* Piece(const char* name, Transform* parent, PrimitiveType shape, const glm::vec3& pos,
                  const glm::vec3& euler, const glm::vec3& scale, const Color& color, const Color& glow) {
    GameObject* g = GameObject::Create(name, parent);
    g->layer = GameLayers::IgnoreRaycast;
    g->transform().SetLocalPosition(pos);
    g->transform().SetLocalRotation(Quat::Euler(euler));
    g->transform().SetLocalScale(scale);
    auto* r = g->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->castShadows = false;
    r->material().color = color;
    r->material().emissionColor = glow;
    r->material().EnableKeyword("_EMISSION");
    return g;
}
}  // namespace

const Prefab& SlowMoBulletPrefab() {
    static const Prefab p{
        "SlowMoBullet", [] {
            GameObject* root = GameObject::Create("SlowMoBullet");
            root->layer = GameLayers::IgnoreRaycast;
            root->SetActive(false);
            Transform* t = &root->transform();
            auto* bullet = root->AddComponent<SlowMotionBullet>();
            // Larger than a real round so that it reads on a phone screen while the camera chases it.
            GameObject* round =
                Piece("BulletGfx", t, PrimitiveType::Capsule, {0, 0, 0}, {90, 0, 0}, {0.02f, 0.04f, 0.02f},
                      Color(0.85f, 0.62f, 0.25f, 1), Color(0.3f, 0.2f, 0.05f, 1));
            GameObject* trail =
                Piece("Trail", t, PrimitiveType::Box, {0, 0, -0.55f}, {0, 0, 0}, {0.006f, 0.006f, 1.0f},
                      Color(1, 1, 1, 0.35f), Color(0.6f, 0.6f, 0.6f, 1));
            bullet->BulletGfxObjects = {round, trail};
            GameObject* follow = GameObject::Create("CameraFollowPos", t);
            follow->transform().SetLocalPosition(glm::vec3(0.0f, 0.06f, -0.4f));
            bullet->CameraFollowPos = follow;
            // Left behind on the way in, it must not leave the camera in or behind scenery.
            follow->AddComponent<SlowMoCameraClearance>()->Bullet = bullet;
            // A slim flash ahead of the muzzle, shrinking on the real clock: the camera watches it from
            // a hand's breadth away while time stands almost still.
            GameObject* flash =
                BuildMuzzleFlash("MuzzleFlash", t, {0, 0, 0.01f}, {0.035f, 0.035f, 0.12f}, 0.08f);
            flash->GetComponent<MeshRenderer>()->material().color.a = 0.8f;
            flash->AddComponent<MuzzleFlashFade>();
            // Left behind at the muzzle, so it must not outlive its moment as a hidden object.
            flash->GetComponent<AutoDisablerOrDestroyer>()->IsToDestroy = true;
            bullet->MuzzleFlashObject = flash;
            return root;
        }};
    return p;
}

}  // namespace ls
