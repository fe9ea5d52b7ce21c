/*
 * Forwards each clock read to the current Engine, so no time is stored here and a value changes
 * when the engine's does.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace ls {

float Time::timeScale() {
    return Engine::Get().timeScale;
}
// Negative scales become 0, so scaled time can be halted but not reversed through this setter.
void Time::SetTimeScale(float s) {
    Engine::Get().timeScale = s < 0.0f ? 0.0f : s;
}
float Time::deltaTime() {
    return Engine::Get().deltaTime();
}
float Time::unscaledDeltaTime() {
    return Engine::Get().unscaledDeltaTime();
}
float Time::fixedDeltaTime() {
    return Engine::Get().fixedDeltaTime;
}
double Time::time() {
    return Engine::Get().time();
}
double Time::unscaledTime() {
    return Engine::Get().unscaledTime();
}
int64_t Time::frameCount() {
    return Engine::Get().frameCount();
}

namespace detail {
double ScaledNow() {
    return Engine::Get().time();
}
double RealNow() {
    return Engine::Get().unscaledTime();
}
}  // namespace detail

}  // namespace ls
