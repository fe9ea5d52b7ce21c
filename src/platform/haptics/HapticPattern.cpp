/*
 * Maps each haptic type to a fixed rumble rhythm with a fallback shake, and adds up a rhythm's
 * length.
 */
#include "platform/haptics/HapticPattern.h"

namespace ls {

int HapticPattern::TotalMs() const {
    int t = 0;
    // Gaps count too, the last one included: success gives 50 + 70 + 80 + 0 = 200 ms.
    for (const RumblePulse& p : pulses) t += p.ms + p.gapMs;
    return t;
}

// The patterns are static, so the returned reference stays valid and SdlHapticsBackend can keep a
// pointer to it while a rhythm plays.
const HapticPattern& PatternFor(HapticType type) {
    // Impacts are single bumps of rising weight; success is a light double tap, failure a heavy triple.
    static const HapticPattern kMedium{{{0.45f, 0.55f, 60, 0}}, 0.35f, 0.12f};
    static const HapticPattern kHeavy{{{1.0f, 0.7f, 120, 0}}, 0.9f, 0.25f};
    static const HapticPattern kRigid{{{0.1f, 1.0f, 35, 0}}, 0.25f, 0.08f};
    static const HapticPattern kSuccess{{{0.25f, 0.6f, 50, 70}, {0.45f, 0.9f, 80, 0}}, 0.2f, 0.2f};
    static const HapticPattern kFailure{
        {{0.9f, 0.4f, 90, 60}, {0.9f, 0.4f, 90, 60}, {1.0f, 0.5f, 160, 0}}, 0.7f, 0.45f};
    switch (type) {
        case HapticType::MediumImpact:
            return kMedium;
        case HapticType::HeavyImpact:
            return kHeavy;
        case HapticType::RigidImpact:
            return kRigid;
        case HapticType::Success:
            return kSuccess;
        case HapticType::Failure:
            return kFailure;
    }
    return kMedium;
}

}  // namespace ls
