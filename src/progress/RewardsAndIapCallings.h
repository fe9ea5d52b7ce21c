#pragma once
#include "platform/core/Component.h"
#include "platform/core/Instance.h"
#include "platform/core/Object.h"

namespace ls {

class Button;

// Gold for rewarded videos in the menus: the free coins, as often as the player likes, and the free
// cash pack once per menu visit.
class RewardsAndIapCallings : public Component {
    LS_COMPONENT(RewardsAndIapCallings)
public:
    static inline Current<RewardsAndIapCallings> instance;
    static constexpr int FreeCoinsAmount = 100;
    static constexpr int CashPack01Amount = 500;

    Ref<Button> BtnCashPack01;

    void Awake() override;
    void OnFreeCoinsRewads();
    void FreeCoinsRewads_Give();
    void OnCashPack01_FreeCoinsRewads();
    void CashPack01_FreeCoinsRewads_Give();
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
