/*
 * Hands the reward of a watched video back to the screen that asked for it. A request goes through
 * three steps in order: Record stores the purpose and the event text, VideoShown arms
 * RewardPending, and GiveReward uses that flag up and calls Grant. Grant picks the receiver by
 * videoType and checks that it is still there before paying out; otherwise it logs a warning and
 * grants nothing.
 */
#include "ads/OnRewardedComplete.h"

#include <nlohmann/json.hpp>

#include "ads/AB_testing_Script.h"
#include "ads/AdReporting.h"
#include "mission/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "progress/RewardsAndIapCallings.h"
#include "progress/ShopMenuHandler.h"
#include "progress/WinScreenRewardsScript.h"

namespace ls {

namespace {
bool Shown(const Ref<GameObject>& g) {
    return g.get() && g->activeInHierarchy();
}
}  // namespace

void OnRewardedComplete::Awake() {
    // A second copy, such as one made when its scene is loaded again, removes its whole object, so
    // the recorded request stays with the current instance.
    if (!IsCurrent()) Destroy(gameObject());
}

void OnRewardedComplete::Record(VideoType type, const std::string& text) {
    videoType = type;
    EventTextToSend = text;
    // A new request disarms the old one: a reward that arrives before VideoShown is called for
    // this request is dropped, not paid out under the new purpose.
    RewardPending = false;
}

void OnRewardedComplete::VideoShown() {
    RewardPending = true;
}

void OnRewardedComplete::GiveReward() {
    if (!RewardPending) {
        Debug::LogWarning("Reward dropped: no rewarded video for it was shown");
        return;
    }
    // Cleared before Grant runs, so a second callback for the same video, even one raised while
    // the reward is being given, ends at the check above.
    RewardPending = false;
    const int type = static_cast<int>(videoType);
    // Purposes 0 to 8 are passed to Grant and reported. Another value, say 9, skips both but still
    // restarts the countdown below. The event goes out even when Grant found its screen gone.
    if (type >= 0 && type <= 8) {
        Grant();
        AdReporting::SendRewardedVideoEvent(EventTextToSend);
    }
    if (AB_testing_Script::I) AB_testing_Script::I->RestartCountdown();
}

void OnRewardedComplete::Grant() {
    GameManager* gm = GameManager::instance.get();
    // The asking screen must still be up: a reward that arrives after it is gone changes nothing.
    switch (videoType) {
        case VideoType::WinClaimReward:
            // Both the game state and the visible screen must match, since either may change while
            // the video plays. RewardsGranted counts only rewards handed to a receiver, so a
            // refused one leaves it as it was.
            if (gm && gm->gameplayState == GameplayState::Won &&
                Shown(gm->AllGameplayUiRefrences.WinScreen)) {
                ++RewardsGranted;
                gm->OnBtnWinClaim_Proceess();
            } else
                Debug::LogWarning("Win claim reward arrived after the win screen was gone");
            return;
        case VideoType::LosePlayerRevive:
            if (gm && gm->gameplayState == GameplayState::Revive &&
                Shown(gm->AllGameplayUiRefrences.LoseScreen)) {
                ++RewardsGranted;
                gm->OnBtnLoseRevive_Process();
            } else
                Debug::LogWarning("Revive reward arrived after the lose screen was gone");
            return;
        case VideoType::ShopItemReward:
            // Visibility is not tested for the shop: an existing instance is enough to take the
            // reward.
            if (ShopMenuHandler* shop = ShopMenuHandler::instance.get()) {
                ++RewardsGranted;
                shop->OnRewardItemSkin_GiveReward();
            } else
                Debug::LogWarning("Shop item reward arrived after the shop was gone");
            return;
        case VideoType::FreeCoinsReward:
            if (RewardsAndIapCallings* r = RewardsAndIapCallings::instance.get()) {
                ++RewardsGranted;
                r->FreeCoinsRewads_Give();
            } else
                Debug::LogWarning("Free coins reward arrived after the menu was gone");
            return;
        case VideoType::FreeCashPackReward:
            if (RewardsAndIapCallings* r = RewardsAndIapCallings::instance.get()) {
                ++RewardsGranted;
                r->CashPack01_FreeCoinsRewads_Give();
            } else
                Debug::LogWarning("Cash pack reward arrived after the menu was gone");
            return;
        case VideoType::WinScreenReward: {
            WinScreenRewardsScript* prizes = WinScreenRewardsScript::instance.get();
            if (prizes && Shown(prizes->RewardsPopUp)) {
                ++RewardsGranted;
                prizes->SelectedRewardsGiveCall();
                prizes->OnClaimNoThanks();
            } else
                Debug::LogWarning("Win screen prize arrived after the prize panel was gone");
            return;
        }
        case VideoType::FlyingBoxReward:
            if (gm && Shown(gm->FlyingBoxPanal)) {
                ++RewardsGranted;
                gm->OnFlyingBoxReward_Accept_Process();
            } else
                Debug::LogWarning("Flying box reward arrived after its panel was gone");
            return;
        case VideoType::UnlimtedAmmoReward:
            if (gm && Shown(gm->AllPopUpsUiRefrences.UnlimtedAmmoPanal)) {
                ++RewardsGranted;
                gm->OnBtnUnlimtedAmmoYes_Process();
            } else
                Debug::LogWarning("Unlimited ammo reward arrived after its panel was gone");
            return;
        case VideoType::InGameGet:
            if (gm && Shown(gm->AllPopUpsUiRefrences.GetShopItemPanal)) {
                ++RewardsGranted;
                gm->OnBtnGetShopItemYes_Process();
            } else
                Debug::LogWarning("Shop item offer reward arrived after its panel was gone");
            return;
        default:
            // A purpose outside the known ones has no receiver.
            Debug::LogWarning("No receiver for reward type " + std::to_string(static_cast<int>(videoType)));
            return;
    }
}

void OnRewardedComplete::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["videoType"] = static_cast<int>(videoType);
    out["EventTextToSend"] = EventTextToSend;
    out["RewardPending"] = RewardPending;
    out["RewardsGranted"] = RewardsGranted;
}

}  // namespace ls
