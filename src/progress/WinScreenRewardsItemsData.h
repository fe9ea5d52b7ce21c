#pragma once
#include <cstdint>
#include <string>

namespace ls {

// A prize of the win screen, and an offer of the mission (the shop item, the flying box).
enum class WinScreenRewardsType : int32_t { Skin = 0, Hat = 1, Gun = 2, Coins = 3 };

struct WinScreenRewardsItemsData {
    std::string RewardsName;
    WinScreenRewardsType RewardTypeIs = WinScreenRewardsType::Coins;
    std::string RewardsImage;
    int RewardsId = 0;
    int RewardsIfCoinsAmmount = 0;
};

// The stored item list a prize type unlocks in; "" for coins.
inline const char* RewardListName(WinScreenRewardsType t) {
    switch (t) {
        case WinScreenRewardsType::Skin:
            return "Characters";
        case WinScreenRewardsType::Hat:
            return "Hats";
        case WinScreenRewardsType::Gun:
            return "Guns";
        default:
            return "";
    }
}

}  // namespace ls
