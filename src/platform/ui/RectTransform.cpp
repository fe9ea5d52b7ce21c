/*
 * Resolves anchors, pivot, offset and size into a pixel rectangle by recursing up the parents
 * until a canvas or the screen supplies the outer one. Nothing is cached, so each query walks the
 * chain again.
 */
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace ls {

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Margins of 10 left and 30 right make the element 40 narrower than its parent and move its
    // centre by -10.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

Rect RectTransform::ScreenRect() const {
    Rect parentRect;
    float scale = 1.0f;
    const Transform* p = transform().parent();
    const RectTransform* prt = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
    const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (canvas) scale = canvas->ScaleFactor();
    // A parent that holds a Canvas is not measured by its RectTransform, so the canvas rectangle,
    // safe area included, can apply below.
    if (prt && !(p->gameObject()->GetComponent<Canvas>())) {
        parentRect = prt->ScreenRect();
    } else if (canvas && canvas->gameObject() != gameObject()) {
        parentRect = canvas->ScreenRect();
    } else {
        parentRect = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    }
    const glm::vec2 pmin{parentRect.x, parentRect.y};
    const glm::vec2 psize{parentRect.width, parentRect.height};
    const glm::vec2 amin = pmin + psize * anchorMin;
    const glm::vec2 amax = pmin + psize * anchorMax;
    // The anchor span is already in pixels; only sizeDelta is in canvas units and needs the scale.
    // With equal anchors the span is zero, so a sizeDelta of 100 at scale 1.5 gives 150 pixels.
    const glm::vec2 size = (amax - amin) + sizeDelta * scale;
    const glm::vec2 anchorRef = amin + (amax - amin) * pivot;
    const glm::vec2 pivotPos = anchorRef + anchoredPosition * scale;
    const glm::vec2 lo = pivotPos - size * pivot;
    return {lo.x, lo.y, size.x, size.y};
}

glm::vec2 RectTransform::Size() const {
    const Rect r = ScreenRect();
    const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    const float s = canvas ? canvas->ScaleFactor() : 1.0f;
    return {r.width / s, r.height / s};
}

void RectTransform::DumpState(nlohmann::json& out) const {
    const Rect r = ScreenRect();
    out["screenRect"] = {r.x, r.y, r.width, r.height};
}

}  // namespace ls
