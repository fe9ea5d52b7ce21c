/*
 * Steps a whole game from start-up to show that the controls hint is asked for exactly once, in
 * the frame that turns the input on.
 */
#include <gtest/gtest.h>

#include "platform/video/VideoSystem.h"
#include "player/InputControlManager.h"
#include "support/GameHarness.h"

using namespace ls;

namespace {

bool InputOn() {
    InputControlManager* input = InputControlManager::instance.get();
    return input && input->gameObject()->activeInHierarchy();
}

TEST(ControlsHintTest, AskedForOnceWhenTheMissionTurnsTheInputOn) {
    GameHarness game;
    const VideoSystem* video = game.engine.GetModule<VideoSystem>();
    ASSERT_NE(video, nullptr);
    int frames = 0;
    // The count is checked before every step, so a hint asked for too early fails at its frame;
    // 1200 frames bound the wait.
    while (!InputOn() && frames < 60 * 20) {
        ASSERT_EQ(video->ControlsHintsAsked(), 0) << "before the input is on, at frame " << frames;
        game.engine.Step();
        ++frames;
    }
    ASSERT_TRUE(InputOn());
    EXPECT_EQ(video->ControlsHintsAsked(), 1);
    EXPECT_GT(frames, 60 * 4) << "after the start screen";
    game.Run(5.0);
    EXPECT_EQ(video->ControlsHintsAsked(), 1);
}

}  // namespace
