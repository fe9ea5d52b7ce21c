#include "player/effects/MuzzleFlashFade.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/video/MeshRenderer.h"

namespace ls {

void MuzzleFlashFade::OnEnable() {
    // The size it was built at is the full size; a flash shown again starts from it once more.
    auto* r = gameObject()->GetComponent<MeshRenderer>();
    if (fresh_) {
        full_ = transform().localScale();
        alpha_ = r ? r->material().color.a : 1.0f;
    }
    fresh_ = false;
    shown_ = 0;
    transform().SetLocalScale(full_);
    if (r) {
        r->SetEnabled(true);
        r->material().color.a = alpha_;
    }
}

void MuzzleFlashFade::Update() {
    if (shown_ >= FadeSeconds) return;
    shown_ += Time::unscaledDeltaTime();
    const float left = FadeSeconds > 0 ? std::clamp(1.0f - shown_ / FadeSeconds, 0.0f, 1.0f) : 0.0f;
    if (left <= 0) {
        if (auto* r = gameObject()->GetComponent<MeshRenderer>()) r->SetEnabled(false);
        return;
    }
    // Quick to shrink at first, like the burst of a real flash; the length goes faster than the width.
    const float s = left * left;
    transform().SetLocalScale(full_ * glm::vec3(s, s, s * left));
    // Thinning as it shrinks, so it reads as light rather than a solid ball.
    if (auto* r = gameObject()->GetComponent<MeshRenderer>()) r->material().color.a = alpha_ * left;
}

void MuzzleFlashFade::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["FadeSeconds"] = FadeSeconds;
}

}  // namespace ls
