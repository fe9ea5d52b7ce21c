/*
 * Chooses the prize of a win, shows its picture and text, and pays it out at once or by way of a
 * rewarded video. Start moves a stored index through AllRewardsList and leaves the choice in
 * CurrentReward, which the grant reads later, so selection must come first. The free button grants
 * and leaves for the main menu, while the other claim button only requests a video.
 */
#include "progress/WinScreenRewardsScript.h"

#include <nlohmann/json.hpp>

#include "ads/AdsScript.h"
#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/GameDataHandler.h"
#include "progress/ItemPicture.h"
#include "progress/RewardDraw.h"

namespace ls {

namespace {
void ShowButton(const Ref<Button>& b, bool on) {
    if (Button* x = b.get()) x->gameObject()->SetActive(on);
}
int LevelNumber() {
    return GameDataHandler::instance ? GameDataHandler::instance->CurrentLevelNumber : 0;
}
}  // namespace

void WinScreenRewardsScript::Start() {
    // Turns a missing or negative index into 0, so the list begins at its first entry.
    if (PlayerPrefs::GetInt(RewardsListValueString, -1) < 0) PlayerPrefs::SetInt(RewardsListValueString, 0);
    if (Button* b = FreeClaimRewardButton.get()) b->AddListener([this] { OnFreeClaimRewardButton(); });
    if (Button* b = ClaimRewardButton.get()) b->AddListener([this] { OnClaimRewardButton(); });
    if (Button* b = ClaimNoThanks.get()) b->AddListener([this] { OnClaimNoThanks(); });
    if (Application::internetReachability() == NetworkReachability::NotReachable) {
        if (Button* b = ClaimRewardButton.get()) {
            // Without a network no video can be shown, so the button stops reacting and its
            // animation stops inviting a press.
            b->interactable = false;
            if (Animator* a = b->animator.get()) a->SetEnabled(false);
        }
    }
    SelectRewardToShow();
    // At number 2 the prize is free and there is no button to decline it; at other numbers it is
    // claimed by video or turned down.
    const bool firstWin = LevelNumber() == 2;
    ShowButton(FreeClaimRewardButton, firstWin);
    ShowButton(ClaimRewardButton, !firstWin);
    ShowButton(ClaimNoThanks, !firstWin);
}

bool WinScreenRewardsScript::ShouldShowWinReward() const {
    const int n = LevelNumber();
    // True for 2 and for 1, 6, 11 and so on: 11 gives 10 % 5 = 0. Without a GameDataHandler n is
    // 0, and -1 % 5 is -1 in C++, so the answer is false.
    return n == 2 || (n - 1) % 5 == 0;
}

void WinScreenRewardsScript::SelectRewardToShow() {
    CurrentRewardIndex = PlayerPrefs::GetInt(RewardsListValueString, 0);
    // Moved on at every showing, claimed or not: a declined prize is not offered again.
    PlayerPrefs::SetInt(RewardsListValueString, CurrentRewardIndex + 1);
    // With three listed prizes, indexes 0 to 2 offer them in order. From 3 on, or when the listed
    // item is already owned, the prize is drawn from ExtraRewardsList.
    if (CurrentRewardIndex >= 0 && static_cast<size_t>(CurrentRewardIndex) < AllRewardsList.size()) {
        CurrentReward = AllRewardsList[static_cast<size_t>(CurrentRewardIndex)];
        if (RewardDraw::IsOwned(CurrentReward)) CurrentReward = RewardDraw::Fallback(ExtraRewardsList);
    } else {
        CurrentReward = RewardDraw::Fallback(ExtraRewardsList);
    }
    ItemPicture::ShowOn(RewardsToShowImage.get(), CurrentReward);
    if (Text* t = RewardsToShowText.get()) t->text = PrizeText(CurrentReward);
}

std::string WinScreenRewardsScript::PrizeText(const WinScreenRewardsItemsData& prize) {
    switch (prize.RewardTypeIs) {
        case WinScreenRewardsType::Skin:
            return "YOU UNLOCKED A NEW SKIN";
        case WinScreenRewardsType::Hat:
            return "YOU UNLOCKED A NEW HAT";
        case WinScreenRewardsType::Gun:
            return "YOU UNLOCKED A NEW GUN";
        default:
            return "YOU GOT COINS STASH OF " + std::to_string(prize.RewardsIfCoinsAmmount);
    }
}

void WinScreenRewardsScript::SelectedRewardsGiveCall() {
    RewardDraw::Grant(CurrentReward);
}

void WinScreenRewardsScript::OnClaimNoThanks() {
    if (GameObject* g = RewardsPopUp.get()) g->SetActive(false);
    if (GameManager::instance) GameManager::instance->GototMainMenu();
}

void WinScreenRewardsScript::OnClaimRewardButton() {
    if (AdsScript::Instance)
        AdsScript::Instance->ShowRewardedVideo(VideoType::WinScreenReward, "Win Screen Reward");
}

void WinScreenRewardsScript::OnFreeClaimRewardButton() {
    // The grant comes before OnClaimNoThanks because that call leaves for the main menu.
    SelectedRewardsGiveCall();
    OnClaimNoThanks();
}

void WinScreenRewardsScript::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["CurrentRewardIndex"] = CurrentRewardIndex;
    out["CurrentReward"] = {{"RewardsName", CurrentReward.RewardsName},
                            {"RewardTypeIs", static_cast<int>(CurrentReward.RewardTypeIs)},
                            {"RewardsId", CurrentReward.RewardsId},
                            {"RewardsIfCoinsAmmount", CurrentReward.RewardsIfCoinsAmmount}};
}

}  // namespace ls
