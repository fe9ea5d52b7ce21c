// GameManager's in-mission offers, tutorial hints and rate-us handlers.
#include "actors/CharacterPresetSelectionScript.h"
#include "actors/props/FlyingBoxScript.h"
#include "ads/AB_testing_Script.h"
#include "ads/AdsScript.h"
#include "frontend/GameLinks.h"
#include "mission/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "progress/GameDataHandler.h"
#include "progress/ItemPicture.h"
#include "progress/RewardDraw.h"

namespace ls {

namespace {
// An unset or vanished object is skipped, so a panel missing from the scene does not stop the
// handler that shows or hides it.
void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}
// The every > 0 test comes first to avoid dividing by zero, and it lets an interval of 0 or less
// switch an offer off. With every at 5, level 10 matches and level 12 does not; level 0 matches
// any positive interval.
bool Multiple(int level, int every) {
    return every > 0 && level % every == 0;
}
// Returns a pointer into the list itself, or null when the list is empty. Callers copy the entry
// at once, as the pointer would dangle if the list were resized. The index relies on Range leaving
// out its upper bound: three entries give 0, 1 or 2.
const WinScreenRewardsItemsData* Pick(const std::vector<WinScreenRewardsItemsData>& list) {
    if (list.empty()) return nullptr;
    return &list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}
// The panels slow the mission to a tenth while they are open.
constexpr float kOfferTimeScale = 0.1f;
}  // namespace

// Opens at most one panel per call, with the shop item taking priority. With ShowGetItem at 4 and
// ShowUnlimitedAmmoValue at 3, level 12 matches both but gets only the shop check. The ammo offer
// is not tried even if the drawn item is turned down.
void GameManager::StartGamePlayPopUps() {
    Debug::Log("StartGamePlayPopUps Called");
    AB_testing_Script* policy = AB_testing_Script::I.get();
    if (!policy) return;
    const int level = GameDataHandler::instance ? GameDataHandler::instance->CurrentLevelNumber : 0;
    auto& p = AllPopUpsUiRefrences;
    if (Multiple(level, policy->ShowGetItem)) {
        if (CheckAndSelectGetShopItem()) {
            Time::SetTimeScale(kOfferTimeScale);
            Show(p.GetShopItemPanal, true);
        } else {
            Debug::Log("<< This Item Is Unlock Cannot Show In Game Popup>>");
        }
        return;
    }
    if (Multiple(level, policy->ShowUnlimitedAmmoValue)) {
        Time::SetTimeScale(kOfferTimeScale);
        Show(p.UnlimtedAmmoPanal, true);
    }
}

// Makes a single draw with no second try, so landing on coins or an owned item means no offer this
// time, even if the list holds other items the player lacks.
bool GameManager::CheckAndSelectGetShopItem() {
    auto& p = AllPopUpsUiRefrences;
    const WinScreenRewardsItemsData* drawn = Pick(p.AllGetShopItemsList);
    if (!drawn) return false;
    // Kept as a copy because the grant happens later, in OnBtnGetShopItemYes_Process, and must
    // give the item the panel showed.
    p.InUseGetShopItem = *drawn;
    if (drawn->RewardTypeIs == WinScreenRewardsType::Coins || RewardDraw::IsOwned(*drawn)) return false;
    ItemPicture::ShowOn(p.GetShopItemShowImage.get(), *drawn);
    if (Text* t = p.GetShopItemInfoText.get())
        t->text = p.GetShopItemInfoTextPrefix + drawn->RewardsName + p.GetShopItemInfoTextPostfix;
    return true;
}

// Applies the selection stored in the game data for this kind of item, not the item just won, so
// it has to run after the grant.
void GameManager::DressWith(WinScreenRewardsType type) {
    CharacterPresetSelectionScript* look = characterPresetSelectionScript.get();
    if (!look || !GameDataHandler::instance) return;
    const int selected = GameDataHandler::instance->GetSelectedItemDataOf(RewardListName(type));
    switch (type) {
        case WinScreenRewardsType::Skin:
            look->SetPreset(selected);
            break;
        case WinScreenRewardsType::Hat:
            look->SetHat(selected);
            break;
        case WinScreenRewardsType::Gun:
            look->SetGun(selected);
            break;
        // Coins and other kinds have nothing to wear, so the figure's look stays as it is.
        default:
            break;
    }
}

// Grants nothing and leaves the panel open with time still slowed; those change in
// OnBtnGetShopItemYes_Process or OnBtnGetShopItemNo.
void GameManager::OnBtnGetShopItemYes() {
    if (AdsScript::Instance) AdsScript::Instance->ShowRewardedVideo(VideoType::InGameGet, "In Game Get");
}

void GameManager::OnBtnGetShopItemYes_Process() {
    const WinScreenRewardsItemsData& item = AllPopUpsUiRefrences.InUseGetShopItem;
    // A rejected draw can leave coins in InUseGetShopItem, and this keeps them from being granted
    // through the shop offer.
    if (item.RewardTypeIs != WinScreenRewardsType::Coins) {
        RewardDraw::Grant(item);
        DressWith(item.RewardTypeIs);
    }
    OnBtnGetShopItemNo();
}

// Also the closing step after a grant. Time is set to full speed outright rather than to the value
// it had before the panel opened.
void GameManager::OnBtnGetShopItemNo() {
    Show(AllPopUpsUiRefrences.GetShopItemPanal, false);
    Time::SetTimeScale(1.0f);
}

void GameManager::OnBtnUnlimtedAmmoYes() {
    if (AdsScript::Instance)
        AdsScript::Instance->ShowRewardedVideo(VideoType::UnlimtedAmmoReward, "Unlimted Ammo Reward");
}

// Sets the count and the flag, swaps the number for the icon, then closes the panel through the
// refusal handler so that time speeds up again.
void GameManager::OnBtnUnlimtedAmmoYes_Process() {
    NumberOfBullets = 99;
    UnlimitedBullets = true;
    Show(AllGameplayUiRefrences.InfinteAmmoIcon, true);
    if (Text* t = AllGameplayUiRefrences.NumberOfBulletsText.get()) t->gameObject()->SetActive(false);
    OnBtnUnlimtedAmmoNo();
}

void GameManager::OnBtnUnlimtedAmmoNo() {
    Show(AllPopUpsUiRefrences.UnlimtedAmmoPanal, false);
    Time::SetTimeScale(1.0f);
}

// The panel is filled while still hidden, so it does not appear with the previous box's picture
// and text.
void GameManager::FlyingBoxIsHit() {
    Time::SetTimeScale(kOfferTimeScale);
    SetupFlyingBoxPanalItems();
    Show(FlyingBoxPanal, true);
}

void GameManager::SetupFlyingBoxPanalItems() {
    const WinScreenRewardsItemsData* drawn = Pick(AllFlyingBoxList);
    // With nothing drawn, a blank item stands in briefly; the test below checks for that first and
    // replaces it without asking whether it is owned.
    InUseFlyingBox = drawn ? *drawn : WinScreenRewardsItemsData{};
    // Coins and owned items come from the extra list, and never an item the player owns already.
    if (!drawn || InUseFlyingBox.RewardTypeIs == WinScreenRewardsType::Coins ||
        RewardDraw::IsOwned(InUseFlyingBox))
        InUseFlyingBox = RewardDraw::Fallback(ExtraFlyingBoxList);
    ItemPicture::ShowOn(FlyingBoxShowImage.get(), InUseFlyingBox);
    std::string text = "GREAT YOU FOUND A FLYING BOX, PRESS CLAIM TO ";
    switch (InUseFlyingBox.RewardTypeIs) {
        case WinScreenRewardsType::Skin:
            text += "USE A NEW SKIN";
            break;
        case WinScreenRewardsType::Hat:
            text += "USE A NEW HAT";
            break;
        case WinScreenRewardsType::Gun:
            text += "USE A NEW GUN";
            break;
        default:
            // Coins are named by amount: 250 makes the text end in "PRESS CLAIM TO GET 250 COINS".
            text += "GET " + std::to_string(InUseFlyingBox.RewardsIfCoinsAmmount) + " COINS";
            break;
    }
    if (Text* t = FlyingBoxInfoText.get()) t->text = text;
}

void GameManager::OnFlyingBoxReward_Accept() {
    if (AdsScript::Instance)
        AdsScript::Instance->ShowRewardedVideo(VideoType::FlyingBoxReward, "Flying Box Reward");
}

// Unlike the shop grant, this one passes coins to Grant as well, since the replacement item may be
// coins; DressWith then ignores them.
void GameManager::OnFlyingBoxReward_Accept_Process() {
    RewardDraw::Grant(InUseFlyingBox);
    DressWith(InUseFlyingBox.RewardTypeIs);
    if (FlyingBoxScript* box = FlyingBoxScriptObject.get()) box->FlyingObjectIsUsed(true);
    OnFlyingBoxReward_Canceled();
}

void GameManager::OnFlyingBoxReward_Canceled() {
    Show(FlyingBoxPanal, false);
    Time::SetTimeScale(1.0f);
}

void GameManager::CheckTutorial1() {
    if (!IsInTutorial) return;
    Show(AllGameplayUiRefrences.TutorialSet1, true);
    Show(AllGameplayUiRefrences.TutorialSet2, false);
}

void GameManager::CheckTutorial2() {
    if (!IsInTutorial) return;
    Show(AllGameplayUiRefrences.TutorialSet1, false);
    Show(AllGameplayUiRefrences.TutorialSet2, true);
}

// Clearing the flag last ends the tutorial, so later calls to the three steps cannot bring the
// hints back.
void GameManager::CheckTutorial3() {
    if (!IsInTutorial) return;
    Show(AllGameplayUiRefrences.TutorialSet1, false);
    Show(AllGameplayUiRefrences.TutorialSet2, false);
    IsInTutorial = false;
}

void GameManager::OnRateUsCancel() {
    Show(RateUsSreen, false);
}

void GameManager::OnRateUsClicked() {
    if (GameLinks::Instance) GameLinks::Instance->OpenLink_RateUs();
}

}  // namespace ls
