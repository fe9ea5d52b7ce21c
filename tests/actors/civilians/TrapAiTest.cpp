/*
 * Checks the captive in a cage, whose hit boxes are of two kinds: release parts that free it and
 * body parts that kill it. Shooting a release part lowers the mission's trap count, while shooting
 * the body loses the mission until a revive. The tests set that count by hand, since no spawner
 * runs here, and step once before shooting so that the hit boxes know their captive.
 */
#include <gtest/gtest.h>

#include "actors/FigureBuilder.h"
#include "actors/civilians/TrapAi.h"
#include "actors/civilians/TrapHitBox.h"
#include "actors/enemies/FigureMissionFixture.h"
#include "platform/physics/Collider.h"

using namespace ls;

namespace {

struct Trap : FigureMission {
    // Splits a trap's hit boxes by kind: true gives the cage parts that free the captive, false
    // the parts of its body.
    static std::vector<TrapHitBox*> Parts(TrapAi* t, bool release) {
        std::vector<TrapHitBox*> out;
        for (TrapHitBox* b : HitBoxes<TrapHitBox>(t))
            if (b->IsTrapReleseObject == release) out.push_back(b);
        return out;
    }
    // A second lock on the cage door, so that "every release part" means more than one.
    static void AddLock(TrapAi* t) {
        GameObject* lock = GameObject::Create("ExtraLock", &t->transform());
        lock->transform().SetLocalPosition({0.2f, 1.0f, 0.66f});
        lock->AddComponent<BoxCollider>();
        auto* box = lock->AddComponent<TrapHitBox>();
        box->IsTrapReleseObject = true;
        // The new lock has to join the trap's own list. Its myTrapAi is not set here; the test
        // checks after the first step that it has been filled in.
        t->myBodyPartsHitBoxs.emplace_back(box);
    }
};

TEST_F(Trap, ShootingAReleasePartFreesTheCaptiveAndHidesEveryReleasePart) {
    TrapAi* a = Spawn<TrapAi>(TrapPrefab(), {0, 0, 20});
    TrapAi* b = Spawn<TrapAi>(TrapPrefab(), {5, 0, 20});
    AddLock(a);
    gm->SetTrapCiviCount(2);
    engine.Step();
    // Gathered before the shot, so the same parts can be checked once they are hidden.
    const std::vector<TrapHitBox*> locks = Parts(a, true);
    ASSERT_GE(locks.size(), 2u);
    for (TrapHitBox* l : locks) EXPECT_EQ(l->myTrapAi.get(), a);

    // One hit on one lock must hide both, take the count from 2 to 1 and leave the other cage
    // alone.
    locks.front()->GetDamage();
    for (TrapHitBox* l : locks) EXPECT_FALSE(l->gameObject()->activeSelf());
    for (TrapHitBox* l : Parts(b, true))
        EXPECT_TRUE(l->gameObject()->activeSelf()) << "the other trap stays shut";
    EXPECT_TRUE(a->IsCheering);
    EXPECT_EQ(a->myAnimator->TriggerCount("Cheering"), 1);
    EXPECT_EQ(gm->TotalTrapCivisLeft, 1);

    // The freed captive ignores shots.
    Parts(a, false).front()->GetDamage();
    EXPECT_EQ(a->myAnimator->TriggerCount("Death"), 0);
    EXPECT_EQ(gm->gameplayState, GameplayState::OnGoing);
    EXPECT_EQ(gm->TotalTrapCivisLeft, 1);
    Run(3.0);
    // A freed captive is marked dead as well, which is why later shots on it change nothing; the
    // missing "Revived" trigger shows that it does not get up again.
    EXPECT_TRUE(a->IsDead) << "freed for good";
    EXPECT_EQ(a->myAnimator->TriggerCount("Revived"), 0);

    Parts(b, true).front()->GetDamage();
    EXPECT_EQ(gm->TotalTrapCivisLeft, 0);
    // A win needs both totals at zero: the second cage brought the traps there, and this clears
    // the enemies.
    gm->SetEnemiesCount(0);
    gm->GameCheckCall();
    EXPECT_EQ(gm->gameplayState, GameplayState::Won);
}

TEST_F(Trap, ShootingTheCaptiveLosesAndAReviveLocksItUpAgain) {
    TrapAi* t = Spawn<TrapAi>(TrapPrefab(), {0, 0, 20});
    gm->SetTrapCiviCount(1);
    engine.Step();
    const std::vector<TrapHitBox*> body = Parts(t, false);
    // The body must have one hit box for each figure part, with the release parts left out of the
    // count.
    ASSERT_EQ(body.size(), static_cast<size_t>(FigurePart::Count)) << "every part of the captive";
    body.front()->GetDamage();
    EXPECT_EQ(gm->gameplayState, GameplayState::Lose);
    EXPECT_EQ(gm->lastLoseType, LoseType::CiviKilled);
    EXPECT_TRUE(civiKilledText->activeSelf());
    EXPECT_EQ(t->myAnimator->TriggerCount("Death"), 1);
    EXPECT_TRUE(Debug::HistoryContains("Trap Is Hit"));
    for (TrapHitBox* l : Parts(t, true)) EXPECT_TRUE(l->gameObject()->activeSelf());

    // A dead captive ignores the lock too until the revive.
    Parts(t, true).front()->GetDamage();
    // The count is still 1, so a shot at the lock cannot free a captive who is already dead.
    EXPECT_EQ(gm->TotalTrapCivisLeft, 1);

    gm->OnBtnLoseRevive();
    gm->OnBtnLoseRevive_Process();
    engine.Step();
    EXPECT_FALSE(t->IsDead);
    EXPECT_EQ(t->myAnimator->TriggerCount("Revived"), 1);
    EXPECT_TRUE(Debug::HistoryContains("Trap Civi Revived"));

    // The same kind of hit that was ignored before the revive now frees the captive and takes the
    // count from 1 to 0.
    Parts(t, true).front()->GetDamage();
    EXPECT_TRUE(t->IsCheering);
    EXPECT_EQ(gm->TotalTrapCivisLeft, 0);
}

}  // namespace
