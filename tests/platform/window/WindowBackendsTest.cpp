/*
 * Checks that a run without a window leaves SDL video alone and that the window calls answer
 * harmlessly when there is none.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/haptics/Haptics.h"
#include "platform/window/WindowBackends.h"

using namespace ls;

namespace {

TEST(WindowBackendsTest, HeadlessRunsTouchNoWindowNoDisplay) {
    HeadlessEngine engine;
    Haptics::Haptic(HapticType::MediumImpact);
    for (int i = 0; i < 3; ++i) engine.Step();
    // SDL_WasInit returns the mask of running subsystems, so 0 means video was not started.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(WindowVideo(), nullptr);
    EXPECT_FALSE(WindowQuitRequested());
    EXPECT_FALSE(RequestScreenshot("never.png", 1.0, true));
    EXPECT_STREQ(Haptics::Get().Backend().Name(), "null");
}

}  // namespace
