#pragma once
#include "platform/core/GameObject.h"

namespace ls {

class RectTransform;

// The scope overlay: a round lens as tall as the screen with a dark vignette at its rim and black beyond
// it, a mil-dot reticle (thick outer posts, a fine centre cross, dots a mil apart and half-mil range
// marks on the lower post) and, on the lens rim, the graduated ring that turns while zooming. Built
// hidden, on its own canvas under the controls and the HUD (the aim dot is drawn above it).
struct ScopeOverlay {
    static constexpr float kLensDiameter = 720.0f;  // canvas units: the full height of the screen
    static constexpr float kMil = 24.0f;            // canvas units between two mil dots
    static constexpr int kDotsPerArm = 4;
    static constexpr int kRingTicks = 36;
    static constexpr int kSortingOrder = 5;  // the controls are at 10, the HUD at 20

    GameObject* root = nullptr;        // the object the controller shows and hides
    RectTransform* rotater = nullptr;  // the ring that turns while zooming

    static ScopeOverlay Build();
};

}  // namespace ls
