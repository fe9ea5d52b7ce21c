/*
 * Tests whether a prize is already owned, draws a replacement among the entries still open, and
 * books a prize into the stored progress through GameDataHandler. Coins have no item list and
 * count as never owned, so a coin entry takes part in each draw.
 */
#include "progress/RewardDraw.h"

#include "platform/core/Random.h"
#include "progress/GameDataHandler.h"

namespace ls {

bool RewardDraw::IsOwned(const WinScreenRewardsItemsData& prize) {
    if (prize.RewardTypeIs == WinScreenRewardsType::Coins || !GameDataHandler::instance) return false;
    return GameDataHandler::instance->GetItemDataOf(RewardListName(prize.RewardTypeIs), prize.RewardsId) == 1;
}

WinScreenRewardsItemsData RewardDraw::Fallback(const std::vector<WinScreenRewardsItemsData>& list) {
    // Pointers into `list` avoid copying the strings of each candidate; only the drawn entry is
    // copied on return.
    std::vector<const WinScreenRewardsItemsData*> open;
    for (const auto& p : list)
        if (!IsOwned(p)) open.push_back(&p);
    if (open.empty()) return {};
    return *open[Random::Range(0, static_cast<int>(open.size()))];
}

void RewardDraw::Grant(const WinScreenRewardsItemsData& prize) {
    GameDataHandler* data = GameDataHandler::instance.get();
    if (!data) return;
    if (prize.RewardTypeIs == WinScreenRewardsType::Coins) {
        data->AddGoldValue(prize.RewardsIfCoinsAmmount);
        return;
    }
    const char* list = RewardListName(prize.RewardTypeIs);
    data->SetUnlockItemDataOf(list, prize.RewardsId);
    data->SetSelectItemDataOf(list, prize.RewardsId);
}

}  // namespace ls
