#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"
#include "progress/WinScreenRewardsItemsData.h"

namespace ls {

class Button;
class Image;
class Text;

// The prize pop-up after some won missions: one prize from a fixed sequence (or a fallback), claimed by a
// video, free after the very first win, or declined. Every showing moves the sequence on.
class WinScreenRewardsScript : public Singleton<WinScreenRewardsScript> {
    LS_COMPONENT(WinScreenRewardsScript)
public:
    static inline Current<WinScreenRewardsScript>& instance = current;
    static constexpr const char* RewardsListValueString = "_$RewardsListValue";

    Ref<Button> ClaimRewardButton;
    Ref<Button> FreeClaimRewardButton;
    Ref<Button> ClaimNoThanks;
    Ref<GameObject> RewardsPopUp;
    Ref<Image> RewardsToShowImage;
    Ref<Text> RewardsToShowText;
    std::vector<WinScreenRewardsItemsData> AllRewardsList;
    std::vector<WinScreenRewardsItemsData> ExtraRewardsList;
    int CurrentRewardIndex = -1;
    WinScreenRewardsItemsData CurrentReward;

    void Start() override;

    // After winning missions 1, 5, 10, 15 ...; the stored level has already moved on.
    bool ShouldShowWinReward() const;
    void SelectedRewardsGiveCall();
    void OnClaimNoThanks();
    void OnClaimRewardButton();
    void OnFreeClaimRewardButton();

    static std::string PrizeText(const WinScreenRewardsItemsData& prize);

    void DumpState(nlohmann::json& out) const override;

private:
    void SelectRewardToShow();
};

}  // namespace ls
