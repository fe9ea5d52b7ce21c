#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"

namespace ls {

class Button;

// Gold for rewarded videos in the menus: the free coins, as often as the player likes, and the free
// cash pack once per menu visit.
class RewardsAndIapCallings : public Singleton<RewardsAndIapCallings> {
    LS_COMPONENT(RewardsAndIapCallings)
public:
    static inline Current<RewardsAndIapCallings>& instance = current;
    static constexpr int FreeCoinsAmount = 100;
    static constexpr int CashPack01Amount = 500;

    Ref<Button> BtnCashPack01;

    void OnFreeCoinsRewads();
    void FreeCoinsRewads_Give();
    void OnCashPack01_FreeCoinsRewads();
    void CashPack01_FreeCoinsRewads_Give();
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
