/*
 * Follows a civilian through walking, fright, cheering, death and revival in a small mission
 * scene. The tests drive it from outside, through an alert, hits on its hit boxes and the
 * mission's win, lose and revive calls, then read its flags, animator and log lines. Most of them
 * step the engine between cause and check, because the figure reacts to alerts and to mission
 * changes during its own updates. A hit shows at once, so its checks can follow without a step.
 */
#include <gtest/gtest.h>

#include "actors/civilians/CiviAi.h"
#include "actors/civilians/CiviHitBox.h"
#include "actors/enemies/FigureMissionFixture.h"

using namespace ls;

namespace {

using Civilian = FigureMission;

CiviAi* Walker(const glm::vec3& at) {
    CiviAi* c = FigureMission::Spawn<CiviAi>(CivilianPrefab(), at);
    // The route leads six units ahead and then six to the side, long enough that the walker is
    // still on its way when the tests interrupt it.
    c->CiviMoveSetup(FigureMission::Route({at + glm::vec3(0, 0, 6), at + glm::vec3(6, 0, 6)}, {0, 90}));
    return c;
}

TEST_F(Civilian, WalksItsRouteUntilAShotScaresItStiff) {
    CiviAi* c = Walker({0, 0, 20});
    EXPECT_TRUE(Debug::HistoryContains("Civilian Move Loop Started"));
    Run(1.0);
    EXPECT_TRUE(c->IsMoving);
    EXPECT_TRUE(c->myAnimator->GetBool("Move"));
    EXPECT_GT(c->transform().position().z, 20.8f);

    c->SetCiviAlert(true);
    // One frame lets the alert take hold before the position is recorded, so the 20 s that follow
    // must not move the figure at all.
    engine.Step();
    const glm::vec3 frozen = c->transform().position();
    EXPECT_TRUE(c->myAnimator->GetBool("Scared"));
    Run(20.0);
    EXPECT_EQ(c->transform().position(), frozen) << "scared for the rest of the mission";
    EXPECT_TRUE(c->IsScared);
    EXPECT_FALSE(c->CanMove);
    EXPECT_TRUE(c->myAnimator->GetBool("Scared"));
}

TEST_F(Civilian, EveryLivingCivilianCheersAtAWinAndOnlyOnce) {
    CiviAi* calm = Walker({0, 0, 20});
    CiviAi* scared = Walker({5, 0, 20});
    CiviAi* dead = Spawn<CiviAi>(CivilianPrefab(), {10, 0, 20});
    TrapAi* captive = Spawn<TrapAi>(TrapPrefab(), {15, 0, 20});
    engine.Step();
    scared->SetCiviAlert(true);
    gm->gameplayState = GameplayState::Won;  // a dead civilian would have lost the mission
    HitBoxes<CiviHitBox>(dead).front()->GetDamage();
    // The mission is put back to running so that the win below comes from GameEnd_Won and not from
    // the state forced above.
    gm->gameplayState = GameplayState::OnGoing;
    gm->GameEnd_Won();
    Frames(2);
    for (CiviAi* c : {calm, scared}) {
        EXPECT_TRUE(c->IsCheering);
        EXPECT_FALSE(c->IsScared);
        EXPECT_FALSE(c->CanMove);
        EXPECT_EQ(c->myAnimator->TriggerCount("Cheering"), 1);
        EXPECT_FALSE(c->myAnimator->GetBool("Scared"));
    }
    EXPECT_EQ(dead->myAnimator->TriggerCount("Cheering"), 0);
    EXPECT_EQ(captive->myAnimator->TriggerCount("Cheering"), 0)
        << "a captive still in its trap does not cheer";
    // One line each for the calm and the scared civilian; the dead one and the captive add none.
    EXPECT_EQ(LinesContaining("Civi Cheering"), 2);
    const glm::vec3 at = calm->transform().position();
    // The mission stays won for eight more seconds, so a cheer fired again on later frames would
    // raise the trigger count.
    Run(8.0);
    EXPECT_EQ(calm->myAnimator->TriggerCount("Cheering"), 1);
    EXPECT_EQ(calm->transform().position(), at);
}

TEST_F(Civilian, AShotCivilianLosesTheMissionAndGetsUpScaredAfterARevive) {
    CiviAi* c = Walker({0, 0, 20});
    engine.Step();
    CiviHitBox* head = HitBoxes<CiviHitBox>(c).front();
    // The hit box passes its damage to the figure through this link, so it has to be set before
    // the shot.
    ASSERT_TRUE(head->myCiviAi);
    head->GetDamage();
    EXPECT_TRUE(c->IsDead);
    EXPECT_EQ(c->myAnimator->TriggerCount("Death"), 1);
    EXPECT_TRUE(Debug::HistoryContains("Civi Is Hit"));
    EXPECT_EQ(gm->gameplayState, GameplayState::Lose);
    EXPECT_EQ(gm->lastLoseType, LoseType::CiviKilled);
    EXPECT_TRUE(civiKilledText->activeSelf());
    EXPECT_FALSE(youDiedText->activeSelf());

    // Hits on the body are ignored; it lies there while the lose screen and the revive video run.
    for (CiviHitBox* b : HitBoxes<CiviHitBox>(c)) b->GetDamage();
    EXPECT_EQ(c->myAnimator->TriggerCount("Death"), 1);
    Run(3.0);
    gm->OnBtnLoseRevive();
    Run(1.0);
    // Asking for the revive does not bring the civilian back; it gets up only after
    // OnBtnLoseRevive_Process and a further frame.
    EXPECT_TRUE(c->IsDead);
    gm->OnBtnLoseRevive_Process();
    engine.Step();
    EXPECT_FALSE(c->IsDead);
    EXPECT_TRUE(c->IsScared);
    EXPECT_FALSE(c->CanMove);
    EXPECT_EQ(c->myAnimator->TriggerCount("Revived"), 1);
    EXPECT_TRUE(Debug::HistoryContains("Civi Revived"));
    const glm::vec3 at = c->transform().position();
    Run(10.0);
    EXPECT_EQ(c->transform().position(), at) << "a revived civilian stays scared and does not walk";
    EXPECT_TRUE(c->myAnimator->GetBool("Scared"));

    // Shot again, the mission is lost again.
    head->GetDamage();
    EXPECT_EQ(gm->gameplayState, GameplayState::Lose);
    // The second death shows that the revive made the hit boxes count again, unlike the ignored
    // hits on the body.
    EXPECT_EQ(c->myAnimator->TriggerCount("Death"), 2);
}

TEST_F(Civilian, WithoutAMissionManagerItNeitherCheersNorRevives) {
    Destroy(gm->gameObject());
    engine.Step();
    // Spawned after the manager is gone, so the figure never has a mission to look at. Alerts and
    // hits must still work, and with no revive to see it stays dead.
    CiviAi* c = Spawn<CiviAi>(CivilianPrefab(), {0, 0, 20});
    engine.Step();
    c->SetCiviAlert(true);
    engine.Step();
    EXPECT_TRUE(c->myAnimator->GetBool("Scared"));
    HitBoxes<CiviHitBox>(c).front()->GetDamage();
    Run(2.0);
    EXPECT_TRUE(c->IsDead);
    EXPECT_EQ(c->myAnimator->TriggerCount("Revived"), 0);
}

TEST_F(Civilian, DeathEndsTheWalk) {
    CiviAi* c = Walker({0, 0, 20});
    Run(0.5);
    HitBoxes<CiviHitBox>(c).front()->GetDamage();
    // The walk ends a little after the hit, so a few frames pass before the log and the resting
    // position are read.
    Frames(3);
    EXPECT_TRUE(Debug::HistoryContains("Civi Died Move Loop Ended"));
    const glm::vec3 at = c->transform().position();
    Run(2.0);
    EXPECT_EQ(c->transform().position(), at);
}

}  // namespace
