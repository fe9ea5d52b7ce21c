#pragma once
#include <cstdint>

namespace ls {

// The purpose of a rewarded video.
enum class VideoType : int32_t {
    ShopItemReward = 0,
    WinClaimReward = 1,
    LosePlayerRevive = 2,
    WinScreenReward = 3,
    FreeCoinsReward = 4,
    FreeCashPackReward = 5,
    FlyingBoxReward = 6,
    UnlimtedAmmoReward = 7,
    InGameGet = 8,
};

}  // namespace ls
