/*
 * These tests fire single enemy bullets at the player or a decoy and check flight, arrival and
 * damage. The fixture spawns an enemy as the source of the bullet prefab and as the shooter handed
 * to each bullet, while the tests choose the start point and target. After a shot, the engine is
 * stepped and the bullet, the player's health and the hit animation are read back.
 */
#include <gtest/gtest.h>

#include "actors/enemies/AiBulletScript.h"
#include "actors/enemies/EnemyAi.h"
#include "actors/enemies/FigureMissionFixture.h"

using namespace ls;

namespace {

struct EnemyBullet : FigureMission {
    EnemyAi* shooter = nullptr;
    void SetUp() override {
        FigureMission::SetUp();
        shooter = SpawnEnemy(60.0f);
        ASSERT_TRUE(shooter && shooter->EnemyGunSettings.BulletToSpwan);
    }
    // Returns null if instantiation fails or the prefab lacks the script. Setup runs before the
    // next engine step, so the bullet has its target by its first frame.
    AiBulletScript* Fire(const glm::vec3& from, Ref<GameObject> target) {
        GameObject* go = engine.Instantiate(shooter->EnemyGunSettings.BulletToSpwan, from, Quat::identity);
        AiBulletScript* b = go ? go->GetComponent<AiBulletScript>() : nullptr;
        if (b) b->SetupAiBullet(target, shooter->gameObject());
        return b;
    }
};

TEST_F(EnemyBullet, HomesInOnAMovingTargetAtItsSpeed) {
    AiBulletScript* b = Fire({0, 1, 50}, cm->EnemyBulletTargetPos);
    EXPECT_FLOAT_EQ(b->speed, 200.0f);
    EXPECT_FLOAT_EQ(b->PlayerDamage, 2.0f);
    b->speed = 30.0f;
    Frames(2);  // Start, then one step of 0.5 units
    const float d0 = Vec::Distance(b->transform().position(), BulletTarget());
    // The player moves aside; the bullet follows.
    cm->PlayerGfxBase->transform().SetPosition({3, 0, 0});
    // At 30 units per second, two seconds cover 60 units, more than the roughly 50 to the target
    // even after its sidestep.
    Run(2.0);
    EXPECT_TRUE(b->Isreached);
    EXPECT_LT(Vec::Distance(b->transform().position(), BulletTarget()), 0.001f);
    EXPECT_GT(d0, 40.0f);
    EXPECT_FLOAT_EQ(cm->CurrentHealth, 98.0f);
    Ref<GameObject> obj = b->gameObject();
    Run(0.6);  // removed half a second after arrival, having hurt only once
    EXPECT_FALSE(obj);
    EXPECT_FLOAT_EQ(cm->CurrentHealth, 98.0f);
}

TEST_F(EnemyBullet, ABulletWhoseTargetIsGoneStopsWhereItIs) {
    GameObject* decoy = GameObject::Create("Decoy");
    decoy->transform().SetPosition({0, 1, 0});
    AiBulletScript* b = Fire({0, 1, 50}, decoy);
    b->speed = 10.0f;
    // One second at speed 10 covers about 10 of the 50 units, so the decoy disappears in
    // mid-flight.
    Run(1.0);
    Destroy(decoy);
    engine.Step();
    const glm::vec3 stopped = b->transform().position();
    Run(3.0);
    EXPECT_EQ(b->transform().position(), stopped);
    EXPECT_FALSE(b->Isreached);
    EXPECT_TRUE(b->IsAlive());
    EXPECT_FLOAT_EQ(cm->CurrentHealth, 100.0f);
}

TEST_F(EnemyBullet, DamageIsTakenOnlyWhenThePlayerCanBeHurt) {
    struct Case {
        bool dontTakeDamage;
        GameplayState state;
        float health;
        int flashes;
    };
    // The second case still expects one flash: DontTakeDamage spares the health but not the hit
    // animation, whereas a finished mission suppresses both.
    for (const Case& c :
         {Case{false, GameplayState::OnGoing, 98, 1}, Case{true, GameplayState::OnGoing, 100, 1},
          Case{false, GameplayState::Won, 100, 0}, Case{false, GameplayState::Lose, 100, 0}}) {
        cm->DontTakeDamage = c.dontTakeDamage;
        gm->gameplayState = c.state;
        cm->SetHealth(100, false);
        // Trigger counts add up across the cases, so each case compares against its own starting
        // count.
        const int before = cm->DamageAnim->TriggerCount("Hit");
        Fire(BulletTarget() + glm::vec3(0, 0, 5), cm->EnemyBulletTargetPos);
        Run(0.3);
        EXPECT_FLOAT_EQ(cm->CurrentHealth, c.health) << c.dontTakeDamage << " " << ToString(c.state);
        EXPECT_EQ(cm->DamageAnim->TriggerCount("Hit") - before, c.flashes) << c.dontTakeDamage;
    }
}

}  // namespace
