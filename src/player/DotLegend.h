#pragma once
#include "platform/core/GameObject.h"

namespace ls {

class EnemyDetectionSystem;

// A small panel that says what the aim dot's colours mean, in the dot's own colours as the detector
// paints them: enemy, civilian or captive, a captive's lock, a barrel. Sits at the left side, clear of
// the lens centre, the counters and the fire control.
struct DotLegend {
    static constexpr int kRows = 4;
    static GameObject* Build(GameObject* parent, const EnemyDetectionSystem& colours);
};

}  // namespace ls
