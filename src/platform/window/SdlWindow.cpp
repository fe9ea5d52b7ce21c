/*
 * Opens the SDL window with an OpenGL ES 3.0 context and reports its size to the UI. The
 * constructor makes up to two attempts and throws when neither yields a context, so a constructed
 * object holds both handles until its destructor frees them. Sizes come in two units: window
 * coordinates and drawable pixels. UpdateScreen takes both to derive the DPI, and has to run again
 * after each size change for the UI to lay out on the current size.
 */
#include "platform/window/SdlWindow.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "platform/core/Debug.h"
#include "platform/ui/Screen.h"

namespace ls {

namespace {
// SDL reads these when it creates a window and context, so they have to be set before both.
void GlAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}
}  // namespace

SdlWindow::SdlWindow(const WindowOptions& o) : fullscreen_(o.fullscreen) {
    // Touches arrive as finger events only; the pointer code handles both itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keeps a fullscreen window on screen when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Stops at the first context obtained; the second round runs only when the first gave no
    // window or no context.
    for (int attempt = 0; attempt < 2 && !context_; ++attempt) {
        if (attempt == 1) {
            // Some X servers only give ES contexts through EGL.
            SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
            // Video is restarted after the hint is set, so that the second attempt begins with it
            // in force.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_InitSubSystem(SDL_INIT_VIDEO);
        }
        // Set within the loop, so that the attributes also hold for the window made after the
        // restart.
        GlAttributes();
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                   o.height, flags);
        if (!window_) continue;
        context_ = SDL_GL_CreateContext(window_);
        // A window without a context is of no use; destroying it leaves none open when video
        // restarts, and no handle behind if this was the last attempt.
        if (!context_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    if (!context_) {
        // The message is copied first because shutting SDL down may change it. The destructor does
        // not run for a constructor that throws, so the subsystems are released here.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        throw std::runtime_error("no OpenGL ES 3.0 window: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Frames are paced by the engine's clock, not by the display.
    SDL_GL_SetSwapInterval(0);
    // Gives the UI a valid size before the first resize event.
    UpdateScreen();
}

// Frees in reverse order of creation: the context, then its window, then the subsystems both rely
// on.
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

void SdlWindow::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}
void SdlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

// Size in pixels, at least 1 by 1, so that callers can divide by it or form ratios even if SDL
// reports zero.
glm::ivec2 SdlWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

// Size in the units of SDL's mouse positions. The lower bound of 1 matters because the DPI and
// pointer conversions divide by it.
glm::ivec2 SdlWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

void SdlWindow::UpdateScreen() {
    const glm::ivec2 d = DrawableSize();
    float ddpi = 96, hdpi = 96, vdpi = 96;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // Falls back to 96 when the display or its DPI is unknown. Of the three values only the
    // diagonal one is used: with 96 DPI, a window 1280 wide and a drawable 2560 wide, the UI gets
    // 96 * 2560 / 1280 = 192.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) != 0) ddpi = 96;
    const glm::ivec2 w = WindowSize();
    // The DPI the UI sees is that of drawable pixels.
    Screen::SetSize(d.x, d.y, ddpi * static_cast<float>(d.x) / static_cast<float>(w.x));
}

// The flag is flipped first because it selects the mode to ask for, and flipped back if SDL
// refuses, so that it keeps matching the window.
void SdlWindow::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning(std::string("fullscreen switch failed: ") + SDL_GetError());
        fullscreen_ = !fullscreen_;
    }
    // Runs after a refused switch too, where it just reports the current size again.
    UpdateScreen();
}

}  // namespace ls
