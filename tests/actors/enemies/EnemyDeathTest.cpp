/*
 * The tests kill enemies through their hit boxes and check what follows: mission counters and
 * rewards, the dropped gun, the hurt sound, delayed removal and the ragdoll fall. A hit on one
 * part marks the whole figure dead, and the counters change within that same call, while removal
 * and falling need engine time. Objects expected to vanish are held through Ref handles, which
 * turn false once their object is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/FigureBuilder.h"
#include "actors/GameLayers.h"
#include "actors/enemies/EnemyAi.h"
#include "actors/enemies/FigureMissionFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace ls;

namespace {

using EnemyDeath = FigureMission;

TEST_F(EnemyDeath, KillsAreCountedByKindOfFigureShotAndPart) {
    struct Case {
        bool boss;
        const char* part;
        bool explosive;
        // Expected counter values after one hit on a fresh figure.
        int kills, bossKills, headShots;
    };
    // A boss raises the boss count instead of the ordinary one. A head hit counts as a head shot
    // when it comes from a bullet, but not from an explosion: compare the second and third cases.
    const Case cases[] = {
        {false, "Torso", false, 1, 0, 0}, {false, "Head", false, 1, 0, 1},    {false, "Head", true, 1, 0, 0},
        {true, "Head", false, 0, 1, 1},   {true, "LowerLegR", true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        gm->TotalKills = gm->TotalBossKills = gm->TotalHeadShots = 0;
        // Starting from three enemies, one death must leave two. The blast on the other parts
        // below must not lower that again.
        gm->SetEnemiesCount(3);
        EnemyAi* e = SpawnEnemy(30.0f, c.boss);
        engine.Step();
        EnemyHitBox* box = Part(e, c.part);
        ASSERT_TRUE(box) << c.part;
        box->GetDamage(c.explosive);
        EXPECT_TRUE(e->IsDead);
        EXPECT_EQ(gm->TotalKills, c.kills) << c.part << c.boss << c.explosive;
        EXPECT_EQ(gm->TotalBossKills, c.bossKills) << c.part << c.boss << c.explosive;
        EXPECT_EQ(gm->TotalHeadShots, c.headShots) << c.part << c.boss << c.explosive;
        EXPECT_EQ(gm->TotalEnemiesLeft, 2);
        // A blast reaching the other parts too kills it once.
        for (EnemyHitBox* other : HitBoxes<EnemyHitBox>(e)) other->GetDamage(true);
        EXPECT_EQ(gm->TotalEnemiesLeft, 2);
        EXPECT_EQ(gm->TotalKills + gm->TotalBossKills, 1);
        // Long enough for the dead figure and its gun to be removed before the next case spawns at
        // the same place.
        Run(2.0);
    }
}

TEST_F(EnemyDeath, BossHeadShotPaysBossAndHeadShotGold) {
    EnemyAi* boss = SpawnEnemy(30.0f, true);
    boss->BossPresetToUse = 1;
    // With a count of one, the boss's death leaves no enemies, so the check call below ends the
    // mission as won and works out the rewards.
    gm->SetEnemiesCount(1);
    engine.Step();
    EXPECT_TRUE(Debug::HistoryContains("Boss Preset Setting"));
    Part(boss, "Head")->GetDamage(false);
    EXPECT_TRUE(Debug::HistoryContains("Hitbox hit is Head, Code Here"));
    EXPECT_TRUE(Debug::HistoryContains("Force Added on body part : Head"));
    EXPECT_TRUE(Debug::HistoryContains("Enemy Is Hit"));
    gm->GameCheckCall();
    EXPECT_EQ(gm->gameplayState, GameplayState::Won);
    EXPECT_EQ(gm->TotalKillsRewards, 200 + 150);
}

TEST_F(EnemyDeath, DropsItsGunPlaysAHurtSoundAndIsRemovedAfterTheDelay) {
    EnemyAi* e = SpawnEnemy(30.0f);
    engine.Step();
    ASSERT_FALSE(e->HurtSounds.empty());
    // Taken before the kill, because the gun is detached from the figure by it and could no longer
    // be reached as its child.
    Ref<GameObject> gun = e->EnemyGunHolderBase;
    ASSERT_TRUE(gun);
    Ref<GameObject> figure = e->gameObject();
    Part(e, "Torso")->GetDamage(false);

    EXPECT_EQ(gun->transform().parent(), nullptr) << "the gun falls on its own";
    Rigidbody* gunBody = gun->GetComponent<Rigidbody>();
    ASSERT_TRUE(gunBody);
    EXPECT_FALSE(gunBody->isKinematic());
    EXPECT_TRUE(gun->GetComponent<Collider>()->enabled());
    EXPECT_FLOAT_EQ(gun->GetComponent<AutoDisablerOrDestroyer>()->DelayToCheck, e->DestroyDelay);

    const AudioSource* cry = nullptr;
    // The sound object is a root object of its own, so it can outlive the figure. It is recognised
    // by being active and carrying one of the enemy's own clips.
    for (GameObject* g : engine.RootObjects())
        if (auto* s = g->GetComponent<AudioSource>();
            s && g->activeSelf() &&
            std::find(e->HurtSounds.begin(), e->HurtSounds.end(), s->clip) != e->HurtSounds.end())
            cry = s;
    ASSERT_TRUE(cry) << "a hurt sound of the list plays";
    EXPECT_FLOAT_EQ(cry->GetComponent<AutoDisablerOrDestroyer>()->DelayToCheck, cry->clip->length + 0.25f);
    Ref<GameObject> cryObj = cry->gameObject();

    // The two checks bracket the removal delay: everything is still there at 1.4 s and gone by 1.6
    // s.
    Run(1.4);
    EXPECT_TRUE(figure);
    EXPECT_TRUE(gun);
    Run(0.2);
    EXPECT_FALSE(figure);
    EXPECT_FALSE(gun);
    Run(3.0);
    EXPECT_FALSE(cryObj) << "the sound object goes after its clip";
}

TEST_F(EnemyDeath, WithNoHurtSoundsItDiesSilently) {
    EnemyAi* e = SpawnEnemy(30.0f);
    e->HurtSounds.clear();
    engine.Step();
    const size_t before = engine.RootObjects().size();
    Part(e, "UpperArmL")->GetDamage(false);
    EXPECT_TRUE(e->IsDead);
    // Detaching the gun turns it into a root object, which accounts for the one extra; a sound
    // object would make it two.
    EXPECT_EQ(engine.RootObjects().size(), before + 1) << "only the dropped gun is new";
}

// The ground under the figures.
GameObject* Ground() {
    GameObject* g = GameObject::Create("Ground");
    g->layer = GameLayers::Ground;
    // The box is 1 unit high and centred at -0.5, so its top face lies at height 0.
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    return g;
}

TEST_F(EnemyDeath, TheDeadFigureFallsAsOneJointedBody) {
    Ground();
    EnemyAi* e = SpawnEnemy(30.0f);
    // Keeps the figure in the scene during the three seconds of falling that are measured below.
    e->DestroyDelay = 10.0f;
    engine.Step();
    ASSERT_EQ(e->myBodyParts.size(), static_cast<size_t>(FigurePart::Count));
    for (const Ref<Rigidbody>& rb : e->myBodyParts) EXPECT_TRUE(rb->isKinematic());

    // Where each joint holds its part, in the part's frame and in the body it hangs from.
    struct Hold {
        Transform* part;
        Transform* to;
        glm::vec3 inPart, inTo;
    };
    std::vector<Hold> holds;
    for (const Ref<Rigidbody>& rb : e->myBodyParts) {
        const CharacterJoint* j = rb->GetComponent<CharacterJoint>();
        // The torso is the root of the joint tree and has no joint of its own, hence one hold
        // fewer than there are parts.
        if (!j) continue;
        ASSERT_TRUE(j->connectedBody());
        Transform* to = &j->connectedBody()->transform();
        // The anchor is in the part's own frame. Going through world space gives the same point in
        // the connected body's frame, recorded while the figure still stands in its initial pose.
        const glm::vec3 world = rb->transform().TransformPoint(j->anchor);
        holds.push_back({&rb->transform(), to, j->anchor, to->InverseTransformPoint(world)});
    }
    EXPECT_EQ(holds.size(), static_cast<size_t>(FigurePart::Count) - 1) << "every part but the torso";
    Transform* torso = &Part(e, "Torso")->transform();
    const float torsoHeight = torso->position().y;

    Part(e, "Head")->GetDamage(false);
    for (const Ref<Rigidbody>& rb : e->myBodyParts) EXPECT_FALSE(rb->isKinematic());
    Run(3.0);

    EXPECT_LT(torso->position().y, torsoHeight - 0.5f) << "the body fell";
    for (const Hold& h : holds) {
        // Both stored points coincided before the fall. Mapping each back to world space shows how
        // far the joint has been pulled apart.
        const float gap = Vec::Distance(h.part->TransformPoint(h.inPart), h.to->TransformPoint(h.inTo));
        EXPECT_LT(gap, 0.05f) << h.part->gameObject()->name << " came loose";
    }
    for (const Ref<Rigidbody>& rb : e->myBodyParts)
        EXPECT_GT(rb->transform().position().y, -0.1f)
            << rb->gameObject()->name << " sank through the ground";
}

}  // namespace
