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
    bool frameCounter = false;  // the frame-rate corner, off until F3 toggles it
    bool controlsHint = true;   // the controls, shown once when the game first turns them on, then faded
};

// The window's modules are installed by ModuleInstaller::InstallWindow; these reach them on the running
// engine.

// The user closed the window (the engine is told to quit as well).
bool WindowQuitRequested();

// Writes a PNG of the frame drawn once `gameTime` seconds of unscaled game time have passed; with
// `quitAfter` the game then quits. False when no window is installed.
bool RequestScreenshot(const std::filesystem::path& file, double gameTime, bool quitAfter);

// The running engine's window video system, or null (headless, or no engine).
GlVideoSystem* WindowVideo();

}  // namespace ls
