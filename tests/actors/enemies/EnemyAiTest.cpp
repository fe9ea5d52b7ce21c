/*
 * The tests put a spawned enemy on alert and follow the shooting from there: delay, bullet, player
 * damage, and what stops it. Most behaviour shows up a frame or more after the call that causes
 * it, so the tests set flags or states, step the engine, and then read health, animator booleans
 * and position. Death, the end of the mission, a revive and a lost mission manager each interrupt
 * the cycle at a chosen moment. The shared helpers fix the firing delay and count bullets still in
 * the scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "actors/enemies/AiBulletScript.h"
#include "actors/enemies/EnemyAi.h"
#include "actors/enemies/FigureMissionFixture.h"
#include "platform/core/Time.h"

using namespace ls;

namespace {

using EnemyShooting = FigureMission;

// With the random check off, GetShootDelay returns ShootDelay as it stands, which makes shot times
// predictable. Call it before the alert so that the first shot already uses the fixed delay.
void FixedDelay(EnemyAi* e, float seconds) {
    e->EnemyGunSettings.RandomShootDelayCheck = false;
    e->EnemyGunSettings.ShootDelay = seconds;
}

// Looks at root objects alone, so a bullet parented under something else would not be counted.
// Bullets already marked for destruction are left out.
int LiveBullets() {
    int n = 0;
    for (GameObject* g : Engine::Get().RootObjects())
        if (g->GetComponent<AiBulletScript>() && !g->IsBeingDestroyed()) ++n;
    return n;
}

TEST_F(EnemyShooting, AlertedEnemyFiresOnItsDelayAndEachBulletTakesTwoHealth) {
    EnemyAi* e = SpawnEnemy(30.0f);
    ASSERT_TRUE(e);
    FixedDelay(e, 1.5f);
    const glm::vec3 standing = e->transform().position();
    engine.Step();
    e->SetEnemyAlert(true);
    // A shot every 1.5 s plus a frame; a bullet needs a few frames for the 30 units at 200 per second.
    struct Mark {
        double at;
        float health;
    };
    double t = 0.0;
    // Shots leave about every 1.517 s and fly 0.15 s. The first lands near 1.67 s, the second near
    // 3.18 s and the sixth near 9.25 s; the seventh would leave after 10.6 s. Six hits of 2 give
    // 100 - 12 = 88 at the last mark.
    for (const Mark& m : {Mark{1.4, 100}, Mark{1.8, 98}, Mark{3.3, 96}, Mark{10.0, 88}}) {
        // The marks are absolute times, so each run covers the difference from the previous one,
        // for example 1.8 - 1.4 = 0.4 s.
        Run(m.at - t);
        t = m.at;
        EXPECT_FLOAT_EQ(cm->CurrentHealth, m.health) << "at " << m.at << " s";
    }
    // No route: it stood where it was spawned, turned to the player and kept its gun up.
    EXPECT_EQ(e->transform().position(), standing);
    const glm::vec3 toPlayer = cm->EnemyLookAtPos->transform().position() - e->transform().position();
    EXPECT_LT(Vec::Angle(e->transform().forward(), toPlayer), 0.5f);
    EXPECT_TRUE(e->myAnimator->GetBool("Alert"));
    EXPECT_FALSE(e->CanMove);
}

struct FacingCase {
    const char* name;
    std::function<void(EnemyAi*, ControllerManager*)> move;
};

class EnemyFacing : public FigureMission, public ::testing::WithParamInterface<FacingCase> {};

// An alerted enemy facing a still player writes nothing, and turns again as soon as either side moves.
TEST_P(EnemyFacing, TurnsOnlyWhenThePlayerOrItMoves) {
    const FacingCase& c = GetParam();
    EnemyAi* e = SpawnEnemy(30.0f);
    e->SetEnemyAlert(true);
    Run(0.5);
    // The version serves as a write counter for the transform: if it is unchanged after five
    // frames, nothing wrote to the transform, not even the same rotation again.
    const uint64_t still = e->transform().version();
    Frames(5);
    EXPECT_EQ(e->transform().version(), still) << c.name;
    // One frame is all the enemy gets after the move, so the turn has to be complete at once
    // rather than eased in over time.
    c.move(e, cm);
    Frames(1);
    const glm::vec3 toPlayer = cm->EnemyLookAtPos->transform().position() - e->transform().position();
    EXPECT_LT(Vec::Angle(e->transform().forward(), toPlayer), 0.5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Moves, EnemyFacing,
                         ::testing::Values(FacingCase{"player_look_point_moves",
                                                      [](EnemyAi*, ControllerManager* cm) {
                                                          Transform& t = cm->EnemyLookAtPos->transform();
                                                          t.SetPosition(t.position() + glm::vec3(6, 2, 0));
                                                      }},
                                           FacingCase{"enemy_moves",
                                                      [](EnemyAi* e, ControllerManager*) {
                                                          e->transform().SetPosition(
                                                              e->transform().position() +
                                                              glm::vec3(-8, 0, 0));
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyShooting, HundredHealthLastsFiftyBullets) {
    EnemyAi* e = SpawnEnemy(10.0f);
    FixedDelay(e, 0.1f);
    engine.Step();
    e->SetEnemyAlert(true);
    int frames = 0;
    // The frame cap, a minute of game time at 60 steps per second, keeps a broken enemy from
    // hanging the test; the state check after the loop then fails instead.
    while (gm->gameplayState == GameplayState::OnGoing && frames < 60 * 60) {
        engine.Step();
        ++frames;
        if (cm->CurrentHealth > 0.0f) {
            // Health must drop in whole bullets: a remainder after dividing the loss by 2 would
            // mean partial or scaled damage.
            EXPECT_EQ(std::fmod(100.0f - cm->CurrentHealth, 2.0f), 0.0f);
        }
    }
    EXPECT_EQ(gm->gameplayState, GameplayState::Lose);
    EXPECT_EQ(gm->lastLoseType, LoseType::PlayerDied);
    EXPECT_FLOAT_EQ(cm->CurrentHealth, 0.0f);
    // 100 health at 2 per bullet takes exactly 50 hits, and the count also shows that no bullet
    // flashed after the losing one.
    EXPECT_EQ(cm->DamageAnim->TriggerCount("Hit"), 50);
}

TEST_F(EnemyShooting, RandomDelaysStayWithinTheBoundsAndAreKept) {
    EnemyGunData gun;
    gun.RandomShootDelayCheck = true;
    gun.MinShootDelay = 1.0f;
    gun.MaxShootDelay = 3.0f;
    float lo = 10, hi = 0;
    for (int i = 0; i < 500; ++i) {
        const float d = gun.GetShootDelay();
        ASSERT_GE(d, 1.0f);
        ASSERT_LE(d, 3.0f);
        // A random draw is also written back to ShootDelay, so the field holds the delay that was
        // last handed out.
        EXPECT_EQ(gun.ShootDelay, d);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    // The bounds lie 0.2 inside each end of the 1 to 3 range, so draws bunched in the middle would
    // fail. The fixture's fixed random seed makes the 500 draws repeatable.
    EXPECT_LT(lo, 1.2f);
    EXPECT_GT(hi, 2.8f);
    gun.RandomShootDelayCheck = false;
    gun.ShootDelay = 1.5f;
    EXPECT_EQ(gun.GetShootDelay(), 1.5f);
}

TEST_F(EnemyShooting, ABulletScheduledBeforeDeathNeverLeavesTheGun) {
    EnemyAi* e = SpawnEnemy(30.0f);
    FixedDelay(e, 1.0f);
    engine.Step();
    e->SetEnemyAlert(true);
    Run(0.5);
    // The kill comes halfway through the 1 s delay, when a shot is already pending. The further
    // second runs past the moment it was due.
    Part(e, "Torso")->GetDamage(false);
    Run(1.0);
    EXPECT_EQ(LiveBullets(), 0);
    EXPECT_FLOAT_EQ(cm->CurrentHealth, 100.0f);
    EXPECT_FALSE(e->myAnimator->enabled());
}

TEST_F(EnemyShooting, ABulletInFlightStillArrivesAfterItsShooterDied) {
    EnemyAi* e = SpawnEnemy(100.0f);
    FixedDelay(e, 0.2f);
    engine.Step();
    e->SetEnemyAlert(true);
    // Steps frame by frame to stop as soon as the first bullet exists. It needs about 0.5 s for
    // 100 units at 200 per second, so the shooter dies while it is on its way and before the next
    // shot is due.
    for (int i = 0; i < 600 && LiveBullets() == 0; ++i) engine.Step();
    ASSERT_EQ(LiveBullets(), 1);
    Part(e, "Torso")->GetDamage(false);
    Run(1.0);
    EXPECT_FLOAT_EQ(cm->CurrentHealth, 98.0f);
}

TEST_F(EnemyShooting, EndOfMissionSendsAlertedEnemiesBackToTheirRounds) {
    enum class End { Win, Lose };
    for (End end : {End::Win, End::Lose}) {
        // The second pass starts with the mission already won, so the state has to be put back
        // before a new enemy is alerted.
        gm->gameplayState = GameplayState::OnGoing;
        EnemyAi* e = SpawnEnemy(30.0f);
        e->EnemyMoveSetup(Route({{0, 0, 40}, {5, 0, 40}}, {0, 90}));
        engine.Step();
        e->SetEnemyAlert(true);
        Run(0.5);
        const glm::vec3 alerted = e->transform().position();
        Run(0.5);
        EXPECT_EQ(e->transform().position(), alerted) << "an alerted enemy stands";
        EXPECT_TRUE(e->myAnimator->GetBool("Alert"));
        if (end == End::Win)
            gm->GameEnd_Won();
        else
            gm->GameEnd_Lose(LoseType::OutOfAmmo);
        // The enemy notices the end of the mission during its own update, so one step must pass
        // before its flags are read.
        engine.Step();
        EXPECT_FALSE(e->IsShooting);
        EXPECT_TRUE(e->CanMove);
        EXPECT_FALSE(e->myAnimator->GetBool("Alert"));
        // The walker waits out its 2 s pause for a frozen walk, then heads for its point again.
        Run(2.5);
        EXPECT_GT(Vec::Distance(e->transform().position(), alerted), 0.2f);
        EXPECT_TRUE(e->myAnimator->GetBool("Move"));
        // Bullets after the end would hurt nobody, and no more are fired.
        const int hits = cm->DamageAnim->TriggerCount("Hit");
        Run(3.0);
        EXPECT_EQ(cm->DamageAnim->TriggerCount("Hit"), hits);
        // Removing the enemy and stepping once keeps it from shooting or walking during the next
        // pass.
        Destroy(e->gameObject());
        engine.Step();
    }
}

TEST_F(EnemyShooting, AfterAReviveEnemiesStayCalmUntilTheNextShot) {
    EnemyAi* e = SpawnEnemy(30.0f);
    FixedDelay(e, 1.0f);
    engine.Step();
    e->SetEnemyAlert(true);
    gm->GameEnd_Lose(LoseType::OutOfAmmo);
    // This frame lets the enemy see the lost state and drop its alert. It has to come before the
    // revive sets play going again.
    engine.Step();
    gm->OnBtnLoseRevive();
    gm->OnBtnLoseRevive_Process();
    // Three seconds are well beyond the 1 s delay, so an enemy still shooting would have cost
    // health by now.
    Run(3.0);
    EXPECT_FALSE(e->IsShooting);
    EXPECT_FLOAT_EQ(cm->CurrentHealth, 100.0f);
    e->SetEnemyAlert(true);
    Run(3.0);
    EXPECT_LT(cm->CurrentHealth, 100.0f);
}

TEST_F(EnemyShooting, WithoutAMissionManagerAnAlertedEnemyNeitherShootsNorResets) {
    Destroy(gm->gameObject());
    // Destruction takes effect with the step; the assertion after it confirms that the instance
    // reference has gone empty before the enemy is spawned.
    engine.Step();
    ASSERT_FALSE(GameManager::instance);
    EnemyAi* e = SpawnEnemy(30.0f);
    engine.Step();
    e->SetEnemyAlert(true);
    Run(4.0);
    // With no mission state to consult, the alert simply stays up: it is neither acted on with a
    // shot nor cleared as it would be at a mission's end.
    EXPECT_TRUE(e->IsShooting);
    EXPECT_TRUE(e->myAnimator->GetBool("Alert"));
    EXPECT_EQ(LiveBullets(), 0);
}

// The enemy skips its animator while nothing touched it; someone else lowering the gun is touching it.
TEST_F(EnemyShooting, AnAlertTakenBackByOthersIsShownAgainAtTheNextFrame) {
    EnemyAi* e = SpawnEnemy(30.0f);
    e->SetEnemyAlert(true);
    Run(1.0);
    ASSERT_TRUE(e->myAnimator->GetBool("Alert"));
    e->myAnimator->SetBool("Alert", false);
    engine.Step();
    EXPECT_TRUE(e->myAnimator->GetBool("Alert"));
}

TEST_F(EnemyShooting, AlertOnADeadEnemyDoesNotRaiseItsGun) {
    EnemyAi* e = SpawnEnemy(30.0f);
    engine.Step();
    // A leg hit is enough to kill. The alert that follows must leave both flags as they were,
    // since SetEnemyAlert would otherwise set IsShooting and clear CanMove.
    Part(e, "UpperLegL")->GetDamage(false);
    e->SetEnemyAlert(true);
    EXPECT_FALSE(e->IsShooting);
    EXPECT_TRUE(e->CanMove);
}

}  // namespace
