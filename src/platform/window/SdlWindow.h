#pragma once
#include <glm/glm.hpp>

#include "platform/window/WindowBackends.h"

struct SDL_Window;

namespace ls {

// The SDL window and its OpenGL ES 3.0 context. The screen the UI lays out on is the drawable size in
// pixels (larger than the window on high-DPI displays).
class SdlWindow {
public:
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void MakeCurrent();
    void Swap();
    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;
    // Tells the UI the screen's size; called after every resize.
    void UpdateScreen();
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    SDL_Window* handle() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace ls
