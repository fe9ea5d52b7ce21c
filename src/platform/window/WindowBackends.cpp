/*
 * Looks the window's modules up on the running engine at each call, so without an engine or the
 * module the answer is false or null.
 */
#include "platform/window/WindowBackends.h"

#include "platform/video/gl/GlVideoSystem.h"
#include "platform/window/WindowInput.h"

namespace ls {

bool WindowQuitRequested() {
    Engine* engine = Engine::TryGet();
    WindowInput* input = engine ? engine->GetModule<WindowInput>() : nullptr;
    return input && input->QuitRequested();
}

bool RequestScreenshot(const std::filesystem::path& file, double gameTime, bool quitAfter) {
    GlVideoSystem* video = WindowVideo();
    if (!video) return false;
    video->RequestScreenshot(file, gameTime, quitAfter);
    return true;
}

// The cast also gives null for a video system of another kind.
GlVideoSystem* WindowVideo() {
    Engine* engine = Engine::TryGet();
    return engine ? dynamic_cast<GlVideoSystem*>(engine->GetModule<VideoSystem>()) : nullptr;
}

}  // namespace ls
