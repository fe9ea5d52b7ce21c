/*
 * Handles two rewarded-video offers of gold, each as a pair of calls. The request asks AdsScript
 * for a video under its own VideoType and pays nothing; the matching give call adds the gold
 * through AddGold.
 */
#include "progress/RewardsAndIapCallings.h"

#include <nlohmann/json.hpp>

#include "ads/AdsScript.h"
#include "frontend/HeaderManager.h"
#include "platform/core/Debug.h"
#include "platform/ui/Button.h"
#include "progress/GameDataHandler.h"

namespace ls {

namespace {
// Gold first, header second, so that the refresh comes when the new total is in place. Each step
// is skipped when its singleton is absent.
void AddGold(int amount) {
    if (GameDataHandler* data = GameDataHandler::instance.get()) data->AddGoldValue(amount);
    if (HeaderManager::instance) HeaderManager::instance->SetCashTextValues();
}
}  // namespace

void RewardsAndIapCallings::OnFreeCoinsRewads() {
    if (AdsScript::Instance)
        AdsScript::Instance->ShowRewardedVideo(VideoType::FreeCoinsReward, "Free Coins Reward");
}

void RewardsAndIapCallings::FreeCoinsRewads_Give() {
    Debug::Log("Add Call For Free Coins On Video");
    AddGold(FreeCoinsAmount);
}

void RewardsAndIapCallings::OnCashPack01_FreeCoinsRewads() {
    if (AdsScript::Instance)
        AdsScript::Instance->ShowRewardedVideo(VideoType::FreeCashPackReward,
                                               "Free Coins Reward Cash Pack 01");
}

void RewardsAndIapCallings::CashPack01_FreeCoinsRewads_Give() {
    // No method of this class turns the button on again, which is what limits the pack.
    if (Button* b = BtnCashPack01.get()) b->interactable = false;
    Debug::Log("Add Call For Free Coins Cash Pack 01 On Video");
    AddGold(CashPack01Amount);
}

void RewardsAndIapCallings::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["CashPack01Interactable"] = BtnCashPack01 && BtnCashPack01->interactable;
}

}  // namespace ls
