#pragma once
#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace ls {

class Button;
class Image;
class Slider;

// Keyboard and gamepad use of the menus: a focus that moves between the buttons and sliders that a
// pointer could press now (what is covered by a panel on top is skipped), shown by lightening the focused
// element, pressed with Activate, and sliders stepped with left and right.
class MenuNavigator {
public:
    explicit MenuNavigator(const Engine& engine) : engine_(engine) {}
    ~MenuNavigator();

    // Moves the focus towards `dir` (screen axes, y up); without a focus, takes the element nearest the
    // screen's centre. A focused slider takes left and right as steps of a twentieth of its range.
    void Move(glm::vec2 dir);
    // Clicks the focused button; false when nothing was clicked.
    bool Activate();
    // Clicks the first reachable button with one of the names that leave a screen (Back, Close, No).
    bool Back();
    Button* FocusedButton() const;
    Slider* FocusedSlider() const;
    void ClearFocus();
    // Focuses `go` as a move would have; a replay's way to the focus the recorded run moved to.
    void FocusObject(GameObject* go);

    static constexpr float kHighlight = 0.35f;  // how far the focused element's colour goes to white

private:
    struct Target {
        Button* button = nullptr;
        Slider* slider = nullptr;
        GameObject* go = nullptr;
        glm::vec2 centre{0};
    };
    std::vector<Target> Reachable() const;
    void Focus(const Target& t);
    bool FocusStillReachable(const std::vector<Target>& all, Target& out) const;

    const Engine& engine_;
    Ref<GameObject> focused_;
    Ref<Image> tinted_;
    Color original_;
};

}  // namespace ls
