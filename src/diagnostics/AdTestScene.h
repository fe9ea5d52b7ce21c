#pragma once

namespace ls {

// The ad test scene's number; none of the game's own scenes or menus leads to it.
constexpr int kAdTestScene = 5;

// Builds the ad test panel (TestAdsScript, TestScript). Started alone (--ad-test), it first builds the
// components every run keeps, which the panel drives.
void BuildAdTestScene();

}  // namespace ls
