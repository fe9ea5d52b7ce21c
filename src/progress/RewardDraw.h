#pragma once
#include <vector>

#include "progress/WinScreenRewardsItemsData.h"

namespace ls {

// Drawing and granting prizes against the stored progress, shared by the win screen and the mission's
// offers.
class RewardDraw {
public:
    // An item prize whose item is already unlocked.
    static bool IsOwned(const WinScreenRewardsItemsData& prize);
    // A uniform draw among the entries the player does not own yet. Content guarantees a coin entry, so
    // there is always one; an empty list gives an empty coin prize.
    static WinScreenRewardsItemsData Fallback(const std::vector<WinScreenRewardsItemsData>& list);
    // Unlocks and equips an item prize, or adds a coin prize's gold.
    static void Grant(const WinScreenRewardsItemsData& prize);
};

}  // namespace ls
