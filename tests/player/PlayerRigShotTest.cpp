/*
 * Checks the player's weapons twice over, first as built and then in use. The first test fires
 * nothing: it walks the weapons, impact prefabs and aim dot for missing or out-of-range settings.
 * The second follows a mission's last shot from the press of the fire button until its bullet is
 * gone, checking that time slows and recovers and that the camera is lent to the bullet and
 * returned. Its steps build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/FigureTemplates.h"
#include "actors/GameLayers.h"
#include "actors/enemies/EnemyAi.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/video/Camera.h"
#include "player/EnemyDetectionSystem.h"
#include "player/LayerAndTagCheckerManager.h"
#include "player/PlayerRigFixture.h"
#include "player/PlayerScenarioSteps.h"
#include "player/SlowMotionBullet.h"

using namespace ls;

namespace {

using PlayerRigShotTest = PlayerRigFixture;

TEST_F(PlayerRigShotTest, EveryWeaponCarriesItsShotEffects) {
    ASSERT_FALSE(firing->AllWeapons.empty());
    EXPECT_TRUE(static_cast<bool>(firing->SlowMoBulletPrefab));
    for (auto& ref : firing->AllWeapons) {
        // The pointer is checked with ASSERT because the lines below dereference it; the same
        // holds for MuzzleFlash further down.
        WeaponsScript* w = ref.get();
        ASSERT_NE(w, nullptr);
        EXPECT_GT(w->inaccuracy, 0.0f);
        EXPECT_LE(w->inaccuracy, 0.01f);
        EXPECT_EQ(w->mask, GameLayers::ShotMask);
        EXPECT_GT(w->range, 100.0f);
        EXPECT_GT(w->alertRange, 0.0f);
        EXPECT_TRUE(w->BulletSpawnTransform && w->ShellSpawnTransform);
        EXPECT_TRUE(static_cast<bool>(w->ShellObject));
        EXPECT_TRUE(static_cast<bool>(w->AudioSourcePrefab));
        ASSERT_FALSE(w->FireSounds.empty());
        for (auto& c : w->FireSounds) EXPECT_TRUE(c && c->length > 0.0f);
        ASSERT_TRUE(w->MuzzleFlash);
        // The flash must start switched off, or it would show before any shot.
        EXPECT_FALSE(w->MuzzleFlash->activeSelf());
        EXPECT_NE(w->MuzzleFlash->GetComponent<AutoDisablerOrDestroyer>(), nullptr)
            << "the flash hides itself";
    }
    ASSERT_TRUE(LayerAndTagCheckerManager::instance);
    const ImpactsData& d = LayerAndTagCheckerManager::instance->Impacts;
    for (const Prefab* p : {&d.MetalImpact, &d.WoodImpact, &d.ConcreteImpact, &d.SandImpact, &d.DirtImpact,
                            &d.SnowImpact, &d.WaterImpact, &d.BloodImapct})
        EXPECT_TRUE(static_cast<bool>(*p));
    EXPECT_FALSE(d.BloodPool.empty());

    GameObject* detectObj = GameObject::Find("EnemyDetectionSystem");
    ASSERT_NE(detectObj, nullptr);
    auto* detect = detectObj->GetComponent<EnemyDetectionSystem>();
    ASSERT_NE(detect, nullptr);
    ASSERT_TRUE(detect->AimDot);
    EXPECT_EQ(detect->AimDot->gameObject()->name, "AimDot");
    EXPECT_EQ(detect->PlayerCamera.get(), cm->PlayerCamera->gameObject());
    // The dot's colour is how the player tells targets apart, so no two may match. Five colours
    // make ten pairs, and a failure prints the two positions in this list, counted from 0.
    const std::vector<Color> colours{detect->NormalColor, detect->EnemyColor, detect->CiviColor,
                                     detect->TrapColor, detect->ExplosiveColor};
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i + 1; j < colours.size(); ++j)
            EXPECT_FALSE(colours[i] == colours[j]) << i << " " << j;
}

TEST_F(PlayerRigShotTest, TheLastEnemysBulletTakesTheCameraAndGivesItBack) {
    // With one enemy left, the coming hit ends the mission, which is what calls for the
    // slow-motion bullet. Five bullets at the start leave four after the single shot.
    gm->TotalEnemiesLeft = 1;
    gm->NumberOfBullets = 5;
    StartPlay();
    GameObject* figure = engine.Instantiate(EnemyPrefab(), {4, 0, 30}, Quat::Euler(0, 180, 0));
    auto* enemy = figure->GetComponent<EnemyAi>();
    engine.Step();
    ASSERT_TRUE(rig->AimAt(AimPointOf(*figure)));
    Press();
    Release();
    // Press and Release each step one frame, so the slowdown is already in force when the second
    // of them returns.
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.001f);
    GameObject* bulletObj = GameObject::Find("SlowMoBullet");
    ASSERT_NE(bulletObj, nullptr);
    auto* bullet = bulletObj->GetComponent<SlowMotionBullet>();
    Camera* cam = cm->PlayerCamera.get();

    engine.Step();
    EXPECT_TRUE(cm->LookAtSlowMoBullet) << "first the camera watches it leave";
    EXPECT_FALSE(cm->SlowMoCameraFollowPoint);
    // One counter bounds both waits, so a bullet that never arrives fails the test instead of
    // hanging it. If the camera needs 300 frames to be done watching, 1700 remain for the flight.
    int frames = 0;
    while (!bullet->SlowMoCameraDone && frames++ < 1000) engine.Step();
    ASSERT_TRUE(bullet->SlowMoCameraDone);
    EXPECT_EQ(cm->SlowMoCameraFollowPoint.get(), bullet->CameraFollowPos.get()) << "then it rides behind it";
    engine.Step();
    // The follow point is assigned first and the camera is parented to it by the next step, hence
    // the extra step before this check.
    EXPECT_EQ(cam->transform().parent(), &bullet->CameraFollowPos->transform());
    while (!bullet->BulletReached && frames++ < 2000) engine.Step();
    ASSERT_TRUE(bullet->BulletReached);
    EXPECT_TRUE(enemy->IsDead);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(gm->NumberOfBullets, 4);

    // The waits add up from the hit: at 0.6 seconds the mission is won with the camera still on
    // the bullet, at 1.6 the camera is home, and at 3.7 the bullet is gone.
    engine.StepFor(0.6);
    EXPECT_EQ(gm->gameplayState, GameplayState::Won) << "the game check after the shot";
    EXPECT_TRUE(cm->SlowMoCameraFollowPoint) << "the camera stays with the bullet for a while";
    engine.StepFor(1.0);
    EXPECT_FALSE(cm->SlowMoCameraFollowPoint);
    EXPECT_FALSE(cm->LookAtSlowMoBullet);
    EXPECT_EQ(cam->transform().parent(), &cm->MainCameraPos->transform());
    engine.StepFor(2.1);
    EXPECT_EQ(GameObject::Find("SlowMoBullet"), nullptr);
    // The camera hung under the bullet's follow point during the flight, so it has to be back
    // under MainCameraPos before the bullet is removed.
    EXPECT_TRUE(cm->PlayerCamera) << "the camera outlives the follow point";
}

}  // namespace
