/*
 * Checks that the enemy and extras spawners turn lists of scene points into figures and report the
 * right totals to the mission state. The fixture gives the spawners small built-in figures instead
 * of full ones, and helpers make points, attach routes and find the spawned figures by name among
 * the root objects. Each test calls a spawner once and then compares the figures with the points
 * that produced them. Counts are read from the GameManager, which one test removes to show that
 * spawning does not depend on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/EnemySpawner.h"
#include "actors/ExtrasSpwaner.h"
#include "actors/MovePointsHolder.h"
#include "actors/civilians/CiviAi.h"
#include "actors/civilians/TrapAi.h"
#include "actors/enemies/EnemyAi.h"
#include "mission/GameManager.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"

using namespace ls;

namespace {

// A stand-in figure: a root named after its template with its behaviour and four looks, so the spawners'
// choices show.
Prefab Figure(const std::string& name) {
    // The name is captured by value because the builder runs later, when a figure is spawned, and
    // by then the string passed in may be gone.
    return Prefab{name, [name] {
                      GameObject* root = GameObject::Create(name);
                      // The name alone decides which behaviour is attached. A "Barrel" matches
                      // none of these and gets only the looks.
                      if (name == "Enemy" || name == "Boss") root->AddComponent<EnemyAi>();
                      if (name == "Civilian") root->AddComponent<CiviAi>();
                      if (name == "Trap") root->AddComponent<TrapAi>();
                      auto* looks = root->AddComponent<CharacterPresetSelectionScript>();
                      for (int i = 0; i < 4; ++i) {
                          CharacterPresetInfo p;
                          // Each preset owns one child object, so valid look indices run from 0 to
                          // 3 and the boss preset 2 used below is in range.
                          p.ItemsInPreset.emplace_back(
                              GameObject::Create("Look" + std::to_string(i), &root->transform()));
                          looks->AllPresets.push_back(p);
                      }
                      return root;
                  }};
}

struct SpawnerTest : ::testing::Test {
    HeadlessEngine engine;
    GameManager* gm = nullptr;
    EnemySpawner* enemies = nullptr;
    ExtrasSpwaner* extras = nullptr;

    // Both spawners are created here, ahead of anything a test adds, so they are the ones that
    // hold the static instances.
    void SetUp() override {
        gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        enemies = GameObject::Create("EnemySpawner")->AddComponent<EnemySpawner>();
        enemies->EnemiesPrefab = Figure("Enemy");
        enemies->BossPrefab = Figure("Boss");
        extras = GameObject::Create("ExtrasSpawner")->AddComponent<ExtrasSpwaner>();
        extras->CivisPrefab = Figure("Civilian");
        extras->BarrelsPrefab = Figure("Barrel");
        extras->TrapsPrefab = Figure("Trap");
    }

    std::vector<Ref<GameObject>> Points(const std::string& prefix, int n) {
        std::vector<Ref<GameObject>> out;
        for (int i = 0; i < n; ++i) {
            GameObject* p = GameObject::Create(prefix + std::to_string(i));
            // Every point differs in place and heading: point 2 stands at x = 6 with a yaw of 60.
            // A figure put on the wrong point, or given the wrong rotation, therefore shows up.
            p->transform().SetPosition({static_cast<float>(i) * 3.0f, 0.5f, 40.0f});
            p->transform().SetRotation(Quat::Euler(0, 30.0f * static_cast<float>(i), 0));
            out.emplace_back(p);
        }
        return out;
    }
    // Spawned figures are numbered: Enemy1, Enemy2, ... (the boss is "Boss").
    std::vector<GameObject*> Named(const std::string& name) const {
        std::vector<GameObject*> out;
        for (GameObject* g : engine.RootObjects()) {
            // An unnumbered match, such as the boss, is taken as it is.
            if (g->name == name) {
                out.push_back(g);
                continue;
            }
            // Skips names that do not begin with the wanted one, so only those with something
            // after it go on to the number check.
            if (g->name.rfind(name, 0) != 0 || g->name.size() == name.size()) continue;
            // The rest of the name must be the next number in sequence: with two found, only
            // "Enemy3" fits. This keeps out "EnemySpawner" and "EnemyPoint0", which share the
            // prefix, and it relies on the roots being listed in spawn order.
            if (g->name.substr(name.size()) == std::to_string(out.size() + 1)) out.push_back(g);
        }
        return out;
    }
    // Gives a spawn point a two-point route.
    std::vector<Ref<GameObject>> Route(GameObject* point) {
        auto* holder = point->AddComponent<MovePointsHolder>();
        // The points are returned as well, so a test can check that a figure received these very
        // objects.
        holder->MovePoints = Points("RoutePoint", 2);
        return holder->MovePoints;
    }
};

TEST_F(SpawnerTest, RegistersTheFirstOfEachKindOnly) {
    EXPECT_EQ(EnemySpawner::instance.get(), enemies);
    EXPECT_EQ(ExtrasSpwaner::instance.get(), extras);
    auto* second = GameObject::Create("Second")->AddComponent<EnemySpawner>();
    EXPECT_EQ(EnemySpawner::instance.get(), enemies);
    // The later spawner is not registered, but it is not destroyed either.
    EXPECT_TRUE(second->IsAlive());
}

TEST_F(SpawnerTest, FivePointsAndABossMakeSixEnemies) {
    auto points = Points("EnemyPoint", 5);
    GameObject* bossPoint = GameObject::Create("BossPoint");
    bossPoint->transform().SetPosition({1, 2, 60});
    enemies->SpwanEnemiesAndBoss(points, bossPoint, 2, "boss_commander");

    // Five points plus the boss: the boss counts as an enemy that has to be beaten.
    EXPECT_EQ(gm->TotalEnemiesLeft, 6);
    EXPECT_TRUE(gm->HasBoss);
    EXPECT_EQ(enemies->BossPresetToUse, 2);
    EXPECT_EQ(enemies->EnemiesSpwanPoints.size(), 5u);
    EXPECT_EQ(enemies->BossSpwanPoint.get(), bossPoint);

    auto spawned = Named("Enemy");
    ASSERT_EQ(spawned.size(), 5u);
    for (size_t i = 0; i < spawned.size(); ++i) {
        EXPECT_EQ(spawned[i]->transform().position(), points[i]->transform().position());
        EXPECT_LT(Quat::Angle(spawned[i]->transform().rotation(), points[i]->transform().rotation()), 0.01f);
        // Figures stand at the root of the scene and are not attached to their points; the name
        // search above also depends on this.
        EXPECT_EQ(spawned[i]->transform().parent(), nullptr);
    }
    auto bosses = Named("Boss");
    ASSERT_EQ(bosses.size(), 1u);
    EXPECT_EQ(bosses[0]->transform().position(), glm::vec3(1, 2, 60));
    EXPECT_EQ(bosses[0]->GetComponent<CharacterPresetSelectionScript>()->PresetInUseIndex, 2);
    const EnemyAi* boss = bosses[0]->GetComponent<EnemyAi>();
    EXPECT_TRUE(boss->IsBoss);
    EXPECT_EQ(boss->BossPresetToUse, 2);
    for (GameObject* e : spawned) EXPECT_FALSE(e->GetComponent<EnemyAi>()->IsBoss);
    engine.Step();  // the figures' own set-up keeps those looks
    EXPECT_EQ(bosses[0]->GetComponent<CharacterPresetSelectionScript>()->PresetInUseIndex, 2);
}

TEST_F(SpawnerTest, NoPointsAndNoBossCountZero) {
    // A stale value, so that the zero below proves the count was written and not just left alone.
    gm->TotalEnemiesLeft = 9;
    enemies->SpwanEnemiesAndBoss({}, nullptr, 1, "boss");
    EXPECT_EQ(gm->TotalEnemiesLeft, 0);
    EXPECT_FALSE(gm->HasBoss);
    EXPECT_EQ(enemies->BossPresetToUse, -1);  // only a boss point records the preset
    EXPECT_TRUE(Named("Enemy").empty());
    EXPECT_TRUE(Named("Boss").empty());
}

TEST_F(SpawnerTest, APointWithARouteHandsItToItsFigure) {
    auto points = Points("EnemyPoint", 2);
    // Only the second point carries a route, so the first figure shows the default: a MoveIndex of
    // -1 means there is nothing to walk.
    auto route = Route(points[1].get());
    enemies->SpwanEnemiesAndBoss(points, nullptr, 0, "");
    auto spawned = Named("Enemy");
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawned[0]->GetComponent<EnemyAi>()->MoveIndex, -1);
    const EnemyAi* walk = spawned[1]->GetComponent<EnemyAi>();
    EXPECT_EQ(walk->MoveIndex, 0);
    EXPECT_TRUE(walk->CanMove);
    ASSERT_EQ(walk->MovePoints.size(), 2u);
    // Compares object identity, not positions: the figure must follow the route points themselves.
    EXPECT_EQ(walk->MovePoints[0].get(), route[0].get());
    EXPECT_EQ(walk->MovePoints[1].get(), route[1].get());
}

TEST_F(SpawnerTest, ExtrasSpawnEveryKindAndCountTheTraps) {
    auto civis = Points("CiviPoint", 2);
    auto barrels = Points("BarrelPoint", 4);
    auto traps = Points("TrapPoint", 3);
    auto civiRoute = Route(civis[0].get());
    Route(traps[1].get());  // a captive never walks, whatever its point carries
    extras->SpawnExtras(civis, barrels, traps);

    // Only the traps enter this total; the two civilians and four barrels do not.
    EXPECT_EQ(gm->TotalTrapCivisLeft, 3);
    EXPECT_EQ(Named("Civilian").size(), 2u);
    EXPECT_EQ(Named("Barrel").size(), 4u);
    auto trapped = Named("Trap");
    ASSERT_EQ(trapped.size(), 3u);
    const CiviAi* walk = Named("Civilian")[0]->GetComponent<CiviAi>();
    EXPECT_EQ(walk->MoveIndex, 0);
    ASSERT_EQ(walk->MovePoints.size(), 2u);
    EXPECT_EQ(walk->MovePoints[1].get(), civiRoute[1].get());
    EXPECT_EQ(Named("Civilian")[1]->GetComponent<CiviAi>()->MoveIndex, -1);
    gm->SetEnabled(false);  // no start of play: only the figures run
    // Two seconds give a captive time to set off if it had taken the route on its point. Comparing
    // positions catches that for the second trap.
    engine.StepFor(2.0);
    for (size_t i = 0; i < trapped.size(); ++i)
        EXPECT_EQ(trapped[i]->transform().position(), traps[i]->transform().position());
    EXPECT_EQ(extras->TrapsSpwanPoints.size(), 3u);
    EXPECT_EQ(extras->BarrelsSpwanPoints.size(), 4u);
    EXPECT_EQ(Named("Barrel")[2]->transform().position(), barrels[2]->transform().position());
}

TEST_F(SpawnerTest, NoTrapsCountZero) {
    gm->TotalTrapCivisLeft = 5;
    extras->SpawnExtras(Points("CiviPoint", 1), {}, {});
    EXPECT_EQ(gm->TotalTrapCivisLeft, 0);
}

TEST_F(SpawnerTest, APointGoneFromTheSceneIsNotCounted) {
    auto points = Points("EnemyPoint", 3);
    auto traps = Points("TrapPoint", 2);
    Destroy(points[1].get());
    Destroy(traps[0].get());
    // The step lets the destruction go through. The lists still hold three and two entries, but
    // one in each now refers to nothing, so the expected counts are 2 and 1.
    engine.Step();
    enemies->SpwanEnemiesAndBoss(points, nullptr, 0, "");
    extras->SpawnExtras({}, {}, traps);
    EXPECT_EQ(gm->TotalEnemiesLeft, 2);
    EXPECT_EQ(gm->TotalTrapCivisLeft, 1);
}

TEST_F(SpawnerTest, WithoutAMissionStateTheSpawnersStillSpawn) {
    Destroy(gm->gameObject());
    engine.Step();
    // Asserted because the rest means nothing unless the instance is really cleared; the spawners
    // then have nowhere to report their counts and must still create every figure.
    ASSERT_FALSE(GameManager::instance);
    enemies->SpwanEnemiesAndBoss(Points("EnemyPoint", 2), GameObject::Create("BossPoint"), 1, "b");
    extras->SpawnExtras({}, {}, Points("TrapPoint", 1));
    EXPECT_EQ(Named("Enemy").size(), 2u);
    EXPECT_EQ(Named("Boss").size(), 1u);
    EXPECT_EQ(Named("Trap").size(), 1u);
}

}  // namespace
