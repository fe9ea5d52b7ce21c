/*
 * Runs one mission from its opening screens to the win or lose screen and on to the menu, a
 * restart or a revive. Counters are changed by kill and shot calls, and GameCheckCall turns them
 * into an ending. The value of gameplayState guards that ending: the GameEnd methods act only
 * while it is OnGoing, so the first result stands. Each ending works out the reward once, and the
 * buttons on its screen pay it. Steps that need pauses are coroutines, using real time where the
 * game clock may be stopped. Interface references may be empty, and the small helpers then do
 * nothing.
 */
#include "mission/GameManager.h"

#include <nlohmann/json.hpp>

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/props/FlyingBoxScript.h"
#include "ads/AB_testing_Script.h"
#include "ads/AdsScript.h"
#include "analytics/AnalyticsManager.h"
#include "audio/Audio_Manager.h"
#include "audio/VibrationManager.h"
#include "frontend/GameLinks.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MenuManager.h"
#include "mission/LevelDataHandler.h"
#include "mission/LevelDataSet.h"
#include "mission/MissionDataHandler.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Saturating.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoSystem.h"
#include "player/ControllerManager.h"
#include "progress/GameDataHandler.h"
#include "progress/WinScreenRewardsScript.h"

namespace ls {

namespace {
// Goes through the reference each time, so an unset or destroyed object is passed over and callers
// need no checks of their own.
void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}
// Does the same for a reference to a component: it switches the whole object that carries the
// component, so a text or button disappears and is not merely disabled.
template <class T>
void ShowOwner(const Ref<T>& c, bool on) {
    if (T* t = c.get()) t->gameObject()->SetActive(on);
}
void SetText(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->text = s;
}
void Trigger(const Ref<Animator>& a, const std::string& name) {
    if (Animator* x = a.get()) x->SetTrigger(name);
}
bool Online() {
    return Application::internetReachability() != NetworkReachability::NotReachable;
}
// Blocks the press and also stops the animator that makes the offer beat. Used for the buttons
// that need a rewarded video, which cannot be had without a connection.
void DisableOffline(const Ref<Button>& b) {
    Button* btn = b.get();
    if (!btn) return;
    btn->interactable = false;
    if (Animator* a = btn->animator.get()) a->SetEnabled(false);
}
}  // namespace

// Buttons are bound at once, while play starts a second later. The delay leaves time for other
// objects to finish their own start before StartGamePlay looks for them.
void GameManager::Start() {
    SetupAllUiButtons();
    Invoke("StartGamePlay", 1.0f, [this] { StartGamePlay(); });
}

// Listeners are added and not replaced, so this must run once per mission: bound twice, a win
// button would pay its gold twice. Buttons that were not built are skipped.
void GameManager::SetupAllUiButtons() {
    auto bind = [](const Ref<Button>& b, std::function<void()> fn) {
        if (Button* x = b.get()) x->AddListener(std::move(fn));
    };
    auto& u = AllGameplayUiRefrences;
    bind(u.PauseBtn, [this] { OnPauseBtn(); });
    bind(u.PauseScreenResumeBtn, [this] { OnResume(); });
    bind(u.PauseScreenHomeBtn, [this] { OnHomeBtn(); });
    bind(u.PauseScreenRestartBtn, [this] { OnRestart(); });
    bind(u.BtnWinNext, [this] { OnBtnWin(); });
    bind(u.BtnWinClaimNext, [this] { OnBtnWinClaim(); });
    bind(u.BtnLoseNext, [this] { OnBtnLoseNext(); });
    bind(u.BtnLoseRevive, [this] { OnBtnLoseRevive(); });
    bind(BtnFlyingBoxYes, [this] { OnFlyingBoxReward_Accept(); });
    bind(BtnFlyingBoxNo, [this] { OnFlyingBoxReward_Canceled(); });
    auto& p = AllPopUpsUiRefrences;
    bind(p.BtnUnlimtedAmmoYes, [this] { OnBtnUnlimtedAmmoYes(); });
    bind(p.BtnUnlimtedAmmoNo, [this] { OnBtnUnlimtedAmmoNo(); });
    bind(p.BtnGetShopItemYes, [this] { OnBtnGetShopItemYes(); });
    bind(p.BtnGetShopItemNo, [this] { OnBtnGetShopItemNo(); });
}

// ---------------------------------------------------------------- start of play

void GameManager::StartGamePlay() {
    if (Audio_Manager::instance) Audio_Manager::instance->SetBackGround(BackGroundType::Gameplay);
    if (ControllerManager* c = ControllerManager::instance.Required("ControllerManager"))
        c->SetupController();
    // Lifts the overlay that RestartRoutine and MenuRoutine leave on while the next scene is
    // prepared. The controller is set up first, so the player does not see it half ready.
    LoadingScreen::SetActive(false, 0);

    auto& u = AllGameplayUiRefrences;
    const bool testing = LevelDataHandler::instance && LevelDataHandler::instance->IsTestingMode;
    // Testing mode wins over the tutorial, so a level under test never runs as one even when the
    // mission data says so.
    const bool tutorial =
        !testing && MissionDataHandler::instance && MissionDataHandler::instance->IsTutorial;
    if (testing) {
        Debug::Log("Level Testing Mode Is Active, Game Manager");
        // The 99 is never used up, because DecreseBullet returns early when bullets are unlimited.
        // It only has to be above zero, so that the ammunition check does not end the mission.
        NumberOfBullets = 99;
        UnlimitedBullets = true;
    } else if (tutorial) {
        IsInTutorial = true;
        NumberOfBullets = 99;
        UnlimitedBullets = true;
    } else {
        IsInTutorial = false;
        UnlimitedBullets = false;
        // Without saved data the count is 0, and the first ammunition check during play then ends
        // the mission as OutOfAmmo.
        NumberOfBullets = GameDataHandler::instance ? GameDataHandler::instance->CurrentBullets : 0;
    }
    // The icon and the number take turns in the same corner, so the two calls must always get
    // opposite values.
    Show(u.InfinteAmmoIcon, testing || tutorial);
    ShowOwner(u.NumberOfBulletsText, !(testing || tutorial));
    if (ControllerManager* c = ControllerManager::instance.Required("ControllerManager"))
        c->DontTakeDamage = testing || tutorial;

    SetNumberOfBulletsText();
    StartCoroutine(StartScreenRoutine());
    // A level without both flying-box points has no flying box.
    LevelDataSet* set =
        LevelDataHandler::instance ? LevelDataHandler::instance->GetCurrentMissionData() : nullptr;
    // Needs the box, the level's data and both points. The points are handed over before the
    // object is activated, so it never runs without a route.
    if (FlyingBoxScript* box = FlyingBoxScriptObject.get(); box && set && set->HasFlyingBox()) {
        box->SetupFlyingSystems(set->FlyingBoxPoint, set->FlyingDropPoint);
        box->gameObject()->SetActive(true);
    }
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->SendLevelStart(
            GameDataHandler::instance ? GameDataHandler::instance->CurrentLevelNumber : 0, "normal");
}

// Leads from the mission screen, through the boss screen if there is one, to live play. With the
// one-second delay in Start, play begins about 5 seconds after the scene does, or 9 with a boss.
// The pause button stays hidden until then.
Routine GameManager::StartScreenRoutine() {
    auto& u = AllGameplayUiRefrences;
    const bool testing = LevelDataHandler::instance && LevelDataHandler::instance->IsTestingMode;
    if (testing) {
        SetText(u.StartScreenLevelNumberText, "<color=green>TEST</color>");
        SetText(u.LevelNumberText, "<color=green> LEVEL TEST MODE </color>");
    } else {
        const int n = GameDataHandler::instance ? GameDataHandler::instance->CurrentLevelNumber : 0;
        // Pads single digits: level 7 shows as "07" and "LEVEL NO : 07", level 12 as "12".
        if (n <= 9) {
            SetText(u.StartScreenLevelNumberText, "0" + std::to_string(n));
            SetText(u.LevelNumberText, "LEVEL NO : 0" + std::to_string(n));
        } else {
            SetText(u.StartScreenLevelNumberText, std::to_string(n));
            SetText(u.LevelNumberText, "LEVEL NO : " + std::to_string(n));
        }
    }
    Show(u.StartScreen, true);
    co_await WaitForSeconds(4.0f);
    // Read only after the first wait, so a boss that reports through BossSetup during those 4
    // seconds still gets its screen. A later report would be missed.
    if (HasBoss) {
        Show(u.BossScreen, true);
        co_await WaitForSeconds(4.0f);
    }
    Show(u.PlayerHudBase, true);
    ShowOwner(u.PauseBtn, true);
    if (ControllerManager* c = ControllerManager::instance.Required("ControllerManager"))
        c->StartUpGamePlay();
    CheckTutorial1();
    StartGamePlayPopUps();
}

// ---------------------------------------------------------------- counters

void GameManager::BossSetup(const std::string& BossSprite) {
    // The flag opens the boss screen in StartScreenRoutine even when there is no image to put the
    // sprite on.
    HasBoss = true;
    if (Image* img = AllGameplayUiRefrences.BossShowImage.get()) img->sprite = BossSprite;
}

void GameManager::SetEnemiesCount(int EnemiesLeft) {
    // Sets the count outright and is also the way EnemyKilled lowers it, so the stored number, the
    // text and the jump of the counter stay together.
    TotalEnemiesLeft = EnemiesLeft;
    SetText(AllGameplayUiRefrences.NumberOfEnemiesLeft, std::to_string(EnemiesLeft));
    Trigger(AllGameplayUiRefrences.NumberOfEnemiesLeftAnim, "Shoot");
}

void GameManager::SetTrapCiviCount(int TrapCivisLeft) {
    TotalTrapCivisLeft = TrapCivisLeft;
}

void GameManager::EnemyKilled() {
    if (VibrationManager::instance) VibrationManager::instance->VibrateOnEnemyKilled();
    SetEnemiesCount(TotalEnemiesLeft - 1);
}

void GameManager::TrapKilled() {
    if (VibrationManager::instance) VibrationManager::instance->VibrateOnEnemyKilled();
    // Has no counter on screen, so only the number changes. GameCheckCall still needs it to reach
    // zero before the mission is won.
    TotalTrapCivisLeft -= 1;
}

void GameManager::CiviKilled() {
    if (VibrationManager::instance) VibrationManager::instance->VibrateOnCiviKilled();
    // One dead civilian loses the mission at once, without waiting for GameCheckCall.
    GameEnd_Lose(LoseType::CiviKilled);
}

// Counts a kill and shows one pop-up. Boss kills go to their own counter, as they pay differently.
// An explosive kill takes precedence: if it is also a head shot, it shows the explosive text and
// does not raise TotalHeadShots, so it earns no head-shot gold. None of this lowers
// TotalEnemiesLeft, which EnemyKilled does.
void GameManager::AddKillToCounter(bool IsHeadShot, bool IsExplosiveShot, bool IsBossKilled) {
    if (IsBossKilled)
        ++TotalBossKills;
    else
        ++TotalKills;
    if (IsExplosiveShot) {
        Show(ExplosiveShotShowObject, true);
    } else if (IsHeadShot) {
        Show(HeadShotShowObject, true);
        ++TotalHeadShots;
    } else {
        Show(BodyShotShowObject, true);
    }
}

void GameManager::AddGoldOnMoneyBox() {
    Show(MoneyBoxShotObject, true);
    // No gold is paid here. Each box adds 200 when ComputeKillsRewards runs at the end of the
    // mission.
    ++TotalMoneyBoxesShots;
}

void GameManager::DecreseBullet(int DecBullet) {
    if (UnlimitedBullets) return;
    // Saturating subtraction stops at the limit of int instead of wrapping round to a large
    // positive count.
    NumberOfBullets = Saturating::Sub(NumberOfBullets, DecBullet);
    SetNumberOfBulletsText();
    Trigger(AllGameplayUiRefrences.NumberOfBulletsAnim, "Shoot");
}

void GameManager::SetNumberOfBulletsText() {
    Text* t = AllGameplayUiRefrences.NumberOfBulletsText.get();
    if (!t) return;
    t->text = "x " + std::to_string(NumberOfBullets);
    // Turns red as a low-ammunition warning: 3 bullets are still green, 2 are red.
    t->color = NumberOfBullets > 2 ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1);
}

// The win is tested first, so a last bullet that kills the last target wins the mission instead of
// losing it for lack of ammunition. Counts below zero also pass as finished.
void GameManager::GameCheckCall() {
    if (TotalEnemiesLeft <= 0 && TotalTrapCivisLeft <= 0) {
        GameEnd_Won();
        return;
    }
    CallCheckForBullets();
}

void GameManager::CallCheckForBullets() {
    if (NumberOfBullets <= 0 && gameplayState == GameplayState::OnGoing) GameEnd_Lose(LoseType::OutOfAmmo);
}

void GameManager::ChangeTime(float TimeValue) {
    Time::SetTimeScale(TimeValue);
}

void GameManager::SlowMoActive(bool value) {
    // Once the mission has ended, the ending has already hidden the controls. Leaving here keeps
    // the end of the slow motion from bringing the HUD and pause button back over it.
    if (gameplayState != GameplayState::OnGoing) return;
    ShowOwner(AllGameplayUiRefrences.PauseBtn, !value);
    Show(AllGameplayUiRefrences.PlayerHudBase, !value);
    Show(ControllerCanves, !value);
    // The window's help strip too: the bullet is watched with nothing over it.
    if (auto* video = Engine::Get().GetModule<VideoSystem>()) video->HoldHints(value);
}

void GameManager::OnDestroy() {
    // A mission won by the slow-motion bullet never gives the hints back itself.
    if (auto* video = Engine::Get().GetModule<VideoSystem>()) video->HoldHints(false);
}

// ---------------------------------------------------------------- pause and leaving

void GameManager::OnPauseBtn() {
    // A scale of 0 also holds the WaitForSeconds steps of running routines, so they go on after
    // OnResume from where they stopped.
    Time::SetTimeScale(0.0f);
    Show(ControllerCanves, false);
    Show(PlayerHudCanves, false);
    Show(AllGameplayUiRefrences.PauseScreen, true);
}

void GameManager::OnResume() {
    // Undoes OnPauseBtn and starts the clock last, when the controls are back for the player to
    // use.
    Show(AllGameplayUiRefrences.PauseScreen, false);
    Show(ControllerCanves, true);
    Show(PlayerHudCanves, true);
    Time::SetTimeScale(1.0f);
}

void GameManager::OnHomeBtn() {
    ShowOwner(AllGameplayUiRefrences.PauseBtn, false);
    Show(AllGameplayUiRefrences.PauseScreen, false);
    MenuManager::IsLoadedFromSplash = true;
    if (AB_testing_Script::I) AB_testing_Script::I->ShowAdmobAds();
    GototMainMenu();
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->SendLevelEnd(MissionOverValue::leave, "normal");
}

void GameManager::OnRestart() {
    Show(AllGameplayUiRefrences.PauseScreen, false);
    LoadingScreen::SetActive(true, 0);
    // The overlay is already up, so the mission is rebuilt out of sight.
    StartCoroutine(RestartRoutine());
}

Routine GameManager::RestartRoutine() {
    // Waits in real time, because a restart comes from the pause screen with the clock at 0. A
    // scaled wait would never end.
    co_await WaitForSecondsRealtime(3.0f);
    // The pause screen stopped time; the rebuilt mission starts on scaled time, so restore it.
    Time::SetTimeScale(1.0f);
    if (MissionDataHandler::instance) MissionDataHandler::instance->ActivateLevel();
}

void GameManager::GototMainMenu() {
    LoadingScreen::SetActive(true, 0);
    StartCoroutine(MenuRoutine());
}

Routine GameManager::MenuRoutine() {
    // Real time again, since OnHomeBtn can lead here from the pause screen while the time scale is
    // 0.
    co_await WaitForSecondsRealtime(3.0f);
    Engine::Get().LoadScene(static_cast<int>(SceneNames::MainMenu), LoadSceneMode::Single);
}

// ---------------------------------------------------------------- win, lose and revive

int GameManager::ComputeKillsRewards() const {
    // A head shot is a bonus on top of its kill: an ordinary one pays 100 + 150 = 250, a boss one
    // 200 + 150 = 350. With 5 kills, 2 head shots, 1 boss and 1 money box the sum is 500 + 300 +
    // 400 = 1200.
    return 100 * TotalKills + 150 * TotalHeadShots + 200 * (TotalBossKills + TotalMoneyBoxesShots);
}

// Stores the reward as well as showing it. The buttons on the end screens pay this stored number,
// so it must run before they can be pressed.
void GameManager::WriteTotals(Text* kills, Text* heads, Text* total) {
    TotalKillsRewards = ComputeKillsRewards();
    if (kills) kills->text = std::to_string(TotalKills);
    if (heads) heads->text = std::to_string(TotalHeadShots);
    if (total) total->text = std::to_string(TotalKillsRewards);
}

void GameManager::GameEnd_Won() {
    // Keeps the win from running twice, which would move the level on twice, and from following a
    // loss.
    if (gameplayState != GameplayState::OnGoing) return;
    auto& u = AllGameplayUiRefrences;
    ShowOwner(u.PauseBtn, false);
    CheckTutorial3();
    gameplayState = GameplayState::Won;
    // Moves the stored level on before any screen appears, so WinRoutine afterwards reads the next
    // level's number and subtracts 1 to get the one just won.
    if (GameDataHandler::instance) GameDataHandler::instance->GotoNextLevel();
    Show(ControllerCanves, false);
    if (!Online()) DisableOffline(u.BtnWinClaimNext);
    WriteTotals(u.WinTotalKillsText.get(), u.WinTotalHeadShotsText.get(), u.WinTotalText.get());
    StartCoroutine(WinRoutine());
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendLevelEnd(MissionOverValue::Win, "normal");
}

// Times the ending: music and the victory animation at 1.5 seconds, the win screen at 4.5 and a
// possible ad at 4.8. The figure has those 3 seconds to itself, with the HUD out of the way.
Routine GameManager::WinRoutine() {
    auto& u = AllGameplayUiRefrences;
    co_await WaitForSeconds(1.5f);
    if (Audio_Manager::instance) Audio_Manager::instance->SetBackGround(BackGroundType::Victory);
    Show(PlayerHudCanves, false);
    Show(u.PlayerHudBase, false);
    Trigger(PlayerGfxAnimator, "Won");
    co_await WaitForSeconds(3.0f);
    Show(u.WinScreen, true);
    co_await WaitForSeconds(0.3f);
    // With n at 2, level 1 was just won and no ad is shown. From n at 3, after level 2, the
    // condition holds.
    const int n = GameDataHandler::instance ? GameDataHandler::instance->CurrentLevelNumber : 0;
    // The stored level has already moved on: n - 1 is the level just won.
    if (n - 1 > 1 && AB_testing_Script::I) AB_testing_Script::I->ShowNormalAds();
    // The value 4 means level 3 was just won, so the rating screen comes after that win.
    if (n == 4) {
        co_await WaitForSeconds(0.75f);
        Show(RateUsSreen, true);
    }
}

// The counterpart of GameEnd_Won. The level stays where it is, so the same mission comes again,
// but gold earned so far is still counted and paid by OnBtnLoseNext.
void GameManager::GameEnd_Lose(LoseType loseTypeX) {
    if (gameplayState != GameplayState::OnGoing) return;
    auto& u = AllGameplayUiRefrences;
    ShowOwner(u.PauseBtn, false);
    gameplayState = GameplayState::Lose;
    lastLoseType = loseTypeX;
    Show(ControllerCanves, false);
    // All three lines are set each time, which also clears the reason left from an earlier loss in
    // the same mission after a revive.
    Show(u.OutOfBulletsTextObj, loseTypeX == LoseType::OutOfAmmo);
    Show(u.YouDiedTextObj, loseTypeX == LoseType::PlayerDied);
    Show(u.CivilianKilledTextObj, loseTypeX == LoseType::CiviKilled);
    if (!Online()) DisableOffline(u.BtnLoseRevive);
    WriteTotals(u.LoseTotalKillsText.get(), u.LoseTotalHeadShotsText.get(), u.LoseTotalText.get());
    StartCoroutine(LoseRoutine(loseTypeX));
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->SendLevelEnd(MissionOverValue::lose, "normal");
}

Routine GameManager::LoseRoutine(LoseType type) {
    auto& u = AllGameplayUiRefrences;
    co_await WaitForSeconds(1.0f);
    if (Audio_Manager::instance) Audio_Manager::instance->SetBackGround(BackGroundType::Defeat);
    Show(PlayerHudCanves, false);
    Show(u.PlayerHudBase, false);
    // The trigger is the lose type's own name, so the player's animator needs one trigger for each
    // type, spelled as ToString gives it.
    Trigger(PlayerGfxAnimator, ToString(type));
    co_await WaitForSeconds(2.5f);
    Show(u.LoseScreen, true);
    co_await WaitForSeconds(0.3f);
    // After a loss the level has not moved, so n is the level just played: level 1 shows no ad,
    // level 2 and later do.
    const int n = GameDataHandler::instance ? GameDataHandler::instance->CurrentLevelNumber : 0;
    if (n - 1 > 0 && AB_testing_Script::I) AB_testing_Script::I->ShowNormalAds();
}

// Shared by the plain and the doubled win. The reward must be paid before it is called, as from
// here the player goes to the prize pop-up or straight to the menu.
void GameManager::LeaveWinScreen() {
    Show(AllGameplayUiRefrences.WinScreen, false);
    WinScreenRewardsScript* prizes = winScreenRewardsScript.get();
    if (prizes && prizes->ShouldShowWinReward() && prizes->RewardsPopUp)
        prizes->RewardsPopUp->SetActive(true);  // the pop-up leads to the menu itself
    else
        GototMainMenu();
}

void GameManager::OnBtnWin() {
    if (GameDataHandler::instance) GameDataHandler::instance->AddGoldValue(TotalKillsRewards);
    LeaveWinScreen();
    if (AB_testing_Script::I) AB_testing_Script::I->ShowExtraAds();
}

// Only asks for the video. The doubling and the payment are in OnBtnWinClaim_Proceess, so pressing
// the button does not pay anything by itself.
void GameManager::OnBtnWinClaim() {
    if (AdsScript::Instance)
        AdsScript::Instance->ShowRewardedVideo(VideoType::WinClaimReward, "Win Claim Reward");
}

void GameManager::OnBtnWinClaim_Proceess() {
    // Adds the reward to itself, so 1200 becomes 2400, and holds at the limit of int if the sum
    // would overflow. The whole doubled amount is then paid in one go.
    TotalKillsRewards = Saturating::Add(TotalKillsRewards, TotalKillsRewards);
    SetText(AllGameplayUiRefrences.WinTotalText, std::to_string(TotalKillsRewards));
    if (GameDataHandler::instance) GameDataHandler::instance->AddGoldValue(TotalKillsRewards);
    LeaveWinScreen();
}

void GameManager::OnBtnLoseNext() {
    if (GameDataHandler::instance) GameDataHandler::instance->AddGoldValue(TotalKillsRewards);
    Show(AllGameplayUiRefrences.LoseScreen, false);
    GototMainMenu();
    if (AB_testing_Script::I) AB_testing_Script::I->ShowExtraAds();
}

void GameManager::OnBtnLoseRevive() {
    // Any value but OnGoing keeps both GameEnd methods shut. OnBtnLoseRevive_Process sets OnGoing
    // again once the player is back.
    gameplayState = GameplayState::Revive;
    if (AdsScript::Instance)
        AdsScript::Instance->ShowRewardedVideo(VideoType::LosePlayerRevive, "Lose Player Revive");
}

// Puts the player back into the same mission with full health and a fresh load of bullets. Kills,
// head shots and remaining enemies are left alone, so the next ending counts the whole mission,
// before and after the revive.
void GameManager::OnBtnLoseRevive_Process() {
    auto& u = AllGameplayUiRefrences;
    if (ControllerManager* c = ControllerManager::instance.Required("ControllerManager"))
        c->SetHealth(c->MaxHealth, false);
    if (Audio_Manager::instance) Audio_Manager::instance->SetBackGround(BackGroundType::Gameplay);
    Trigger(PlayerGfxAnimator, "Revive");
    ShowOwner(u.PauseBtn, true);
    Show(u.PlayerHudBase, true);
    // Refilled from saved data, or left as it is without any. After an OutOfAmmo loss a count of 0
    // would lose again at the next check.
    NumberOfBullets = GameDataHandler::instance ? GameDataHandler::instance->CurrentBullets : NumberOfBullets;
    SetNumberOfBulletsText();
    Show(u.LoseScreen, false);
    Show(ControllerCanves, true);
    Show(PlayerHudCanves, true);
    // Set last, after health and bullets are restored, because from here on a check can end the
    // mission again.
    gameplayState = GameplayState::OnGoing;
}

void GameManager::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["gameplayState"] = ToString(gameplayState);
    out["NumberOfBullets"] = NumberOfBullets;
    out["UnlimitedBullets"] = UnlimitedBullets;
    out["TotalKills"] = TotalKills;
    out["TotalBossKills"] = TotalBossKills;
    out["TotalEnemiesLeft"] = TotalEnemiesLeft;
    out["TotalTrapCivisLeft"] = TotalTrapCivisLeft;
    out["HasBoss"] = HasBoss;
    out["TotalHeadShots"] = TotalHeadShots;
    out["TotalMoneyBoxesShots"] = TotalMoneyBoxesShots;
    out["TotalKillsRewards"] = TotalKillsRewards;
    out["IsInTutorial"] = IsInTutorial;
}

}  // namespace ls
