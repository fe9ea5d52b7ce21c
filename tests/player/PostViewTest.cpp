#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actors/GameLayers.h"
#include "mission/ControllerScene.h"
#include "mission/GameManager.h"
#include "mission/LevelDataHandler.h"
#include "mission/content/GameContent.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Screen.h"
#include "platform/video/Camera.h"
#include "platform/video/MeshRenderer.h"
#include "player/AimControllerManager.h"
#include "player/ControllerManager.h"
#include "player/FiringManager.h"
#include "player/PlayerScenarioSteps.h"
#include "player/SlowMoCameraClearance.h"
#include "player/SlowMotionBullet.h"
#include "player/WeaponsCameraRotation.h"

using namespace ls;

namespace {

// What the player sees from every shipped post: the own figure leaves the street in view, and the
// slow-motion camera of the last shot ends with a clear view of the enemy it follows.
struct PostViewTest : ::testing::Test {
    static constexpr float kMaxFigureShare = 0.12f;  // of the screen, in the normal view

    HeadlessEngine engine;
    void SetUp() override {
        Screen::SetSize(1280, 720);
        Application::SetContentPath(LONGSHOT_CONTENT_DIR);
        InstallContent(engine);
        engine.RegisterScene(2, "Controller", BuildControllerScene);
    }
    void TearDown() override {
        SetTestingMode(false, 0);
        Time::SetTimeScale(1.0f);
    }

    // The map's layout with the player set up at the post (the start screen is still up).
    ControllerManager* Load(int scene, int layout) {
        SetTestingMode(true, layout);
        engine.LoadScene(scene);
        engine.StepFor(1.6);
        ControllerManager* cm = ControllerManager::instance.get();
        if (cm) cm->DontTakeDamage = true;
        Physics::SyncTransforms();
        return cm;
    }

    static bool Numbered(const std::string& n, const std::string& kind) {
        return n.size() > kind.size() && n.rfind(kind, 0) == 0 &&
               n.find_first_not_of("0123456789", kind.size()) == std::string::npos;
    }
    std::vector<GameObject*> Enemies() const {
        std::vector<GameObject*> out;
        for (GameObject* root : engine.RootObjects())
            if ((Numbered(root->name, "Enemy") || root->name == "Boss") && root->activeInHierarchy())
                out.push_back(root);
        return out;
    }
    static GameObject* Root(const Collider* c) {
        return c ? c->gameObject()->transform().root()->gameObject() : nullptr;
    }

    // The share of the screen behind the bounding boxes of the figure's visible parts, from the camera as
    // it stands: a grid of rays through the view, each tested against every part's box.
    static float FigureShare(const Camera& cam, const GameObject& figure) {
        struct Part {
            glm::mat4 toLocal;
            glm::vec3 half;
        };
        std::vector<Part> parts;
        std::vector<const Transform*> todo{&figure.transform()};
        while (!todo.empty()) {
            const Transform* t = todo.back();
            todo.pop_back();
            const GameObject* g = t->gameObject();
            if (!g->activeInHierarchy()) continue;
            for (const Transform* ch : t->children()) todo.push_back(ch);
            const auto* r = g->GetComponent<MeshRenderer>();
            if (!r || !r->enabled()) continue;
            glm::vec3 half{0.5f};
            switch (r->shape) {
                case PrimitiveType::Capsule:
                case PrimitiveType::Cylinder:
                    half = {0.5f, 1.0f, 0.5f};
                    break;
                case PrimitiveType::Plane:
                    half = {5.0f, 0.001f, 5.0f};
                    break;
                case PrimitiveType::Quad:
                    half = {0.5f, 0.5f, 0.001f};
                    break;
                default:
                    break;
            }
            parts.push_back({glm::inverse(t->localToWorldMatrix()), half});
        }
        const Transform& ct = cam.transform();
        const glm::vec3 origin = ct.position();
        const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
        const float tanHalf = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
        constexpr int kW = 128, kH = 72;
        int covered = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float nx = (static_cast<float>(x) + 0.5f) / kW * 2.0f - 1.0f;
                const float ny = (static_cast<float>(y) + 0.5f) / kH * 2.0f - 1.0f;
                // The engine's camera looks down +Z.
                const glm::vec3 dir = ct.rotation() * glm::vec3(nx * tanHalf * aspect, ny * tanHalf, 1.0f);
                for (const Part& p : parts) {
                    const glm::vec3 o = glm::vec3(p.toLocal * glm::vec4(origin, 1));
                    const glm::vec3 d = glm::vec3(p.toLocal * glm::vec4(dir, 0));
                    float t0 = cam.nearClipPlane, t1 = 1e9f;
                    for (int k = 0; k < 3 && t0 <= t1; ++k) {
                        if (std::abs(d[k]) < 1e-9f) {
                            if (std::abs(o[k]) > p.half[k]) t0 = 2e9f;
                            continue;
                        }
                        float a = (-p.half[k] - o[k]) / d[k], b = (p.half[k] - o[k]) / d[k];
                        if (a > b) std::swap(a, b);
                        t0 = std::max(t0, a);
                        t1 = std::min(t1, b);
                    }
                    if (t0 <= t1) {
                        ++covered;
                        break;
                    }
                }
            }
        return static_cast<float>(covered) / (kW * kH);
    }

    void CheckFigure(int scene, size_t layouts) {
        for (size_t i = 0; i < layouts; ++i) {
            SCOPED_TRACE("scene " + std::to_string(scene) + " layout " + std::to_string(i));
            ControllerManager* cm = Load(scene, static_cast<int>(i));
            ASSERT_TRUE(cm && cm->PlayerGfxBase && cm->PlayerGfxBase->activeInHierarchy());
            Camera* cam = cm->PlayerCamera.get();
            ASSERT_EQ(cam->transform().parent(), &cm->MainCameraPos->transform());
            const float share = FigureShare(*cam, *cm->PlayerGfxBase);
            EXPECT_LT(share, kMaxFigureShare);
            EXPECT_GT(share, 0.0f) << "the figure frames the view: some of it shows";
        }
    }

    // Each enemy in turn as the mission's last: the slow-motion bullet flies at it until it leaves the
    // camera behind; from there a ray to the enemy must meet nothing but the enemy.
    void CheckSlowMotion(int scene, size_t layouts) {
        for (size_t i = 0; i < layouts; ++i) {
            SCOPED_TRACE("scene " + std::to_string(scene) + " layout " + std::to_string(i));
            ControllerManager* cm = Load(scene, static_cast<int>(i));
            ASSERT_TRUE(cm);
            GameManager* gm = GameManager::instance.get();
            FiringManager* firing = FiringManager::instance.get();
            WeaponsCameraRotation* rig = AimControllerManager::instance->WeaponsCameraRotationScript.get();
            ASSERT_TRUE(gm && firing && rig);
            const std::vector<GameObject*> enemies = Enemies();
            ASSERT_FALSE(enemies.empty());
            for (GameObject* enemy : enemies) {
                SCOPED_TRACE(enemy->name);
                gm->TotalEnemiesLeft = 1;
                gm->TotalTrapCivisLeft = 0;
                // Zoomed in on the enemy, as the shot would be fired.
                cm->WeaponDrawn = true;
                Transform& camT = cm->PlayerCamera->transform();
                camT.SetParent(&cm->AimCameraPos->transform(), false);
                camT.SetLocalPosition(glm::vec3(0));
                camT.SetLocalRotation(Quat::identity);
                ASSERT_TRUE(rig->AimAt(AimPointOf(*enemy)));
                Physics::SyncTransforms();
                firing->Fire();
                SlowMotionBullet* bullet = nullptr;
                for (GameObject* root : engine.RootObjects())
                    if (auto* b = root->GetComponent<SlowMotionBullet>(); b && !b->BulletReached) bullet = b;
                ASSERT_NE(bullet, nullptr) << "the last shot flies as a slow-motion bullet";
                ASSERT_EQ(Root(bullet->HitCollider()), enemy);
                GameObject* follow = bullet->CameraFollowPos.get();
                for (int f = 0; f < 3000 && !bullet->CameraPosRemoveDone; ++f) engine.Step();
                ASSERT_TRUE(bullet->CameraPosRemoveDone);
                engine.Step();
                ASSERT_FALSE(bullet->BulletReached) << "too near to watch; pick a farther enemy";
                ASSERT_EQ(cm->SlowMoCameraFollowPoint.get(), follow)
                    << "the camera stays on the follow point";
                Physics::SyncTransforms();
                const glm::vec3 end = follow->transform().position();
                const glm::vec3 to = bullet->TargetPos - end;
                for (const RaycastHit& h :
                     Physics::RaycastAll(end, glm::normalize(to), glm::length(to), GameLayers::ShotMask))
                    EXPECT_EQ(Root(h.collider), enemy)
                        << "the slow-motion camera at " << end.x << ", " << end.y << ", " << end.z << " sees "
                        << h.collider->gameObject()->Path() << " in front of " << enemy->name;
                for (const Collider* c :
                     Physics::OverlapSphere(end, cm->PlayerCamera->nearClipPlane, GameLayers::ShotMask))
                    EXPECT_EQ(Root(c), enemy)
                        << "the slow-motion camera ends inside " << c->gameObject()->Path();
                // Put things back before the bullet lands: the enemy stays for the next rounds, and the
                // camera leaves the follow point before that goes.
                cm->SetSlowMoCameraPos(nullptr);
                camT.SetParent(&cm->MainCameraPos->transform(), true);
                Destroy(follow);
                Destroy(bullet->gameObject());
                cm->SetSlowMoCameraPos(nullptr);
                cm->WeaponDrawn = false;
                gm->SlowMoActive(false);
                Time::SetTimeScale(1.0f);
                engine.Step();
            }
        }
    }
};

TEST_F(PostViewTest, RiverFigureLeavesTheViewClear) {
    CheckFigure(3, LoadedContent().river.layouts.size());
}
TEST_F(PostViewTest, TownFigureLeavesTheViewClear) {
    CheckFigure(4, LoadedContent().town.layouts.size());
}
TEST_F(PostViewTest, RiverSlowMotionCameraSeesItsTarget) {
    CheckSlowMotion(3, LoadedContent().river.layouts.size());
}
TEST_F(PostViewTest, TownSlowMotionCameraSeesItsTarget) {
    CheckSlowMotion(4, LoadedContent().town.layouts.size());
}

}  // namespace
