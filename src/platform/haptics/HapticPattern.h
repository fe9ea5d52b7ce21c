#pragma once
#include <vector>

#include "platform/haptics/Haptics.h"

namespace ls {

// One burst of gamepad rumble: motor strengths 0..1, how long it runs, then a pause before the next.
struct RumblePulse {
    float low = 0, high = 0;
    int ms = 0;
    int gapMs = 0;
};

// How a haptic type feels: a rumble rhythm on a gamepad, a short camera shake without one.
struct HapticPattern {
    std::vector<RumblePulse> pulses;
    float shakeDegrees = 0;
    float shakeSeconds = 0;
    int TotalMs() const;
};

const HapticPattern& PatternFor(HapticType type);

}  // namespace ls
