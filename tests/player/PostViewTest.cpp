#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actors/CharacterPresetSelectionScript.h"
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
#include "platform/video/ViewCoverage.h"
#include "player/AimControllerManager.h"
#include "player/ControllerManager.h"
#include "player/FiringManager.h"
#include "player/PlayerScenarioSteps.h"
#include "player/SlowMoCameraClearance.h"
#include "player/SlowMotionBullet.h"
#include "player/WeaponsCameraRotation.h"
#include "player/WeaponsScript.h"

using namespace ls;

namespace {

// What the player sees from every shipped post, measured on the triangles as they are drawn: the own
// figure frames the view without hiding the street, and the slow-motion camera of the last shot ends with
// a clear view of the enemy it follows.
struct PostViewTest : ::testing::Test {
    // Of the screen, in the normal view: enough to frame it, never a wall across the street.
    static constexpr float kMaxFigureShare = 0.08f;
    static constexpr float kMinFigureShare = 0.01f;
    static constexpr int kViewW = 640, kViewH = 360;  // the screen's shape, at half its size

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

    std::vector<GameObject*> Actors() const {
        std::vector<GameObject*> out;
        for (GameObject* root : engine.RootObjects())
            if ((Numbered(root->name, "Enemy") || Numbered(root->name, "Civilian") ||
                 Numbered(root->name, "Trap") || root->name == "Boss") &&
                root->activeInHierarchy())
                out.push_back(root);
        return out;
    }
    static const LayoutData& LayoutOf(int scene, size_t layout) {
        const ContentSet& c = LoadedContent();
        return (scene == 3 ? c.river : c.town).layouts[layout];
    }

    // The normal view as it is drawn: the share of it the own figure covers, and the share of the view's
    // centre third, where targets are looked for.
    struct Seen {
        float share = 0, centre = 0;
    };
    Seen Look(const GameObject& figure) {
        Seen s;
        ViewCoverage view;
        EXPECT_TRUE(view.Render(engine, kViewW, kViewH));
        s.share = view.ShareOf(figure);
        s.centre = view.ShareOf(figure, {1.0f / 3, 1.0f / 3}, {2.0f / 3, 2.0f / 3});
        return s;
    }
    static void ExpectFramed(const Seen& s) {
        EXPECT_LT(s.share, kMaxFigureShare);
        EXPECT_GT(s.share, kMinFigureShare) << "the figure frames the view: some of it shows";
        EXPECT_EQ(s.centre, 0.0f) << "the figure reaches into the centre third of the view";
    }

    // From each post: the view as control is handed over, and the normal view turned at each figure of
    // the layout, as the player looks for a target before raising the scope.
    void CheckFigure(int scene, size_t layouts) {
        for (size_t i = 0; i < layouts; ++i) {
            SCOPED_TRACE("scene " + std::to_string(scene) + " layout " + std::to_string(i));
            ControllerManager* cm = Load(scene, static_cast<int>(i));
            ASSERT_TRUE(cm && cm->PlayerGfxBase && cm->PlayerGfxBase->activeInHierarchy());
            ASSERT_TRUE(cm->characterPresetSelectionScript);
            GameObject& figure = *cm->characterPresetSelectionScript->gameObject();
            Camera* cam = cm->PlayerCamera.get();
            ASSERT_EQ(cam->transform().parent(), &cm->MainCameraPos->transform());
            WeaponsCameraRotation* rig = AimControllerManager::instance->WeaponsCameraRotationScript.get();
            ASSERT_TRUE(rig);
            {
                SCOPED_TRACE("at rest");
                ExpectFramed(Look(figure));
            }
            for (GameObject* a : Actors()) {
                SCOPED_TRACE(a->name);
                // Some civilians stroll beyond the rig's reach; they are never a target.
                if (!rig->AimAt(AimPointOf(*a))) continue;
                engine.Step();  // the aim bone follows after all updates
                ExpectFramed(Look(figure));
                // The camera is not inside anything of the map: nothing but the own figure lies between
                // it and the pivot it turns about.
                const glm::vec3 from = cam->transform().position();
                const glm::vec3 pivot = rig->transform().position();
                for (const RaycastHit& h :
                     Physics::RaycastAll(from, glm::normalize(pivot - from), glm::distance(from, pivot), ~0))
                    EXPECT_EQ(Root(h.collider), cm->PlayerGfxBase.get())
                        << "the camera looks through " << h.collider->gameObject()->Path();
            }
        }
    }

    // Every place an enemy of the layout is put or walks to, by the name it is spawned with.
    static std::vector<std::pair<std::string, glm::vec3>> EnemyPoints(const LayoutData& l) {
        std::vector<std::pair<std::string, glm::vec3>> out;
        auto add = [&](const std::string& name, const ActorPoint& a) {
            out.emplace_back(name, a.at.position);
            for (const std::string& step : a.route)
                if (const NamedPoint* p = l.FindPoint(step)) out.emplace_back(name, p->at.position);
        };
        for (size_t k = 0; k < l.enemies.size(); ++k) add("Enemy" + std::to_string(k + 1), l.enemies[k]);
        if (l.boss) add("Boss", l.boss->at);
        return out;
    }

    // Each enemy in turn as the mission's last, at every point of its round: the slow-motion bullet
    // flies at it until it leaves the camera behind; from there the camera must see the enemy, and a ray
    // to it meet nothing but the enemy.
    void CheckSlowMotion(int scene, size_t layouts) {
        for (size_t i = 0; i < layouts; ++i) {
            SCOPED_TRACE("scene " + std::to_string(scene) + " layout " + std::to_string(i));
            ControllerManager* cm = Load(scene, static_cast<int>(i));
            ASSERT_TRUE(cm);
            GameManager* gm = GameManager::instance.get();
            FiringManager* firing = FiringManager::instance.get();
            WeaponsCameraRotation* rig = AimControllerManager::instance->WeaponsCameraRotationScript.get();
            ASSERT_TRUE(gm && firing && rig && firing->SelectedWeapon);
            // The shot goes where the camera looks: this is about the camera, not the scatter.
            firing->SelectedWeapon->inaccuracy = 0.0f;
            const auto points = EnemyPoints(LayoutOf(scene, i));
            ASSERT_EQ(Enemies().size(),
                      LayoutOf(scene, i).enemies.size() + (LayoutOf(scene, i).boss ? 1 : 0));
            for (const auto& [name, at] : points) {
                SCOPED_TRACE(name + " at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                             std::to_string(at.z));
                GameObject* enemy = GameObject::Find(name);
                ASSERT_NE(enemy, nullptr);
                enemy->transform().SetPosition(at);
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
                // First the camera watches the bullet leave from beside the post: that spot is in the
                // open, with nothing of the map between it and the muzzle.
                {
                    Physics::SyncTransforms();
                    const glm::vec3 watch = cm->SlowMoCameraPos->transform().position();
                    const glm::vec3 muzzle = bullet->transform().position();
                    for (const Collider* c : Physics::OverlapSphere(watch, 0.2f, ~0))
                        EXPECT_EQ(Root(c), cm->PlayerGfxBase.get())
                            << "the slow-motion camera starts inside " << c->gameObject()->Path();
                    for (const RaycastHit& h : Physics::RaycastAll(watch, glm::normalize(muzzle - watch),
                                                                   glm::distance(watch, muzzle), ~0))
                        EXPECT_EQ(Root(h.collider), cm->PlayerGfxBase.get())
                            << "the slow-motion camera watches the muzzle through "
                            << h.collider->gameObject()->Path();
                }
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
                // What is drawn counts too, colliders or not (a lamp's head, a canopy): settled on the
                // follow point, the camera sees the enemy where the bullet is going, with the bullet's
                // own look left out.
                camT.SetLocalPosition(glm::vec3(0));
                camT.SetLocalRotation(Quat::identity);
                bullet->gameObject()->SetActive(false);
                ViewCoverage seen;
                ASSERT_TRUE(seen.Render(engine, kViewW, kViewH));
                const MeshRenderer* r = seen.At(bullet->TargetPos);
                EXPECT_TRUE(r && r->gameObject()->transform().root()->gameObject() == enemy)
                    << "the slow-motion camera at " << end.x << ", " << end.y << ", " << end.z << " sees "
                    << (r ? r->gameObject()->Path() : std::string("nothing")) << " where " << enemy->name
                    << " is";
                bullet->gameObject()->SetActive(true);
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
