#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Screen.h"

namespace ls {

// Where a UI element sits inside its parent element (or the canvas): anchors as fractions of the parent,
// a pivot, an offset and a size, in canvas units.
class RectTransform : public Component {
    LS_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Stretch to fill the parent, with margins.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The element's rectangle in screen pixels (y up).
    Rect ScreenRect() const;
    // Size in canvas units.
    glm::vec2 Size() const;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
