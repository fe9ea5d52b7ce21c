/*
 * Clamps slider values as they are set and tells listeners of real changes; also dumps slider and
 * scroll state.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/ui/RectTransform.h"

namespace ls {

void Slider::SetValue(float v) {
    v = std::clamp(v, minValue, maxValue);
    // Compared after clamping: setting 1.5 on a 0..1 slider already at 1 notifies nobody.
    if (v == value_) return;
    value_ = v;
    // A listener may add or clear listeners; looping over a copy keeps the iteration valid.
    auto copy = listeners_;
    for (auto& fn : copy) fn(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = std::clamp(v, minValue, maxValue);
}

float Slider::normalizedValue() const {
    // An empty range gives 0 instead of dividing by zero.
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["value"] = value_;
    out["interactable"] = interactable;
}

void ScrollRect::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["normalizedPosition"] = {normalizedPosition.x, normalizedPosition.y};
}

}  // namespace ls
