#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class Slider : public Component {
    LS_COMPONENT(Slider)
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool interactable = true;

    float value() const { return value_; }
    // Clamped; listeners hear of a change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }

    void DumpState(nlohmann::json& out) const override;

private:
    float value_ = 0.0f;
    std::vector<std::function<void(float)>> listeners_;
};

// A scrolled view: a content element moved inside a clipping viewport.
class ScrollRect : public Component {
    LS_COMPONENT(ScrollRect)
public:
    Ref<class RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    // 0..1 on each axis; (0, 1) is the top-left of the content.
    glm::vec2 normalizedPosition{0.0f, 1.0f};
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
