/*
 * Drains SDL's event queue at the end of each frame and hands the input on. Pump first handles the
 * queued events: presses and motion go to the router, menu steps to the navigator, and hotkeys act
 * at once. It then samples the held sticks, trigger and keys, and closes the router's frame with
 * EndFrame. Whether arrows, Space and pad buttons drive the menus or the game is decided by
 * Navigating, which is asked afresh because an event may change the scene. Positions are converted
 * from SDL's y-down coordinates to drawable pixels with y up before the router sees them.
 */
#include "platform/window/WindowInput.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <functional>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/replay/InputActions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/video/gl/GlVideoSystem.h"
#include "platform/window/SdlWindow.h"
#include "platform/window/WindowBackends.h"

namespace ls {

namespace {
// Searches depth first, the object itself before its children. An inactive object ends the search
// of its whole subtree, so a button under a hidden panel is not found. The object passed in must
// not be null.
GameObject* FindActiveByName(GameObject* go, std::string_view name) {
    if (!go->activeSelf()) return nullptr;
    if (go->name == name) return go;
    for (Transform* ch : go->transform().children())
        if (GameObject* g = FindActiveByName(ch->gameObject(), name)) return g;
    return nullptr;
}
}  // namespace

// The window has to exist already, since its constructor starts the SDL game controller subsystem
// that the scan below uses.
WindowInput::WindowInput(Engine& engine, std::shared_ptr<SdlWindow> window)
    : engine_(engine), window_(std::move(window)), router_(TouchInput::Get(), engine), navigator_(engine) {
    // Gives the first Pump a starting point, so its time step counts from here and not from zero.
    lastCounter_ = SDL_GetPerformanceCounter();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

// Runs before the members are destroyed, so this object's share of the window still keeps SDL's
// controller subsystem up while the pads are closed.
WindowInput::~WindowInput() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

// Takes a device index, which is only good for opening. Joysticks that SDL has no controller
// mapping for are passed over.
void WindowInput::OpenController(int index) {
    if (!SDL_IsGameController(index)) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(index)) {
        // The instance id stays with the device while it is connected, whereas indices shift as
        // others come and go. Removal events carry this id, hence its use as the key.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (!controllers_.count(id)) {
            controllers_[id] = c;
            // SDL may have no name for the pad, and a null pointer cannot be appended to a string.
            Debug::Log(std::string("Gamepad connected: ") +
                       (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
        }
    }
}

// Takes the first active match under each root. If that object has no button, or one that is not
// interactable, the search goes on with the next root, not with further matches under the same
// one.
bool WindowInput::ClickNamedButton(const Engine& engine, std::string_view name) {
    for (GameObject* root : engine.RootObjects())
        if (GameObject* g = FindActiveByName(root, name))
            if (auto* b = g->GetComponent<Button>(); b && b->IsInteractable()) return b->ClickAsInput();
    return false;
}

// Resume is tried first, and a successful click there ends the expression, so one key press cannot
// resume and pause again.
bool WindowInput::PauseOrResume(const Engine& engine) {
    return ClickNamedButton(engine, "ResumeBtn") || ClickNamedButton(engine, "PauseBtn");
}

// Only the answer matters here; the rectangle is discarded.
bool WindowInput::Navigating() const {
    Rect area;
    return !router_.SceneFireArea(area);
}

// The pause or resume button is the fallback for when the navigator reports that it had nothing to
// go back from.
void WindowInput::NavigateBack() {
    if (!navigator_.Back()) PauseOrResume(engine_);
}

std::filesystem::path WindowInput::NextScreenshotFile() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char name[64];
    std::strftime(name, sizeof name, "longshot-%Y%m%d-%H%M%S", &tm);
    // The milliseconds within the current second, from 0 to 999, tell apart shots taken in the
    // same second.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count() %
                    1000;
    return Application::persistentDataPath() / "screenshots" /
           (std::string(name) + "-" + std::to_string(ms) + ".png");
}

// Scales window coordinates to pixels and flips y. With a 1280x720 window and a 2560x1440
// drawable, (100, 20) becomes (200, (720 - 20) * 2) = (200, 1400).
glm::vec2 WindowInput::ToScreen(float x, float y) const {
    const glm::vec2 w = window_->WindowSize(), d = window_->DrawableSize();
    return {x * d.x / w.x, (w.y - y) * d.y / w.y};
}

// A movement has no origin, so y only changes sign: at the same sizes (5, 3) becomes (10, -6).
glm::vec2 WindowInput::ToScreenDelta(float dx, float dy) const {
    const glm::vec2 w = window_->WindowSize(), d = window_->DrawableSize();
    return {dx * d.x / w.x, -dy * d.y / w.y};
}

void WindowInput::OnFrameEnd() {
    Pump();
}

void WindowInput::Pump() {
    const uint64_t now = SDL_GetPerformanceCounter();
    // Real seconds since the last call, at most 0.1. After a stall of two seconds the held stick
    // and keys count for 0.1 s, not for the whole gap.
    const float dt = std::min(0.1f, static_cast<float>(static_cast<double>(now - lastCounter_) /
                                                       static_cast<double>(SDL_GetPerformanceFrequency())));
    lastCounter_ = now;
    // May be null; the frame-rate and screenshot keys and the touch area below check for it.
    GlVideoSystem* video = WindowVideo();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Stays set from here on; WindowQuitRequested reports it.
                quit_ = true;
                engine_.Quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    // Has to come before the notification, which reads the new width, height and
                    // DPI back from Screen.
                    window_->UpdateScreen();
                    InputActions::Notify("screen", std::to_string(Screen::width()) + " " +
                                                       std::to_string(Screen::height()) + " " +
                                                       InputActions::Number(Screen::dpi()));
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // On the desktop, the window regaining focus is the app's return to the foreground.
                    const bool gained = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    InputActions::Notify("foreground", gained ? "1" : "0");
                    Application::NotifyForeground(gained);
                } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                    router_.MouseLeft();
                }
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode k = e.key.keysym.sym;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                // A key the menu uses leaves the switch here, so it does not reach the hotkeys
                // below. Enter with Alt held is let through, as it switches fullscreen.
                if (Navigating()) {
                    // Held arrows repeat, as in any menu.
                    if (k == SDLK_UP || k == SDLK_DOWN || k == SDLK_LEFT || k == SDLK_RIGHT) {
                        navigator_.Move({k == SDLK_RIGHT  ? 1.0f
                                         : k == SDLK_LEFT ? -1.0f
                                                          : 0.0f,
                                         k == SDLK_UP     ? 1.0f
                                         : k == SDLK_DOWN ? -1.0f
                                                          : 0.0f});
                        break;
                    }
                    if (!e.key.repeat &&
                        (k == SDLK_SPACE || k == SDLK_KP_ENTER || (k == SDLK_RETURN && !alt))) {
                        navigator_.Activate();
                        break;
                    }
                }
                // From here on a key acts once per press; otherwise holding F11 would keep
                // switching the mode back and forth.
                if (e.key.repeat) break;
                if (k == SDLK_ESCAPE) {
                    if (Navigating())
                        NavigateBack();
                    else
                        PauseOrResume(engine_);
                } else if (k == SDLK_F1) {
                    // Notifies the state about to be set: "0" when markers are on now, "1" when
                    // they are off.
                    InputActions::Notify("markers", DebugDraw::Enabled() ? "0" : "1");
                    DebugDraw::SetEnabled(!DebugDraw::Enabled());
                } else if (k == SDLK_F3) {
                    if (video) video->SetFrameCounterVisible(!video->FrameCounterVisible());
                } else if (k == SDLK_F8) {
                    // Empty until the game sets it; without it the key does nothing and no action
                    // is notified.
                    if (DiagnosticsKey) {
                        InputActions::Notify("ad-test", "");
                        DiagnosticsKey();
                    }
                } else if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                    window_->ToggleFullscreen();
                } else if (k == SDLK_F9) {
                    if (saveRecording_) saveRecording_();
                } else if (k == SDLK_F12) {
                    if (video) video->SaveScreenshot(NextScreenshotFile());
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Mouse events that SDL makes from touches are dropped, since the finger events
                // below already bring the same touch to the router.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // Buttons other than left and right, side buttons included, count as the middle
                // one.
                PointerRouter::MouseButton b =
                    e.button.button == SDL_BUTTON_LEFT    ? PointerRouter::MouseButton::Left
                    : e.button.button == SDL_BUTTON_RIGHT ? PointerRouter::MouseButton::Right
                                                          : PointerRouter::MouseButton::Middle;
                const glm::vec2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    router_.MouseDown(b, p);
                else
                    router_.MouseUp(b, p);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                router_.MouseMove(
                    ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                    ToScreenDelta(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)));
                break;
            case SDL_MOUSEWHEEL: {
                // The position is that of the mouse now, not one stored with the event. The
                // fractional wheel amount is preferred, with whole notches used when it is zero.
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                router_.Wheel(ToScreen(static_cast<float>(mx), static_cast<float>(my)),
                              e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const glm::vec2 d = window_->DrawableSize();
                // Finger positions are fractions of the window with y down, so they scale straight
                // to pixels: y = 0.25 on a drawable 720 high gives 0.75 * 720 = 540.
                const glm::vec2 p{e.tfinger.x * d.x, (1.0f - e.tfinger.y) * d.y};
                const int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN)
                    router_.FingerDown(id, p);
                else if (e.type == SDL_FINGERUP)
                    router_.FingerUp(id, p);
                else
                    router_.FingerMove(id, p, {e.tfinger.dx * d.x, -e.tfinger.dy * d.y});
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // For an added device this field is a device index; for a removed one, below, it
                // is the instance id.
                OpenController(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // A device that was never opened, such as a joystick without a mapping, is not in
                // the map and is ignored.
                if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                    controllers_.erase(it);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN: {
                const auto b = e.cbutton.button;
                // Start works in play and in menus alike; the other buttons act only while the
                // menus own the input.
                if (b == SDL_CONTROLLER_BUTTON_START) {
                    PauseOrResume(engine_);
                } else if (Navigating()) {
                    if (b == SDL_CONTROLLER_BUTTON_DPAD_UP) navigator_.Move({0, 1});
                    if (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN) navigator_.Move({0, -1});
                    if (b == SDL_CONTROLLER_BUTTON_DPAD_LEFT) navigator_.Move({-1, 0});
                    if (b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) navigator_.Move({1, 0});
                    if (b == SDL_CONTROLLER_BUTTON_A) navigator_.Activate();
                    if (b == SDL_CONTROLLER_BUTTON_B) NavigateBack();
                }
                break;
            }
            default:
                break;
        }
    }
    // Held state of the sticks, triggers and keys.
    glm::vec2 stick{0}, leftStick{0};
    float trigger = 0;
    for (auto& [id, c] : controllers_) {
        auto* gc = static_cast<SDL_GameController*>(c);
        // SDL's stick axes grow downwards, so y is negated to make up positive. Dividing by 32767
        // brings full deflection to about 1.
        const glm::vec2 l{SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f,
                          -SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f};
        // With several pads connected the stick pushed furthest wins, so an idle pad does not
        // cancel the one in use. The trigger likewise takes the largest value.
        if (glm::length(l) > glm::length(leftStick)) leftStick = l;
        const glm::vec2 s{SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTX) / 32767.0f,
                          -SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTY) / 32767.0f};
        if (glm::length(s) > glm::length(stick)) stick = s;
        trigger =
            std::max(trigger, SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.0f);
    }
    // Called even with no pad connected; the zeros then tell the router that stick and trigger are
    // released.
    router_.Gamepad(stick, trigger, dt);
    // Asked again after the events, as one of them may have opened or closed a menu.
    const bool navigating = Navigating();
    // A pushed left stick moves the focus once, then again every quarter second while held.
    stickRepeat_ -= dt;
    if (!navigating || glm::length(leftStick) < 0.5f) {
        // Clearing the wait lets the next push move the focus at once instead of after the rest of
        // a quarter second.
        stickRepeat_ = 0;
    } else if (stickRepeat_ <= 0) {
        // Reduces the stick to one step along its stronger axis: (0.6, -0.4) gives (1, 0). On a
        // tie the vertical axis is taken.
        navigator_.Move(std::abs(leftStick.x) > std::abs(leftStick.y)
                            ? glm::vec2(leftStick.x > 0 ? 1 : -1, 0)
                            : glm::vec2(0, leftStick.y > 0 ? 1 : -1));
        stickRepeat_ = 0.25f;
    }
    // SDL owns this array and updates it as events are processed, so reading it after the queue is
    // drained gives the current state.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // Each key reads 1 or 0, so opposite arrows held together cancel to 0.
    const glm::vec2 arrows{
        static_cast<float>(keys[SDL_SCANCODE_RIGHT]) - static_cast<float>(keys[SDL_SCANCODE_LEFT]),
        static_cast<float>(keys[SDL_SCANCODE_UP]) - static_cast<float>(keys[SDL_SCANCODE_DOWN])};
    // In the menus the keys belong to the focus, not to the aim and the fire control.
    if (navigating)
        router_.Keys({0, 0}, false, dt);
    else
        router_.Keys(arrows, keys[SDL_SCANCODE_SPACE] != 0, dt);
    // Comes after all input of the frame, because the edge zone is worked out from where the
    // pointers rest now.
    router_.EndFrame();
    // Until a touch has been used, the video system is not given a fire area.
    if (video && router_.TouchUsed()) {
        Rect area;
        // True when the scene shows no fire control; FireArea then gives the lower right corner in
        // its place.
        const bool own = !router_.SceneFireArea(area);
        video->SetTouchFireArea(own, router_.FireArea());
    }
}

}  // namespace ls
