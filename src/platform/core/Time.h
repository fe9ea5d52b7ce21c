#pragma once
#include <cstdint>

namespace ls {

// The engine's clocks, as the game reads them.
struct Time {
    static float timeScale();
    static void SetTimeScale(float s);
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double unscaledTime();
    static int64_t frameCount();
};

}  // namespace ls
