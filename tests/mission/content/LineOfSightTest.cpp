/*
 * Loads each layout of the two maps in a headless engine, spawns its figures and casts one ray per
 * target through the physics world. The ray starts at the aiming camera for the player's post and
 * must strike the intended target first. Scene load, engine steps, spawning and the physics sync
 * have to come in that order, since each needs what the one before created. The targets found are
 * counted against the layout's spawn points, so a figure that never appeared also fails.
 */
#include <gtest/gtest.h>

#include "actors/EnemySpawner.h"
#include "actors/ExtrasSpwaner.h"
#include "actors/GameLayers.h"
#include "mission/LevelDataHandler.h"
#include "mission/LevelDataSet.h"
#include "mission/content/GameContent.h"
#include "mission/content/LayoutSight.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

using namespace ls;

namespace {

// Each shipped layout with its real figures spawned: a shot from the aiming camera at an enemy's torso (or
// a trap's lock) strikes that enemy (or that lock) before anything else.
struct LineOfSightTest : ::testing::Test {
    HeadlessEngine engine;
    void SetUp() override {
        Application::SetContentPath(LONGSHOT_CONTENT_DIR);
        InstallContent(engine);
        // Stands in for the controller scene with nothing but the spawners, which are all these
        // checks need from it.
        engine.RegisterScene(2, "Controller", [] { BuildSpawners(); });
    }
    // CheckMap turns testing mode on, and a failed assertion leaves it early, so it is switched
    // off here for the tests that follow.
    void TearDown() override { SetTestingMode(false, 0); }

    // Hit boxes sit below the figure's top object, so a hit is traced up to its root before it is
    // compared. No collider gives null.
    static GameObject* Root(Collider* c) {
        return c ? c->gameObject()->transform().root()->gameObject() : nullptr;
    }
    static std::string Name(Collider* c) { return c ? c->gameObject()->Path() : "nothing"; }

    // A failed ASSERT returns from this method and skips the map's remaining layouts, whereas a
    // failed EXPECT lets the loop go on.
    void CheckMap(int scene, size_t layouts) {
        for (size_t i = 0; i < layouts; ++i) {
            SCOPED_TRACE("scene " + std::to_string(scene) + " layout " + std::to_string(i));
            // Selects the layout by index, and must come before the scene load that shows it.
            SetTestingMode(true, static_cast<int>(i));
            engine.LoadScene(scene);
            engine.Step();  // the map; its handler shows the layout and adds the controller stand-in
            engine.Step();  // the spawners
            ASSERT_TRUE(EnemySpawner::instance);
            LevelDataSet* set = LevelDataHandler::instance->GetCurrentMissionData();
            ASSERT_NE(set, nullptr);
            EnemySpawner::instance->SpwanEnemiesAndBoss(set->EnemySpwanPoints, set->BossSpwanPoints,
                                                        set->BossPresetToUse, set->BossSpirte);
            ExtrasSpwaner::instance->SpawnExtras(set->CivilianSpwanPoints, set->BarrelSpwanPoints,
                                                 set->TrapSpwanPoints);
            // No engine step follows the spawning, so the new positions are handed to physics
            // here; otherwise the rays could test stale ones.
            Physics::SyncTransforms();
            const Transform& postT = set->PlayerStartPosition->transform();
            const LayoutPoint post{postT.position(), postT.eulerAngles().y};

            int enemies = 0, locks = 0;
            for (GameObject* root : engine.RootObjects()) {
                // Spawned figures are numbered: Enemy1, Trap1, ...
                auto numbered = [&](const std::string& kind) {
                    // Accepts "Enemy12", but not "Enemy" alone, which has no number, nor
                    // "EnemySpawner", whose tail is not all digits.
                    const std::string& n = root->name;
                    return n.size() > kind.size() && n.rfind(kind, 0) == 0 &&
                           n.find_first_not_of("0123456789", kind.size()) == std::string::npos;
                };
                const bool enemy = numbered("Enemy") || root->name == "Boss";
                if (!enemy && !numbered("Trap")) continue;
                Transform* aim =
                    enemy ? root->transform().Find("Torso") : root->transform().Find("Cage/Lock_0");
                ASSERT_NE(aim, nullptr);
                // From the zoomed camera, where the shot really starts.
                const glm::vec3 eye = LayoutSight::AimCamera(post, aim->position());
                const glm::vec3 dir = aim->position() - eye;
                RaycastHit hit;
                // The ray runs 5 m past the aim point, so a target 40 m away gets 45 m and a
                // collider slightly behind that point is still reached.
                const bool struck = Physics::Raycast(eye, glm::normalize(dir), hit, glm::length(dir) + 5.0f,
                                                     GameLayers::ShotMask);
                ASSERT_TRUE(struck) << root->name << " at " << aim->position().x << ", " << aim->position().z;
                if (enemy) {
                    // Any part of the right enemy will do, such as an arm in front of the torso. A
                    // lock below must be hit itself, as striking its own cage would be a failure.
                    EXPECT_EQ(Root(hit.collider), root)
                        << "the shot at " << root->name << " struck " << Name(hit.collider);
                    EXPECT_EQ(hit.collider->gameObject()->layer, GameLayers::EnemyHitBox);
                    ++enemies;
                } else {
                    EXPECT_EQ(hit.collider->gameObject(), aim->gameObject())
                        << "the shot at a lock struck " << Name(hit.collider);
                    ++locks;
                }
            }
            // Without the counts a layout with no figures would pass unchecked. Three enemy points
            // and a boss point make four.
            EXPECT_EQ(enemies,
                      static_cast<int>(set->EnemySpwanPoints.size()) + (set->BossSpwanPoints ? 1 : 0));
            EXPECT_EQ(locks, static_cast<int>(set->TrapSpwanPoints.size()));
        }
    }
};

TEST_F(LineOfSightTest, RiverEnemiesAreInSight) {
    // The number comes from the loaded content, so a layout added to the map is covered without a
    // change here.
    CheckMap(3, LoadedContent().river.layouts.size());
}
TEST_F(LineOfSightTest, TownEnemiesAreInSight) {
    CheckMap(4, LoadedContent().town.layouts.size());
}

}  // namespace
