/*
 * Fires the player's weapon at staged scenes and checks what a shot costs, shows and does to
 * whatever it hits. The fixture supplies the game manager, the weapon and helpers that aim, spawn
 * figures, step frames and find objects by name. A test places its target, aims, fires and then
 * reads the bullet count, the recorded hit points, the spawned effects and the state of the
 * figures. Most results are there as soon as Fire returns; the shell, the removal of effects and
 * the slow-motion kill need further frames.
 */
#include <gtest/gtest.h>

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/civilians/CiviAi.h"
#include "actors/civilians/TrapAi.h"
#include "actors/enemies/EnemyAi.h"
#include "actors/props/ExplosiveScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/physics/Rigidbody.h"
#include "player/ShotFixture.h"
#include "player/SlowMotionBullet.h"

using namespace ls;

namespace {

using WeaponsScriptTest = ShotFixture;

// The figure is dereferenced at once, so it must not be null.
glm::vec3 TorsoOf(GameObject* figure) {
    return AimPointOf(*figure);
}

TEST_F(WeaponsScriptTest, ShotAtTheFlyingBoxSpendsNothingAndShowsNothing) {
    Block("HitBox", {0, kEyeHeight, 20}, glm::vec3(0.9f), "FlyingBox", GameLayers::FlyingBox);
    // This enemy stands under 2 m from the box, closer than the one that an ordinary impact alerts
    // in ImpactAlertsLivingFiguresInRangeOnly, so its calm comes from the box and not from
    // distance.
    auto* enemy = Spawn(EnemyPrefab(), {1.5f, 0, 21})->GetComponent<EnemyAi>();
    AimAt({0, kEyeHeight, 20});
    firing->Fire();
    EXPECT_EQ(gm->NumberOfBullets, 10);
    EXPECT_FALSE(weapon->MuzzleFlash->activeSelf());
    EXPECT_TRUE(Named("OneShotSound").empty());
    EXPECT_TRUE(weapon->HitPoints.empty());
    EXPECT_FALSE(enemy->IsShooting) << "no alert either";
    Frames(20);  // past the shell's delay
    EXPECT_TRUE(Named("SpentShell").empty());
    EXPECT_TRUE(Named("DirtImpact").empty());
}

TEST_F(WeaponsScriptTest, ShotIntoNothingSpendsABulletAndPlaysTheEffects) {
    AimAt({0, 60, 20});
    firing->Fire();
    EXPECT_EQ(gm->NumberOfBullets, 9);
    EXPECT_TRUE(weapon->MuzzleFlash->activeSelf());
    EXPECT_TRUE(weapon->HitPoints.empty());
    GameObject* sound = Only("OneShotSound");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->activeSelf());
    EXPECT_EQ(sound->GetComponent<AudioSource>()->clip, clip);
    // The extra quarter second lets the clip play out before its object is destroyed.
    EXPECT_FLOAT_EQ(sound->GetComponent<AutoDisablerOrDestroyer>()->DelayToCheck, clip->length + 0.25f);
    EXPECT_TRUE(sound->GetComponent<AutoDisablerOrDestroyer>()->IsToDestroy);

    Frames(8);  // 0.13 s
    EXPECT_TRUE(Named("SpentShell").empty()) << "the shell comes 0.15 s after the shot";
    EXPECT_FALSE(weapon->MuzzleFlash->activeSelf()) << "the flash hides itself";
    // Ten frames make about 0.167 s, just past the shell's 0.15 s delay, where eight made only
    // 0.133 s.
    Frames(2);
    GameObject* shell = Only("SpentShell");
    ASSERT_NE(shell, nullptr);
    Frames(3);
    const glm::vec3 out = weapon->ShellSpawnTransform->transform().forward();
    EXPECT_GT(glm::dot(shell->GetComponent<Rigidbody>()->velocity(), out), 2.0f) << "thrown out to the side";
    Frames(15);
    // By now 28 frames, about 0.47 s, have passed; less the 0.25 s margin, that covers a clip of
    // up to roughly 0.21 s.
    EXPECT_TRUE(Named("OneShotSound").empty()) << "the sound removes itself after its clip";
}

TEST_F(WeaponsScriptTest, SurfaceTagChoosesTheImpact) {
    struct Case {
        const char* tag;
        const char* impact;
    };
    // Untagged surfaces and tags without an impact of their own, such as Glass, fall back to dirt.
    const Case cases[] = {
        {"Metal", "MetalImpact"},       {"Dirt", "DirtImpact"},     {"Wood", "WoodImpact"},
        {"Concrete", "ConcreteImpact"}, {"Sand", "SandImpact"},     {"Snow", "SnowImpact"},
        {"Water", "WaterImpact"},       {"Untagged", "DirtImpact"}, {"Glass", "DirtImpact"}};
    int shots = 0;
    for (const Case& c : cases) {
        GameObject* wall = Block("Wall", {0, kEyeHeight, 20}, {4, 4, 0.5f}, c.tag);
        AimAt({0, kEyeHeight, 20});
        firing->Fire();
        ++shots;
        GameObject* impact = Only(c.impact);
        ASSERT_NE(impact, nullptr) << c.tag;
        EXPECT_EQ(impact->transform().parent(), nullptr) << c.tag;
        // The wall is 0.5 deep and centred on z 20, so its near face, where the impact belongs, is
        // at 19.75.
        EXPECT_NEAR(Vec::Distance(impact->transform().position(), {0, kEyeHeight, 19.75f}), 0.0f, 1e-3f)
            << c.tag;
        EXPECT_NEAR(glm::dot(impact->transform().forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-4f)
            << c.tag << ": faces out along the normal";
        EXPECT_EQ(gm->NumberOfBullets, 10 - shots) << c.tag;
        EXPECT_EQ(weapon->HitPoints.size(), static_cast<size_t>(shots)) << c.tag;
        Destroy(wall);
        // Dirt comes up three times in the table, so the old impact must be gone before Only can
        // find a single new one.
        Frames(90);  // 1.5 s: the impact removes itself
        EXPECT_TRUE(Named(c.impact).empty()) << c.tag;
    }
}

TEST_F(WeaponsScriptTest, TheMissionsLastTargetGoesSlowMotionOtherwiseDiesAtOnce) {
    struct Case {
        int enemiesLeft, trapsLeft;
        bool slowMotion;
    };
    // Slow motion needs exactly one enemy and no trapped civilian left: one enemy with one trap
    // still dies at once, as does the first of two enemies.
    for (const Case& c : {Case{1, 0, true}, Case{2, 0, false}, Case{1, 1, false}, Case{3, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.enemiesLeft << " enemies, " << c.trapsLeft << " traps");
        GameObject* figure = Spawn(EnemyPrefab(), {0, 0, 20});
        auto* enemy = figure->GetComponent<EnemyAi>();
        // The counts are set by hand after the spawn, so the rule sees the numbers from the table
        // whatever earlier cases left behind.
        gm->TotalEnemiesLeft = c.enemiesLeft;
        gm->TotalTrapCivisLeft = c.trapsLeft;
        gm->NumberOfBullets = 10;
        const size_t hitsBefore = weapon->HitPoints.size();
        AimAt(TorsoOf(figure));
        firing->Fire();
        EXPECT_TRUE(enemy->IsShooting || enemy->IsDead) << "the shot alerts its own target";
        if (c.slowMotion) {
            EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
            EXPECT_FALSE(enemy->IsDead) << "not until the bullet arrives";
            EXPECT_TRUE(enemy->IsShooting);
            // The bullet is not spent and the hit is not recorded at the moment of firing; in slow
            // motion both wait for the arrival, along with the kill.
            EXPECT_EQ(gm->NumberOfBullets, 10);
            EXPECT_EQ(weapon->HitPoints.size(), hitsBefore);
            GameObject* bulletObj = Only("SlowMoBullet");
            ASSERT_NE(bulletObj, nullptr);
            EXPECT_TRUE(bulletObj->activeSelf());
            auto* bullet = bulletObj->GetComponent<SlowMotionBullet>();
            int frames = 0;
            // The flight advances per frame, so it ends in a modest number of steps even though
            // game time hardly moves; the cap only guards against a bullet that does not arrive.
            while (!bullet->BulletReached && frames < 2000) {
                engine.Step();
                ++frames;
            }
            ASSERT_TRUE(bullet->BulletReached);
            EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        } else {
            EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
            EXPECT_TRUE(Named("SlowMoBullet").empty());
        }
        // From here both paths must agree: one death, one bullet spent, one hit recorded and one
        // splash of blood, whether at once or after the flight.
        EXPECT_TRUE(enemy->IsDead);
        EXPECT_EQ(gm->NumberOfBullets, 9);
        EXPECT_EQ(weapon->HitPoints.size(), hitsBefore + 1);
        ASSERT_EQ(Named("BloodImapct").size(), 1u);
        EXPECT_EQ(Named("BloodImapct")[0]->transform().root(), &figure->transform())
            << "blood rides on the body";
        EXPECT_EQ(Pools(), 1);
        // Frames(300) also clears the scene for the next case, whose counts of blood and pools
        // start from none.
        Frames(300);  // the body, the effects and the bullet are gone after 5 s
        EXPECT_TRUE(Named("SlowMoBullet").empty());
        EXPECT_TRUE(Named("CameraFollowPos").empty());
        EXPECT_TRUE(Named("BloodImapct").empty());
    }
}

TEST_F(WeaponsScriptTest, ShootingACivilianKillsItWithBlood) {
    GameObject* figure = Spawn(CivilianPrefab(), {0, 0, 20});
    auto* civi = figure->GetComponent<CiviAi>();
    AimAt(TorsoOf(figure));
    firing->Fire();
    EXPECT_TRUE(civi->IsDead);
    // Killing a civilian loses the mission on the spot, with no frame stepped after the shot.
    EXPECT_EQ(gm->gameplayState, GameplayState::Lose);
    EXPECT_EQ(gm->lastLoseType, LoseType::CiviKilled);
    ASSERT_EQ(Named("BloodImapct").size(), 1u);
    EXPECT_EQ(Named("BloodImapct")[0]->transform().parent()->gameObject()->name, "Torso");
    EXPECT_EQ(Pools(), 1);
    EXPECT_EQ(gm->NumberOfBullets, 9);
    ASSERT_EQ(weapon->HitPoints.size(), 1u);
}

struct TrapScene : ShotFixture {
    GameObject* trap = nullptr;
    TrapAi* captive = nullptr;
    void SetUp() override {
        // The base set-up has to come first, because spawning and the game manager used below
        // depend on it.
        ShotFixture::SetUp();
        trap = Spawn(TrapPrefab(), {0, 0, 20});
        captive = trap->GetComponent<TrapAi>();
        gm->TotalTrapCivisLeft = 1;
    }
    // Between the front bars, into the captive's chest.
    glm::vec3 Chest() const { return AimPointOf(*trap) + glm::vec3(0.15f, 0, 0); }
    // The lock is looked up by its path under the trap, and the result is used unchecked, so
    // renaming that part of the prefab breaks this helper.
    glm::vec3 Lock() const {
        return trap->transform().Find("Cage/Lock_0")->gameObject()->GetComponent<Collider>()->WorldCenter();
    }
};

TEST_F(TrapScene, ShootingTheLockFreesTheCaptiveWithTheLocksSurfaceImpact) {
    AimAt(Lock());
    firing->Fire();
    EXPECT_TRUE(captive->IsCheering);
    // The set-up counted one captive, so a count of zero shows that freeing it was registered.
    EXPECT_EQ(gm->TotalTrapCivisLeft, 0);
    EXPECT_EQ(Named("MetalImpact").size(), 1u) << "the lock is metal";
    EXPECT_TRUE(Named("BloodImapct").empty());
    EXPECT_EQ(gm->NumberOfBullets, 9);
    EXPECT_EQ(weapon->HitPoints.size(), 1u);
    EXPECT_EQ(gm->gameplayState, GameplayState::OnGoing);
}

TEST_F(TrapScene, ShootingTheHeldCaptiveKillsItWithBloodAndThenOnlyTheSurface) {
    AimAt(Chest());
    firing->Fire();
    EXPECT_TRUE(captive->IsDead);
    EXPECT_FALSE(captive->IsCheering);
    EXPECT_EQ(gm->gameplayState, GameplayState::Lose);
    EXPECT_EQ(Named("BloodImapct").size(), 1u);
    EXPECT_EQ(Pools(), 1);

    // The mission is already lost here, yet the weapon still fires and spends its bullet, which
    // takes the count from 9 to 8.
    AimAt(Chest());
    firing->Fire();
    EXPECT_EQ(Named("BloodImapct").size(), 1u) << "a dead captive does not bleed again";
    EXPECT_EQ(Named("DirtImpact").size(), 1u) << "its untagged body takes the dirt impact";
    EXPECT_EQ(weapon->HitPoints.size(), 2u);
    EXPECT_EQ(gm->NumberOfBullets, 8);
}

TEST_F(WeaponsScriptTest, ShootingABarrelBlowsItUpWithTheDirtImpact) {
    GameObject* barrel = Spawn(BarrelPrefab(), {0, 0, 20});
    auto* blast = barrel->GetComponent<ExplosiveScript>();
    auto* enemy = Spawn(EnemyPrefab(), {2, 0, 20})->GetComponent<EnemyAi>();
    AimAt(barrel->GetComponent<Collider>()->WorldCenter());
    firing->Fire();
    EXPECT_TRUE(blast->IsUsed);
    EXPECT_TRUE(enemy->IsDead) << "caught in the blast";
    // The impact is picked from the tag as it stands after the explosion, so the order of blast
    // and impact decides this result.
    EXPECT_EQ(Named("DirtImpact").size(), 1u) << "the barrel lost its metal tag as it blew";
    EXPECT_EQ(gm->NumberOfBullets, 9);
    EXPECT_EQ(weapon->HitPoints.size(), 1u);
}

TEST_F(WeaponsScriptTest, ImpactAlertsLivingFiguresInRangeOnly) {
    // The post's near face is at z 19.75, so the near figures stand about 3 m from the impact and
    // the far ones about 12 m.
    Block("Post", {0, kEyeHeight, 20}, {0.5f, 0.5f, 0.5f}, "Wood");
    auto* nearEnemy = Spawn(EnemyPrefab(), {3, 0, 20})->GetComponent<EnemyAi>();
    auto* farEnemy = Spawn(EnemyPrefab(), {12, 0, 20})->GetComponent<EnemyAi>();
    auto* deadEnemy = Spawn(EnemyPrefab(), {-3, 0, 20})->GetComponent<EnemyAi>();
    auto* nearCivi = Spawn(CivilianPrefab(), {0, 0, 23})->GetComponent<CiviAi>();
    auto* farCivi = Spawn(CivilianPrefab(), {-12, 0, 20})->GetComponent<CiviAi>();
    // The dead enemy starts with its flags the opposite way round from what is expected, so the
    // checks prove that the alert rewrote them.
    deadEnemy->IsDead = true;
    deadEnemy->IsShooting = true;
    deadEnemy->CanMove = false;
    // Living figures start free to move, so a false CanMove afterwards can only come from the
    // alert.
    for (auto* e : {nearEnemy, farEnemy}) e->CanMove = true;
    for (auto* c : {nearCivi, farCivi}) c->CanMove = true;

    AimAt({0, kEyeHeight, 20});
    firing->Fire();
    EXPECT_TRUE(nearEnemy->IsShooting);
    EXPECT_FALSE(nearEnemy->CanMove);
    EXPECT_FALSE(farEnemy->IsShooting);
    EXPECT_TRUE(farEnemy->CanMove);
    EXPECT_FALSE(deadEnemy->IsShooting) << "a dead enemy in range goes back to its rounds";
    EXPECT_TRUE(deadEnemy->CanMove);
    EXPECT_TRUE(nearCivi->IsScared);
    EXPECT_FALSE(nearCivi->CanMove);
    EXPECT_FALSE(farCivi->IsScared);
    EXPECT_TRUE(farCivi->CanMove);
}

TEST_F(WeaponsScriptTest, ScatterFollowsTwoDrawsAlongUpThenRight) {
    weapon->inaccuracy = 0.01f;
    Block("Wall", {0, kEyeHeight, 30}, {20, 20, 0.2f});
    AimAt({0, kEyeHeight, 30});
    for (int shot = 0; shot < 5; ++shot) {
        // Seeding, drawing and seeding again with the same number lets the test learn the two
        // values that the weapon will draw. This holds only while the weapon takes its scatter
        // before any other use of Random in Fire.
        Random::InitState(100 + static_cast<uint64_t>(shot));
        const float r1 = Random::Range(-0.01f, 0.01f);
        const float r2 = Random::Range(-0.01f, 0.01f);
        Random::InitState(100 + static_cast<uint64_t>(shot));
        firing->Fire();
        const glm::vec3 dir = glm::normalize(glm::vec3(r2, r1, 1.0f));  // forward +Z, up +Y, right +X
        // The wall is 0.2 thick, so its face is at z 29.9, and dividing by dir.z stretches the
        // unit direction to reach exactly that plane. A right draw of 0.01 therefore lands 0.299
        // to the side.
        const glm::vec3 want = glm::vec3(0, kEyeHeight, 0) + dir * (29.9f / dir.z);
        EXPECT_NEAR(Vec::Distance(weapon->HitPoints.back(), want), 0.0f, 1e-3f) << shot;
    }
}

TEST_F(WeaponsScriptTest, MarkersShowEveryHitPointOnlyWhileDrawn) {
    // The two marker colours differ from each other and from the black and green used below, so
    // each kind of shape can be counted apart.
    weapon->ShowColorIn = Color(0.1f, 0.2f, 0.3f, 1);
    weapon->ShowColorOut = Color(0.4f, 0.5f, 0.6f, 1);
    Block("Wall", {0, kEyeHeight, 20}, {10, 10, 0.5f});
    AimAt({0, kEyeHeight, 20});
    firing->Fire();
    AimAt({1, kEyeHeight, 20});
    firing->Fire();
    engine.Step();
    EXPECT_TRUE(DebugDraw::Get().Shapes().empty());

    DebugDraw::SetEnabled(true);
    engine.Step();
    const auto& shapes = DebugDraw::Get().Shapes();
    // A sphere's radius is read from the x of its second vector, with a small tolerance because
    // the inner one is a halved float.
    auto count = [&](DebugDraw::Kind kind, float radius, const Color& c) {
        int n = 0;
        for (const auto& s : shapes)
            if (s.kind == kind && std::abs(s.b.x - radius) < 1e-5f && s.color == c) ++n;
        return n;
    };
    EXPECT_EQ(count(DebugDraw::Kind::WireSphere, weapon->ShowSize, weapon->ShowColorOut), 2);
    EXPECT_EQ(count(DebugDraw::Kind::Sphere, weapon->ShowSize / 2, weapon->ShowColorIn), 2);
    // Two shots were fired, so each kind of marker is due twice, including the black sphere that
    // shows how far an impact alerts.
    EXPECT_EQ(count(DebugDraw::Kind::WireSphere, weapon->alertRange, Color::black()), 2);
    int rays = 0;
    for (const auto& s : shapes)
        if (s.kind == DebugDraw::Kind::Line && s.color == Color::green()) ++rays;
    EXPECT_EQ(rays, 2) << "each shot's ray, in green";
    // The switch is static, so it is turned off again to keep later tests from drawing.
    DebugDraw::SetEnabled(false);
}

}  // namespace
