/*
 * Groups the mission's screens, texts and offer panels into plain structs and puts them, with the
 * mission's counters, on one singleton component whose methods handle the buttons. Item offers
 * share a path: a random item is copied into an InUse field, the panel opens while time runs
 * slowly, and the accept handler asks for a rewarded video. The matching _Process method then
 * grants whatever the InUse field holds and closes the panel through the refusal handler. That
 * field therefore has to stay unchanged between the draw and the grant.
 */
#pragma once
#include <string>
#include <vector>

#include "mission/MissionTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"
#include "progress/WinScreenRewardsItemsData.h"

namespace ls {

// Forward declarations are enough here because these types appear only inside Ref or as pointers.
// A source file that calls into one of them needs its full header.
class Animator;
class Button;
class Image;
class Text;
class CharacterPresetSelectionScript;
class FlyingBoxScript;
class WinScreenRewardsScript;

// The mission's screens, texts and buttons.
struct GameplayUiRefrecnces {
    // The tutorial hints show one set at a time: the first step shows TutorialSet1, the second
    // swaps it for TutorialSet2, and the third hides both.
    Ref<GameObject> TutorialSet1, TutorialSet2;
    Ref<GameObject> PlayerHudBase;
    Ref<Text> NumberOfBulletsText;
    // Takes the place of NumberOfBulletsText once unlimited ammo is granted, so the two are
    // switched together.
    Ref<GameObject> InfinteAmmoIcon;
    Ref<Animator> NumberOfBulletsAnim;
    Ref<Text> NumberOfEnemiesLeft;
    Ref<Animator> NumberOfEnemiesLeftAnim;
    Ref<Button> PauseBtn, PauseScreenResumeBtn, PauseScreenHomeBtn, PauseScreenRestartBtn;
    Ref<GameObject> PauseScreen;
    Ref<GameObject> StartScreen;
    Ref<Text> StartScreenLevelNumberText, LevelNumberText;
    Ref<GameObject> BossScreen;
    Ref<Image> BossShowImage;
    Ref<GameObject> WinScreen;
    Ref<Button> BtnWinNext, BtnWinClaimNext;
    Ref<Text> WinTotalKillsText, WinTotalHeadShotsText, WinTotalText;
    Ref<GameObject> LoseScreen;
    Ref<GameObject> YouDiedTextObj, OutOfBulletsTextObj, CivilianKilledTextObj;
    Ref<Button> BtnLoseNext, BtnLoseRevive;
    Ref<Text> LoseTotalKillsText, LoseTotalHeadShotsText, LoseTotalText;
};

// The start-of-mission offers.
struct PopUpsUiRefrences {
    Ref<GameObject> UnlimtedAmmoPanal;
    Ref<Button> BtnUnlimtedAmmoYes, BtnUnlimtedAmmoNo;
    Ref<GameObject> GetShopItemPanal;
    Ref<Button> BtnGetShopItemYes, BtnGetShopItemNo;
    Ref<Image> GetShopItemShowImage;
    Ref<Text> GetShopItemInfoText;
    // Joined directly around the item's name with no separator, so any spaces belong in these
    // strings: "Get " and " now" around "Hat" give "Get Hat now".
    std::string GetShopItemInfoTextPrefix, GetShopItemInfoTextPostfix;
    // Each entry has an equal chance in the draw, so listing an item twice doubles its odds.
    std::vector<WinScreenRewardsItemsData> AllGetShopItemsList;
    // Overwritten by each successful draw, even one that is then turned down, so it describes the
    // offer on screen only after CheckAndSelectGetShopItem has returned true.
    WinScreenRewardsItemsData InUseGetShopItem;
};

// One mission's state from its start to its end: counters, bullets, the game check, pause, the end
// screens and the way out.
class GameManager : public Singleton<GameManager> {
    LS_COMPONENT(GameManager)
public:
    // Another name for the inherited current, not a second pointer, so both spellings see the same
    // manager.
    static inline Current<GameManager>& instance = current;

    GameplayUiRefrecnces AllGameplayUiRefrences;
    Ref<GameObject> ControllerCanves;
    Ref<GameObject> PlayerHudCanves;
    int NumberOfBullets = 0;
    // The unlimited ammo grant sets this together with NumberOfBullets, so code that changes one
    // should consider the other.
    bool UnlimitedBullets = false;
    Ref<GameObject> BodyShotShowObject, HeadShotShowObject, ExplosiveShotShowObject, MoneyBoxShotObject;
    Ref<Animator> PlayerGfxAnimator;
    Ref<WinScreenRewardsScript> winScreenRewardsScript;
    Ref<CharacterPresetSelectionScript> characterPresetSelectionScript;
    Ref<GameObject> RateUsSreen;
    // Told that the box is used only when the reward is granted; closing the panel by refusal does
    // not call it.
    Ref<FlyingBoxScript> FlyingBoxScriptObject;
    Ref<GameObject> FlyingBoxPanal;
    Ref<Button> BtnFlyingBoxYes, BtnFlyingBoxNo;
    Ref<Image> FlyingBoxShowImage;
    Ref<Text> FlyingBoxInfoText;
    // The first list is drawn from first. The second supplies the replacement when that draw is
    // empty, is coins or is already owned.
    std::vector<WinScreenRewardsItemsData> AllFlyingBoxList, ExtraFlyingBoxList;
    WinScreenRewardsItemsData InUseFlyingBox;
    Ref<GameObject> FlyingBoxAddedObject;
    PopUpsUiRefrences AllPopUpsUiRefrences;

    GameplayState gameplayState = GameplayState::OnGoing;
    int TotalKills = 0;
    int TotalBossKills = 0;
    int TotalEnemiesLeft = 0;
    int TotalTrapCivisLeft = 0;
    bool HasBoss = false;
    int TotalHeadShots = 0;
    int TotalMoneyBoxesShots = 0;
    int TotalKillsRewards = 0;
    // Gates all three tutorial steps. The third step clears it, after which further calls to any
    // of them do nothing.
    bool IsInTutorial = false;
    LoseType lastLoseType = LoseType::OutOfAmmo;

    void Start() override;
    void OnDestroy() override;

    // --- mission state core
    void StartGamePlay();
    void BossSetup(const std::string& BossSprite);
    void SetEnemiesCount(int EnemiesLeft);
    void SetTrapCiviCount(int TrapCivisLeft);
    void EnemyKilled();
    void TrapKilled();
    void CiviKilled();
    void AddKillToCounter(bool IsHeadShot, bool IsExplosiveShot, bool IsBossKilled);
    void AddGoldOnMoneyBox();
    void DecreseBullet(int DecBullet);
    void SetNumberOfBulletsText();
    void GameCheckCall();
    void CallCheckForBullets();
    void ChangeTime(float TimeValue);
    void SlowMoActive(bool value);
    void OnPauseBtn();
    void OnResume();
    void OnHomeBtn();
    void OnRestart();
    void GototMainMenu();

    // --- win, lose and revive
    void GameEnd_Won();
    void GameEnd_Lose(LoseType loseTypeX);
    void OnBtnWin();
    void OnBtnWinClaim();
    void OnBtnWinClaim_Proceess();
    void OnBtnLoseNext();
    void OnBtnLoseRevive();
    void OnBtnLoseRevive_Process();
    int ComputeKillsRewards() const;

    // --- offers and tutorial
    void StartGamePlayPopUps();
    void FlyingBoxIsHit();
    void OnFlyingBoxReward_Accept();
    void OnFlyingBoxReward_Canceled();
    void OnFlyingBoxReward_Accept_Process();
    void OnBtnUnlimtedAmmoYes_Process();
    void OnBtnGetShopItemYes_Process();
    // Draws, records and displays the item in one go, so a call has side effects even when it
    // returns false.
    bool CheckAndSelectGetShopItem();
    void SetupFlyingBoxPanalItems();
    void OnBtnUnlimtedAmmoYes();
    void OnBtnUnlimtedAmmoNo();
    void OnBtnGetShopItemYes();
    void OnBtnGetShopItemNo();
    // Meant to run in the order 1, 2, 3; running the third early ends the tutorial for the other
    // two.
    void CheckTutorial1();
    void CheckTutorial2();
    void CheckTutorial3();
    void OnRateUsCancel();
    // Four or five stars on the rating screen: the rating page.
    void OnRateUsClicked();

    void DumpState(nlohmann::json& out) const override;

private:
    void SetupAllUiButtons();
    Routine StartScreenRoutine();
    Routine RestartRoutine();
    Routine MenuRoutine();
    Routine WinRoutine();
    Routine LoseRoutine(LoseType type);
    void WriteTotals(Text* kills, Text* heads, Text* total);
    void LeaveWinScreen();
    void DressWith(WinScreenRewardsType type);
};

}  // namespace ls
