#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <optional>

#include "platform/core/Object.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/Screen.h"
#include "platform/video/gl/UiWalker.h"

namespace ls {

class Button;
class Slider;
class ScrollRect;

// What lies under a point of the screen: the topmost element that takes pointer hits and the button,
// slider or scroll view it belongs to.
struct UiHit {
    GameObject* target = nullptr;
    Ref<Button> button;
    Ref<Slider> slider;
    Ref<ScrollRect> scroll;
    Rect sliderRect, scrollRect;
    bool Consumes() const { return button.get() || slider.get() || scroll.get(); }
};
UiHit HitTestUi(const std::vector<UiItem>& items, glm::vec2 point);

// Turns pointer, touch, gamepad and key input into the touch-input kit's axes, fire button and edge
// zones, and into clicks on the UI. Positions are screen pixels with y up, as the UI uses.
//
// - A press on a UI button belongs to the UI: releasing it over the same button clicks it, and the fire
//   control never hears of it. Sliders follow the pointer; scroll views scroll with a drag or the wheel.
// - Otherwise the left button (or a finger on the fire area) holds "Fire1" and its drag aims; the right
//   button (or a finger elsewhere) aims without the scope.
// - A finger resting in a side strip holds that edge zone; the mouse does so only while a drag holds a
//   button there.
// - The right stick aims, the right trigger fires; the arrow keys aim and Space fires.
class PointerRouter {
public:
    struct Config {
        float edgeFraction = 0.06f;  // of the screen width, at each side
        float axisPerPixel = 0.1f;   // at a screen 720 pixels high; scaled with the height
        float stickDegreesPerSecond = 120.0f;
        float keyDegreesPerSecond = 60.0f;
        float dragToScroll =
            12.0f;  // pixels a press on a button inside a scroll view moves before it scrolls
    };

    PointerRouter(TouchInput& input, const Engine& engine) : input_(input), engine_(engine) {}
    PointerRouter(TouchInput& input, const Engine& engine, Config c)
        : config(c), input_(input), engine_(engine) {}

    Config config;

    enum class MouseButton { Left, Right, Middle };
    void MouseDown(MouseButton b, glm::vec2 pos);
    void MouseUp(MouseButton b, glm::vec2 pos);
    void MouseMove(glm::vec2 pos, glm::vec2 delta);
    void MouseLeft();
    void Wheel(glm::vec2 pos, float notches);
    void FingerDown(int64_t id, glm::vec2 pos);
    void FingerMove(int64_t id, glm::vec2 pos, glm::vec2 delta);
    void FingerUp(int64_t id, glm::vec2 pos);
    // Stick deflection -1..1 (y up), trigger 0..1, real seconds since the last call.
    void Gamepad(glm::vec2 rightStick, float rightTrigger, float dt);
    void Keys(glm::vec2 arrows, bool fire, float dt);
    // Once a frame: the edge zone from where pointers rest.
    void EndFrame();

    // The screen area where a finger holds the fire control: the scene's "FireControl" element when one
    // is shown, else the lower right corner.
    Rect FireArea() const;
    // The scene's "FireControl" rectangle, if one is shown.
    bool SceneFireArea(Rect& out) const;
    bool TouchUsed() const { return touchUsed_; }
    bool FireHeld() const { return fireHeld_; }
    TouchInput::Edge EdgeAt(glm::vec2 pos) const;
    // The stored "AimSensitivity": 1 when absent or not a positive number, else kept within these.
    static constexpr float kMinSensitivity = 0.1f;
    static constexpr float kMaxSensitivity = 10.0f;
    static float Sensitivity();

private:
    enum class Mode { None, UiButton, UiSlider, UiScroll, Aim, AimFire };
    struct Pointer {
        Mode mode = Mode::None;
        UiHit hit;
        glm::vec2 pos{0}, start{0};
        bool fire = false;
    };
    void Press(Pointer& p, glm::vec2 pos, bool fireOnAim, bool aimOnly);
    void Move(Pointer& p, glm::vec2 pos, glm::vec2 delta);
    void Release(Pointer& p, glm::vec2 pos);
    void Aim(glm::vec2 pixels);
    void FeedFire();
    void SlideTo(Pointer& p, glm::vec2 pos);
    void ScrollBy(const UiHit& hit, glm::vec2 pixels);

    TouchInput& input_;
    const Engine& engine_;
    Pointer mouse_[3];
    std::map<int64_t, Pointer> fingers_;
    std::optional<glm::vec2> hover_;
    bool padFire_ = false, keyFire_ = false, fireHeld_ = false, touchUsed_ = false;
};

}  // namespace ls
