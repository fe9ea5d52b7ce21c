#pragma once
#include "player/LayerAndTagCheckerManager.h"

namespace ls {

// The impact effects built out of small primitives: sparks on metal, chips on wood, dust on concrete,
// sand, dirt, snow, a splash on water, blood on figures and the pools left under a victim. Every impact
// removes itself after a moment with an AutoDisablerOrDestroyer; none carries a collider.
ImpactsData BuildImpactsData();

}  // namespace ls
