#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureBuilder.h"
#include "actors/GameLayers.h"
#include "mission/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/video/MeshRenderer.h"
#include "platform/video/ViewCoverage.h"
#include "player/FiringManager.h"
#include "player/PlayerScenarioSteps.h"
#include "player/PostFixture.h"
#include "player/SlowMotionBullet.h"
#include "player/WeaponsScript.h"

using namespace ls;

namespace {

// The player's own figure and rifle as the camera sees them from its other places: never inside the
// scope's lens while it is raised, never in the camera's face while the slow-motion camera swings out to
// watch the bullet leave, and never in front of that bullet.
struct OwnFigureViewTest : PostFixture {
    GameObject& Figure() { return *cm->characterPresetSelectionScript->gameObject(); }
    std::vector<GameObject*> Enemies() const {
        std::vector<GameObject*> out;
        for (GameObject* root : engine.RootObjects())
            if ((root->name.rfind("Enemy", 0) == 0 || root->name == "Boss") && root->activeInHierarchy() &&
                root->name.find_first_not_of("0123456789", 5) == std::string::npos)
                out.push_back(root);
        return out;
    }
    bool Own(const MeshRenderer* r) {
        return r && r->gameObject()->transform().root() == Figure().transform().root();
    }
    // Pixels of the lens, a circle as tall as the view at its centre, where the own figure is drawn.
    int InLens(const ViewCoverage& v) {
        const float r = 0.5f * static_cast<float>(v.height());
        const glm::vec2 c(0.5f * static_cast<float>(v.width()), r);
        int n = 0;
        for (int y = 0; y < v.height(); ++y)
            for (int x = 0; x < v.width(); ++x)
                if (glm::distance(glm::vec2(x + 0.5f, y + 0.5f), c) < r && Own(v.At(x, y))) ++n;
        return n;
    }
    // How near the camera comes to the own figure: its hit boxes, and the rifle from butt to muzzle.
    float Clearance(const glm::vec3& eye) {
        float nearest = 10.0f;
        for (float r = 0.05f; r < 0.5f; r += 0.05f)
            if (!Physics::OverlapSphere(eye, r, 1 << GameLayers::Player).empty()) {
                nearest = r;
                break;
            }
        const Transform& gun = cm->characterPresetSelectionScript->GunInUse->transform();
        const glm::vec3 butt = FigureBuilder::GunMark(gun, "Butt")->position();
        const glm::vec3 muzzle = FigureBuilder::GunMark(gun, "Muzzle")->position();
        const glm::vec3 along = muzzle - butt;
        const float t = std::clamp(glm::dot(eye - butt, along) / glm::dot(along, along), 0.0f, 1.0f);
        return std::min(nearest, glm::distance(eye, butt + along * t));
    }
};

TEST_F(OwnFigureViewTest, TheScopeNeverShowsTheOwnFigureOrRifle) {
    for (int scene : {3, 4}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        Load(scene, 0);
        ASSERT_FALSE(HasFatalFailure());
        for (GameObject* enemy : Enemies()) {
            SCOPED_TRACE(enemy->name);
            ASSERT_TRUE(rig->AimAt(AimPointOf(*enemy)));
            engine.Step();
            cm->DrawWeapon();
            // From the first frame the lens is up, all the way through the zoom.
            for (int f = 0; f < 60; ++f) {
                engine.Step();
                if (f % 5) continue;
                ASSERT_TRUE(cm->ScopeBaseObject->activeSelf());
                ViewCoverage view;
                ASSERT_TRUE(view.Render(engine, 320, 180));
                EXPECT_EQ(InLens(view), 0) << "frame " << f;
            }
            cm->WeaponDrawn = false;
            engine.StepFor(1.5);
        }
    }
}

// However far the rig turns, the figure and its rifle keep out of the view's centre third, where targets
// are looked for: looking down from a roof turns the rifle in the shoulder, toward that centre.
TEST_F(OwnFigureViewTest, AtTheRigsLimitsTheFigureKeepsOutOfTheCentre) {
    for (int scene : {3, 4}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        Load(scene, 0);
        ASSERT_FALSE(HasFatalFailure());
        for (float yaw : {-69.0f, 0.0f, 69.0f})
            for (float pitch : {-34.0f, 0.0f, 24.0f}) {
                SCOPED_TRACE("yaw " + std::to_string(yaw) + ", pitch " + std::to_string(pitch));
                ASSERT_TRUE(rig->AimAt(LookPoint(*rig, yaw, pitch)));
                engine.Step();
                ViewCoverage view;
                ASSERT_TRUE(view.Render(engine, 640, 360));
                EXPECT_EQ(view.ShareOf(Figure(), {1.0f / 3, 1.0f / 3}, {2.0f / 3, 2.0f / 3}), 0.0f);
                EXPECT_GT(view.ShareOf(Figure()), 0.0f) << "the figure still frames the view";
            }
    }
}

TEST_F(OwnFigureViewTest, TheSlowMotionCameraWatchesTheBulletLeaveFromClearOfTheFigure) {
    for (int scene : {3, 4}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        Load(scene, 0);
        ASSERT_FALSE(HasFatalFailure());
        GameManager* gm = GameManager::instance.get();
        FiringManager* firing = FiringManager::instance.get();
        ASSERT_TRUE(gm && firing && firing->SelectedWeapon);
        firing->SelectedWeapon->inaccuracy = 0.0f;
        GameObject* enemy = Enemies().front();
        gm->TotalEnemiesLeft = 1;
        gm->TotalTrapCivisLeft = 0;
        ASSERT_TRUE(rig->AimAt(AimPointOf(*enemy)));
        cm->DrawWeapon();
        engine.StepFor(1.5);  // zoomed in, as the shot is fired
        cm->ReleaseWeapon();
        SlowMotionBullet* bullet = nullptr;
        for (GameObject* root : engine.RootObjects())
            if (auto* b = root->GetComponent<SlowMotionBullet>(); b && !b->BulletReached) bullet = b;
        ASSERT_NE(bullet, nullptr) << "the last shot flies as a slow-motion bullet";
        // Until the camera starts riding the bullet it swings from the scope to its watching place.
        int watched = 0;
        for (int f = 0; f < 400 && !bullet->SlowMoCameraDone; ++f) {
            engine.Step();
            const glm::vec3 eye = cm->PlayerCamera->transform().position();
            Physics::SyncTransforms();
            EXPECT_GT(Clearance(eye), 0.25f) << "frame " << f;
            if (f % 20) continue;
            ViewCoverage view;
            ASSERT_TRUE(view.Render(engine, 320, 180));
            EXPECT_FALSE(Own(view.At(bullet->transform().position())))
                << "frame " << f << ": the figure hides the bullet";
            ++watched;
        }
        EXPECT_GT(watched, 3);
        ASSERT_TRUE(bullet->SlowMoCameraDone) << "the camera goes on to ride the bullet";
        Time::SetTimeScale(1.0f);
    }
}

}  // namespace
