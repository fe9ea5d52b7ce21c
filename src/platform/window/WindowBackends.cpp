#include "platform/window/WindowBackends.h"

#include "platform/haptics/Haptics.h"
#include "platform/haptics/sdl/SdlHapticsBackend.h"
#include "platform/input/TouchInput.h"
#include "platform/video/gl/GlVideoSystem.h"
#include "platform/window/SdlWindow.h"
#include "platform/window/WindowInput.h"

namespace ls {

namespace {
// The modules of the window on the running engine; an engine made later has none until it installs its own.
struct Installed {
    Engine* engine = nullptr;
    GlVideoSystem* video = nullptr;
    WindowInput* input = nullptr;
};
Installed g_installed;

bool Live() {
    return g_installed.engine && Engine::TryGet() == g_installed.engine;
}

const char* kControls =
    "Hold the left mouse button to raise the scope, drag to aim, release to fire\n"
    "Right drag: aim  \u2022  Esc: pause  \u2022  F1: markers  \u2022  F3: fps  \u2022  F11: fullscreen  "
    "\u2022  "
    "F12: screenshot";
}  // namespace

void InstallWindowBackends(Engine& engine, const WindowOptions& options) {
    auto window = std::make_shared<SdlWindow>(options);
    TouchInput::Get();
    // The pump runs before the drawing at the end of a frame, so a resize is drawn at once.
    WindowInput* input = engine.AddModule(std::make_unique<WindowInput>(engine, window));
    auto video = std::make_unique<GlVideoSystem>(window);
    GlVideoSystem* raw = video.get();
    engine.AddModule<VideoSystem>(std::move(video));
    raw->SetFrameCounterVisible(options.frameCounter);
    if (options.controlsHint) raw->ShowHint(kControls, 7.0);
    if (!options.screenshotFile.empty())
        raw->RequestScreenshot(options.screenshotFile, options.screenshotAt, true);
    Haptics::Get().SetBackend(std::make_unique<SdlHapticsBackend>(MakeSdlRumbler()));
    g_installed = {&engine, raw, input};
}

bool WindowQuitRequested() {
    return Live() && g_installed.input->QuitRequested();
}

bool RequestScreenshot(const std::filesystem::path& file, double gameTime, bool quitAfter) {
    if (!Live()) return false;
    g_installed.video->RequestScreenshot(file, gameTime, quitAfter);
    return true;
}

GlVideoSystem* WindowVideo() {
    return Live() ? g_installed.video : nullptr;
}

void ForgetWindowBackends(const Engine* engine) {
    if (g_installed.engine == engine) g_installed = {};
}

}  // namespace ls
