/*
 * Checks that figures built from the real prefabs arrive fully wired, without playing out a fight.
 * Enemies, bosses, civilians and captives are instantiated, and their hit boxes must point back to
 * their own figure and carry a collider. For enemies the bullet and sound prefabs are instantiated
 * as well, because their components can be inspected on a live object.
 */
#include <gtest/gtest.h>

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/enemies/AiBulletScript.h"
#include "actors/enemies/FigureBehaviours.h"
#include "actors/enemies/FigureMissionFixture.h"
#include "mission/content/GameContent.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace ls;

namespace {

using FigureWiring = FigureMission;

// The names must match the scene objects exactly, since Part looks them up by name. The array's
// size also serves as the expected number of body parts.
const char* const kParts[] = {"Head",      "Torso",     "UpperArmL", "UpperArmR", "LowerArmL",
                              "LowerArmR", "UpperLegL", "UpperLegR", "LowerLegL", "LowerLegR"};

TEST_F(FigureWiring, EnemiesCarryAHitBoxOnEveryPartAGunAndTheirCries) {
    for (bool boss : {false, true}) {
        EnemyAi* e = SpawnEnemy(30.0f, boss);
        ASSERT_TRUE(e);
        ASSERT_EQ(e->myBodyPartsHitBoxs.size(), std::size(kParts));
        for (const char* name : kParts) {
            EnemyHitBox* box = Part(e, name);
            ASSERT_TRUE(box) << name;
            EXPECT_EQ(box->IsHead, std::string(name) == "Head") << name;
            EXPECT_EQ(box->myEnemyAi.get(), e);
            EXPECT_TRUE(box->GetComponent<Collider>()) << "a shot strikes the hit box's own collider";
            EXPECT_TRUE(box->GetComponent<Rigidbody>()) << "and pushes its own body";
        }
        ASSERT_EQ(e->myBodyParts.size(), std::size(kParts));
        EXPECT_EQ(e->myAnimator.get(), e->GetComponent<Animator>());
        EXPECT_TRUE(e->characterPresetSelectionScript);
        EXPECT_EQ(e->OnKillPushbackType, ForceMode::Impulse);

        const EnemyGunData& gun = e->EnemyGunSettings;
        EXPECT_TRUE(gun.ShootCheck);
        ASSERT_TRUE(gun.BulletSpwanPoint && gun.MuzzleFlashPoint && e->EnemyGunHolderBase);
        // Parented to the gun holder, the bullet's spawn point follows the gun wherever the figure
        // turns.
        EXPECT_EQ(gun.BulletSpwanPoint->transform().parent(), &e->EnemyGunHolderBase->transform());
        EXPECT_LE(gun.MinShootDelay, gun.MaxShootDelay);
        GameObject* bullet = engine.Instantiate(gun.BulletToSpwan, glm::vec3(0), Quat::identity);
        ASSERT_TRUE(bullet);
        EXPECT_TRUE(bullet->GetComponent<AiBulletScript>());
        EXPECT_FALSE(bullet->GetComponentInChildren<Collider>()) << "bullets home in; they strike nothing";
        Destroy(bullet);

        EXPECT_EQ(e->HurtSounds.size(), 3u);
        for (const AudioClipPtr& c : e->HurtSounds) EXPECT_TRUE(c && c->length > 0.1f);
        GameObject* sound = engine.Instantiate(e->AudioSourcePrefab, glm::vec3(0), Quat::identity);
        ASSERT_TRUE(sound);
        // The instance must start inactive: with playOnAwake set, activating it is what starts the
        // clip, which leaves time to assign one first.
        EXPECT_FALSE(sound->activeSelf()) << "it plays when shown";
        EXPECT_TRUE(sound->GetComponent<AudioSource>()->playOnAwake);
        EXPECT_TRUE(sound->GetComponent<AutoDisablerOrDestroyer>()->IsToDestroy);
        Destroy(sound);
        Destroy(e->gameObject());
        // Clears the first figure and its instances before the boss is spawned at the same spot.
        engine.Step();
    }
}

TEST_F(FigureWiring, CiviliansAndCaptivesCarryTheirHitBoxes) {
    CiviAi* c = Spawn<CiviAi>(CivilianPrefab(), {0, 0, 20});
    ASSERT_TRUE(c);
    ASSERT_EQ(c->myBodyPartsHitBoxs.size(), std::size(kParts));
    for (const Ref<CiviHitBox>& b : c->myBodyPartsHitBoxs) {
        EXPECT_EQ(b->myCiviAi.get(), c);
        EXPECT_TRUE(b->GetComponent<Collider>());
    }
    EXPECT_FALSE(c->HurtSounds.empty());
    EXPECT_TRUE(c->AudioSourcePrefab);

    TrapAi* t = Spawn<TrapAi>(TrapPrefab(), {5, 0, 20});
    ASSERT_TRUE(t);
    // The captive's list mixes body parts with release objects, so the two kinds are tallied
    // separately.
    int release = 0, body = 0;
    for (const Ref<TrapHitBox>& b : t->myBodyPartsHitBoxs) {
        EXPECT_EQ(b->myTrapAi.get(), t);
        EXPECT_TRUE(b->GetComponent<Collider>());
        if (b->IsTrapReleseObject) {
            ++release;
            // Searching backwards from index 0 can match at the very start alone, which makes this
            // a prefix test.
            EXPECT_EQ(b->gameObject()->name.rfind("Lock_", 0), 0u);
        } else {
            ++body;
        }
    }
    EXPECT_EQ(body, static_cast<int>(std::size(kParts)));
    // The expected number comes from the loaded content, so changing the lock count there does not
    // break the test.
    EXPECT_EQ(release, LoadedContent().figures.trap.locks);
}

}  // namespace
