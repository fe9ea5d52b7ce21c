#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Screen.h"

namespace ls {

// The root of a UI overlay. Scales with the screen against a reference resolution, matching height;
// `fitSafeArea` keeps its children inside the screen's safe area.
class Canvas : public Component {
    LS_COMPONENT(Canvas)
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    int sortingOrder = 0;
    bool fitSafeArea = true;

    float ScaleFactor() const;
    Rect ScreenRect() const;
};

// The opacity and interactability of a group of UI elements.
class CanvasGroup : public Component {
    LS_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
