/*
 * Collects the shipped levels that contain traps, then plays each of them in-process with twelve
 * seeds. A game is stepped until its input controls are active, then its traps are handled one
 * after another: aim, step so the detector sees the new view, check the dot, fire, wait and check
 * the captive. Traps of one level share a single game, so a later shot starts from the state the
 * earlier ones left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/civilians/TrapAi.h"
#include "actors/civilians/TrapHitBox.h"
#include "diagnostics/MissionBot.h"
#include "mission/content/GameContent.h"
#include "platform/core/Random.h"
#include "platform/input/TouchInput.h"
#include "platform/physics/Collider.h"
#include "player/ControllerManager.h"
#include "player/EnemyDetectionSystem.h"
#include "player/InputControlManager.h"
#include "support/GameHarness.h"

using namespace ls;

namespace {

// Every shipped level with a trap, played in-process with many seeds: the dot put on the centre of each
// release part from the zoomed camera, then the shot. The dot must show the part and the captive must go
// free every time, whatever the scatter drawn for that shot.
TEST(ReleasePartShot, ACentredShotFreesEveryShippedCaptive) {
    std::vector<int> levels;
    {
        // This harness is there for its loaded content; its scope ends before the first played
        // game is created.
        GameHarness probe(true, [] {});
        const ContentSet& c = LoadedContent();
        const size_t authored = c.missions.missions.size();
        for (size_t i = 0; i < authored + c.missions.repeating.size(); ++i) {
            // Past the authored list the index wraps through the repeating missions, shifted by
            // one. With 10 authored and 4 repeating, i = 10 to 13 picks entries 3, 0, 1 and 2, so
            // each is visited once. Levels count from 1, hence i + 1 below.
            const MissionDataSets& m = i < authored
                                           ? c.missions.missions[i]
                                           : c.missions.repeating[(i + 1) % c.missions.repeating.size()];
            const LayoutData& l = c.Map(m.LevelIs).layouts[static_cast<size_t>(m.LevelMissionNumberIs)];
            if (!l.traps.empty()) levels.push_back(static_cast<int>(i) + 1);
        }
    }
    ASSERT_FALSE(levels.empty());
    int shots = 0;
    for (int level : levels) {
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            // Seeded before the harness is built, so random draws made during start-up follow from
            // the seed too.
            Random::InitState(seed);
            GameHarness game(true, [level] { PlayerPrefs::SetInt("_Level", level); });
            // Gives start-up at most 1200 frames. The loop ends quietly at that limit, so the
            // assertion after it reports a game that never became playable.
            for (int f = 0; f < 1200 && !(InputControlManager::instance &&
                                          InputControlManager::instance->gameObject()->activeInHierarchy());
                 ++f)
                game.engine.Step();
            ASSERT_TRUE(InputControlManager::instance &&
                        InputControlManager::instance->gameObject()->activeInHierarchy());
            auto* dot = GameObject::Find("EnemyDetectionSystem")->GetComponent<EnemyDetectionSystem>();
            std::vector<TrapAi*> traps;
            for (GameObject* root : game.engine.RootObjects())
                if (auto* t = root->GetComponent<TrapAi>()) traps.push_back(t);
            ASSERT_FALSE(traps.empty());
            for (TrapAi* trap : traps) {
                // Takes an active release part of the trap; if there are several, the last one in
                // the list wins.
                GameObject* part = nullptr;
                for (auto& b : trap->myBodyPartsHitBoxs)
                    if (b && b->IsTrapReleseObject && b->gameObject()->activeInHierarchy())
                        part = b->gameObject();
                ASSERT_NE(part, nullptr);
                ASSERT_TRUE(MissionBot::AimDotAt(part->GetComponent<Collider>()->WorldCenter()))
                    << trap->gameObject()->name;
                // UnderDot is read after a frame has run with the new aim; before that it could
                // still describe the previous view.
                game.engine.Step();
                EXPECT_EQ(dot->UnderDot.get(), part)
                    << "the dot shows " << (dot->UnderDot ? dot->UnderDot->Path() : "nothing");
                EXPECT_EQ(dot->CurrentColor, dot->TrapColor);
                // The button is held for three frames and released for one, then 0.6 seconds pass
                // so the outcome can show in IsCheering.
                TouchInput::Get().FeedButton("Fire1", true);
                for (int f = 0; f < 3; ++f) game.engine.Step();
                TouchInput::Get().FeedButton("Fire1", false);
                game.engine.Step();
                game.engine.StepFor(0.6);
                ++shots;
                EXPECT_TRUE(trap->IsCheering) << trap->gameObject()->name << " is not freed";
                // Freeing a captive must not end the mission, which also lets the next trap be
                // shot in the same game.
                EXPECT_EQ(game.gm()->gameplayState, GameplayState::OnGoing);
            }
        }
    }
    // Guards against a content change that quietly empties the test: at 12 seeds, 60 shots need at
    // least five traps over all the levels.
    EXPECT_GE(shots, 60);
}

}  // namespace
