#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/window/MenuNavigator.h"
#include "platform/window/PointerRouter.h"

namespace ls {

class GlVideoSystem;
class SdlWindow;

// The window's event pump, once a frame: pointer, touch, gamepad and keys into the touch-input kit
// (through PointerRouter), resize, fullscreen, quit, and the keys of the desktop build:
// Escape pauses or resumes, F1 markers, F3 frame rate, F8 the ad test panel, F9 saves the recording,
// F11 / Alt+Enter fullscreen, F12 screenshot. While no fire control is on screen (menus, pause and end
// screens) the arrow keys, the D-pad and the left stick move a focus over the buttons (MenuNavigator), Enter,
// Space and A press, Escape and B go back.
class WindowInput : public EngineModule {
public:
    WindowInput(Engine& engine, std::shared_ptr<SdlWindow> window);
    ~WindowInput() override;

    void OnFrameEnd() override;
    void Pump();
    bool QuitRequested() const { return quit_; }
    PointerRouter& Router() { return router_; }
    MenuNavigator& Navigator() { return navigator_; }
    // F9: what saves the recording of the run so far.
    void SetSaveRecording(std::function<void()> save) { saveRecording_ = std::move(save); }

    // Clicks the button on the first active object with this name; false when there is none to click.
    // F8: set by the game to open its ad test scene.
    static inline std::function<void()> DiagnosticsKey;
    static bool ClickNamedButton(const Engine& engine, std::string_view name);
    // Escape: resume when the pause screen is up, otherwise pause the mission if it can be paused.
    static bool PauseOrResume(const Engine& engine);
    // Where F12 writes: persistentDataPath/screenshots/longshot-<time>.png.
    static std::filesystem::path NextScreenshotFile();

private:
    glm::vec2 ToScreen(float windowX, float windowY) const;
    glm::vec2 ToScreenDelta(float dx, float dy) const;
    void OpenController(int deviceIndex);
    // True when the menus own the keys and the pad's buttons: no fire control is shown.
    bool Navigating() const;
    void NavigateBack();

    Engine& engine_;
    std::shared_ptr<SdlWindow> window_;
    PointerRouter router_;
    MenuNavigator navigator_;
    float stickRepeat_ = 0;             // real seconds until a held left stick moves the focus again
    std::map<int, void*> controllers_;  // by joystick instance id
    uint64_t lastCounter_ = 0;
    bool quit_ = false;
    std::function<void()> saveRecording_;
};

}  // namespace ls
