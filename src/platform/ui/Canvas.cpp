/*
 * Turns the screen size into a canvas's scale and pixel rectangle.
 */
#include "platform/ui/Canvas.h"

#include <nlohmann/json.hpp>

namespace ls {

float Canvas::ScaleFactor() const {
    // A height of 1080 against a reference of 720 gives 1.5; a zero or negative reference falls
    // back to 720.
    return static_cast<float>(Screen::height()) /
           (referenceResolution.y > 0 ? referenceResolution.y : 720.0f);
}

Rect Canvas::ScreenRect() const {
    if (fitSafeArea) return Screen::safeArea();
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void CanvasGroup::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["alpha"] = alpha;
    out["interactable"] = interactable;
}

}  // namespace ls
