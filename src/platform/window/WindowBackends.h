#pragma once
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"

namespace ls {

class GlVideoSystem;

struct WindowOptions {
    int width = 1280, height = 720;  // window size in screen units
    bool fullscreen = false;
    std::string title = "Longshot";
    // When set, a PNG of the frame at `screenshotAt` seconds of unscaled game time is written and the game
    // quits.
    std::string screenshotFile;
    double screenshotAt = 1.0;
    bool frameCounter = true;  // the frame-rate corner (F3 toggles)
    bool controlsHint = true;  // the controls, shown once at start and faded out
};

// Opens the window and puts in the windowed backends: video (OpenGL ES 3 in an SDL2 window), the event
// pump (mouse, touch, gamepad and keys into the touch-input kit; clicks on UI buttons; resize; quit) and
// haptics (gamepad rumble, or a camera shake without a gamepad). Throws std::runtime_error when the
// window or its GL context cannot be made. Nothing of this runs unless it is called.
void InstallWindowBackends(Engine& engine, const WindowOptions& options);

// The user closed the window (the engine is told to quit as well).
bool WindowQuitRequested();

// Writes a PNG of the frame drawn once `gameTime` seconds of unscaled game time have passed; with
// `quitAfter` the game then quits. False when no window is installed.
bool RequestScreenshot(const std::filesystem::path& file, double gameTime, bool quitAfter);

// The installed window's video system, or null.
GlVideoSystem* WindowVideo();

// Called by the window's modules as the engine that holds them goes away.
void ForgetWindowBackends(const Engine* engine);

}  // namespace ls
