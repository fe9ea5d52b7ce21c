/*
 * Holds one shake as start time, amplitude and length, and works out its fade from the clock on
 * each read, so no per-frame update is needed.
 */
#include "platform/haptics/CameraShake.h"

#include <cmath>

namespace ls {

CameraShake& CameraShake::Get() {
    return Engine::Get().RequireModule<CameraShake>("CameraShake");
}

float CameraShake::Remaining(double now) const {
    // Covers the state before the first request and keeps the division off zero.
    if (seconds_ <= 0) return 0;
    const double left = 1.0 - (now - start_) / seconds_;
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

void CameraShake::Request(float amplitudeDegrees, float seconds) {
    const double now = Engine::Get().unscaledTime();
    ++requests_;
    // Compares with the running shake's faded strength: 0.9 degrees at half time counts as 0.45,
    // so 0.35 is dropped and 0.7 takes over.
    if (amplitude_ * Remaining(now) > amplitudeDegrees) return;
    start_ = now;
    amplitude_ = amplitudeDegrees;
    seconds_ = seconds;
}

bool CameraShake::Active() const {
    return Remaining(Engine::Get().unscaledTime()) > 0;
}

glm::vec2 CameraShake::Offset() const {
    const double now = Engine::Get().unscaledTime();
    const float left = Remaining(now);
    if (left <= 0) return {0, 0};
    const float t = static_cast<float>(now - start_);
    // Two unrelated frequencies so the shake does not trace a line; it dies away quadratically.
    const float a = amplitude_ * left * left;
    return {a * std::sin(t * 71.0f), a * std::cos(t * 53.0f + 1.3f)};
}

}  // namespace ls
