/*
 * Assembles the mission's interface in code and hands the live widgets to the components that
 * drive them, chiefly GameManager through its reference structs. Small helpers make the repeated
 * shapes (screens, pop-ups, totals blocks), and BuildControllerScene calls them screen by screen.
 * Order matters: widgets are stored in GameManager before click sounds are attached through those
 * references, and the player rig comes after the HUD group that takes over two of its parts.
 * Screens and pop-ups start switched off and wait to be shown. Settings, star and rating buttons
 * get their handlers here, while the buttons held in GameManager's references get theirs in
 * GameManager::SetupAllUiButtons.
 */
#include "mission/ControllerScene.h"

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/props/FlyingBoxSetup.h"
#include "audio/Audio_OnClick.h"
#include "frontend/GameLinks.h"
#include "frontend/RateUsScript.h"
#include "frontend/SettingsMenuHandler.h"
#include "frontend/SettingsPanel.h"
#include "mission/BossPortrait.h"
#include "mission/GameManager.h"
#include "mission/MissionNameLabel.h"
#include "mission/content/GameContent.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimation.h"
#include "platform/ui/UiFactory.h"
#include "player/DotLegend.h"
#include "player/PlayerRig.h"
#include "progress/ItemPicture.h"
#include "progress/WinScreenRewardsScript.h"

namespace ls {

namespace {
using Ui::Anchor;

const Color kDim{0.02f, 0.03f, 0.06f, 0.82f};
const Color kPanel{0.1f, 0.12f, 0.18f, 0.95f};
const Color kGold{1.0f, 0.78f, 0.2f, 1.0f};
const Color kGreen{0.2f, 0.75f, 0.3f, 1.0f};
const Color kRed{0.85f, 0.2f, 0.2f, 1.0f};

// A prize panel's image that shows items as pictures; each panel's stage stands apart from the others.
void ItemPictureOn(Image* image, int panel) {
    // Panels are numbered by the caller: 1, 2 and 3 give offsets of 100, 200 and 300. A new panel
    // needs a number of its own, or its stage would share a place with another.
    image->gameObject()->AddComponent<ItemPicture>()->StageOffset = 100.0f * static_cast<float>(panel);
}

// Screens and pop-ups that are only ever shown hide themselves again after a while.
void HideAfter(GameObject* g, float seconds) {
    g->AddComponent<AutoDisablerOrDestroyer>()->DelayToCheck = seconds;
}

using Effect = UiAnimation::Effect;

// Screens fade in when shown; the ones that end a mission also rise into place.
GameObject* Screen(GameObject* canvas, const std::string& name, const Color& bg = kDim, bool rise = false) {
    // The full panel is both the background and the parent for the screen's widgets. The animation
    // is set up before the object is switched off, so it is ready for the first time the screen is
    // shown. Callers add their children to the inactive object afterwards.
    Image* img = Ui::Panel(canvas, name, bg);
    auto* anim = img->gameObject()->AddComponent<UiAnimation>();
    if (rise)
        anim->OnShown(Effect::SlideIn, 0.45f, 1.0f, {0, -90});
    else
        anim->OnShown(Effect::FadeIn, 0.25f);
    img->gameObject()->SetActive(false);
    return img->gameObject();
}

// Makes a centred text that pops in when activated and is hidden again after 1.2 seconds.
// GameManager therefore only has to switch it on and keeps no timer of its own. All pop-ups share
// one position, so two shown together lie over each other.
GameObject* PopUp(GameObject* canvas, const std::string& name, const std::string& text, const Color& c) {
    Text* t = Ui::Label(canvas, name, text, 64, Anchor::Centre(), {0, 160}, {900, 90}, c);
    t->bold = true;
    t->gameObject()->AddComponent<UiAnimation>()->OnShown(Effect::PopIn, 0.35f, 0.8f);
    t->gameObject()->SetActive(false);
    HideAfter(t->gameObject(), 1.2f);
    return t->gameObject();
}

// A counter jumps when its animator is told "Shoot".
void PopOnShoot(Text* counter) {
    counter->gameObject()->AddComponent<UiAnimation>()->OnTrigger("Shoot", Effect::Pop, 0.3f, 0.35f);
}

// An offer's button beats gently while its animator runs; an offline offer's animator is switched off.
void Beat(Button* b) {
    b->gameObject()->AddComponent<UiAnimation>()->WhileEnabled(Effect::Pulse, 1.1f, 0.07f);
}

// The three number texts of one totals block, handed back so the caller can store them in the win
// or the lose references. GameManager::WriteTotals fills them when the mission ends.
struct Totals {
    Text *kills, *heads, *total;
};

// Captions stand in a column at x -140 and their numbers at x 140, with the same y in each row:
// 70, 20 and -30. A row moved in one column has to be moved in the other as well.
Totals TotalsBlock(GameObject* box) {
    Ui::Label(box, "KillsLabel", "KILLS", 30, Anchor::Centre(), {-140, 70}, {260, 44});
    Ui::Label(box, "HeadShotsLabel", "HEAD SHOTS", 30, Anchor::Centre(), {-140, 20}, {260, 44});
    Ui::Label(box, "TotalLabel", "GOLD", 30, Anchor::Centre(), {-140, -30}, {260, 44}, kGold);
    Totals t;
    t.kills = Ui::Label(box, "TotalKillsText", "0", 34, Anchor::Centre(), {140, 70}, {200, 44});
    t.heads = Ui::Label(box, "TotalHeadShotsText", "0", 34, Anchor::Centre(), {140, 20}, {200, 44});
    t.total = Ui::Label(box, "TotalText", "0", 38, Anchor::Centre(), {140, -30}, {200, 48}, kGold);
    return t;
}
}  // namespace

void BuildControllerScene() {
    // The rating screen's link; the mission's own, as the menu's goes with the menu.
    GameObject::Create("GameLinks")->AddComponent<GameLinks>();
    // Created before the widgets because they are written straight into its fields as they are
    // made. Its Start then finds the buttons in place and can bind them.
    GameObject* gmObj = GameObject::Create("GameManager");
    auto* gm = gmObj->AddComponent<GameManager>();
    auto& u = gm->AllGameplayUiRefrences;

    // The three canvases are ordered 10, 20 and 30, so screens lie over the HUD and the HUD over
    // the touch controls. GameManager hides the first two by themselves when a screen has to stand
    // alone, as on pause.
    GameObject* controls = Ui::Canvas("ControllerCanves", 10);
    GameObject* hud = Ui::Canvas("PlayerHudCanves", 20);
    GameObject* screens = Ui::Canvas("ScreensCanvas", 30);
    gm->ControllerCanves = controls;
    gm->PlayerHudCanves = hud;

    // --- HUD
    GameObject* hudBase = Ui::Node(hud, "PlayerHudBase");
    // Stays hidden through the mission and boss screens; GameManager::StartScreenRoutine switches
    // it on when play begins.
    hudBase->SetActive(false);
    u.PlayerHudBase = hudBase;
    Image* bulletIcon =
        Ui::Panel(hudBase, "BulletIcon", kGold, Anchor::TopLeft(), {24, -20}, {36, 56}, "bullet");
    (void)bulletIcon;
    // Starts at the same corner point as the infinity icon below. GameManager::StartGamePlay shows
    // one of the two, depending on whether bullets are unlimited.
    Text* bullets =
        Ui::Label(hudBase, "NumberOfBulletsText", "x 0", 40, Anchor::TopLeft(), {70, -22}, {200, 52});
    bullets->alignment = Text::Align::Left;
    u.NumberOfBulletsText = bullets;
    // GameManager reaches the counter through this animator: DecreseBullet sets "Shoot" on it, and
    // the animation added next answers that trigger. Without the animator the number would still
    // change, but it would not jump.
    u.NumberOfBulletsAnim = bullets->gameObject()->AddComponent<Animator>();
    PopOnShoot(bullets);
    Image* inf =
        Ui::Panel(hudBase, "InfinteAmmoIcon", kGold, Anchor::TopLeft(), {70, -22}, {90, 52}, "infinity");
    inf->gameObject()->SetActive(false);
    u.InfinteAmmoIcon = inf->gameObject();
    Ui::Panel(hudBase, "EnemyIcon", kRed, Anchor::Top(), {-50, -20}, {48, 48}, "skull");
    Text* enemies = Ui::Label(hudBase, "NumberOfEnemiesLeft", "0", 44, Anchor::Top(), {20, -20}, {90, 52});
    u.NumberOfEnemiesLeft = enemies;
    u.NumberOfEnemiesLeftAnim = enemies->gameObject()->AddComponent<Animator>();
    PopOnShoot(enemies);
    Text* levelText =
        Ui::Label(hudBase, "LevelNumberText", "", 26, Anchor::TopRight(), {-110, -80}, {360, 40});
    u.LevelNumberText = levelText;
    // Hangs on the HUD canvas and not on PlayerHudBase, so GameManager switches it separately, for
    // instance hiding it at once when the mission ends while the HUD group stays for a moment
    // longer.
    Button* pause = Ui::MakeButton(hud, "PauseBtn", "II", Anchor::TopRight(), {-24, -20}, {72, 72}, kPanel);
    pause->gameObject()->SetActive(false);
    u.PauseBtn = pause;

    // --- shot pop-ups
    gm->BodyShotShowObject = PopUp(hud, "BodyShotShowObject", "KILL!", Color::white());
    gm->HeadShotShowObject = PopUp(hud, "HeadShotShowObject", "HEAD SHOT!", kGold);
    gm->ExplosiveShotShowObject =
        PopUp(hud, "ExplosiveShotShowObject", "EXPLOSIVE KILL!", Color(1, 0.5f, 0.1f, 1));
    gm->MoneyBoxShotObject = PopUp(hud, "MoneyBoxShotObject", "+ GOLD", kGold);

    // --- start and boss screens
    GameObject* start = Screen(screens, "StartScreen", Color(0, 0, 0, 0.55f));
    u.StartScreen = start;
    // Just under the 4 seconds that StartScreenRoutine waits, so this screen is gone before the
    // boss screen or the HUD appears. If that wait is changed, this delay has to follow, here and
    // on the boss screen.
    HideAfter(start, 3.8f);
    Ui::Label(start, "Title", "MISSION", 46, Anchor::Centre(), {0, 130}, {600, 60}, kGold);
    u.StartScreenLevelNumberText =
        Ui::Label(start, "StartScreenLevelNumberText", "01", 150, Anchor::Centre(), {0, 20}, {600, 170});
    Text* missionName = Ui::Label(start, "MissionNameText", "", 40, Anchor::Centre(), {0, -85}, {1000, 52});
    missionName->shadow = true;
    missionName->gameObject()->AddComponent<MissionNameLabel>();
    Ui::Label(start, "Hint", "ELIMINATE EVERY TARGET", 30, Anchor::Centre(), {0, -150}, {800, 44});
    GameObject* boss = Screen(screens, "BossScreen", Color(0.15f, 0, 0, 0.7f));
    u.BossScreen = boss;
    HideAfter(boss, 3.8f);
    Ui::Label(boss, "Title", "BOSS TARGET", 56, Anchor::Centre(), {0, 200}, {700, 70}, kRed);
    Ui::Panel(boss, "BossShowFrame", Color(0.05f, 0.02f, 0.02f, 1), Anchor::Centre(), {0, -10}, {316, 316});
    // GameManager::BossSetup puts a sprite name into this image. BossPortrait::Portray draws into
    // a picture of the name it is given, so both must be given the same name for the likeness to
    // appear here.
    u.BossShowImage =
        Ui::Panel(boss, "BossShowImage", Color::white(), Anchor::Centre(), {0, -10}, {300, 300});
    auto* portrait = u.BossShowImage->gameObject()->AddComponent<BossPortrait>();
    Text* bossName = Ui::Label(boss, "BossNameText", "", 44, Anchor::Centre(), {0, -200}, {700, 56}, kGold);
    bossName->bold = true;
    bossName->shadow = true;
    // Portray writes the preset's name here in capitals, or clears the text when the preset index
    // is out of range.
    portrait->BossNameText = bossName;

    // --- pause
    GameObject* pauseScreen = Screen(screens, "PauseScreen");
    u.PauseScreen = pauseScreen;
    Ui::Label(pauseScreen, "Title", "PAUSED", 64, Anchor::Centre(), {0, 200}, {600, 80});
    u.PauseScreenResumeBtn =
        Ui::MakeButton(pauseScreen, "ResumeBtn", "RESUME", Anchor::Centre(), {0, 90}, {360, 84}, kGreen);
    u.PauseScreenRestartBtn =
        Ui::MakeButton(pauseScreen, "RestartBtn", "RESTART", Anchor::Centre(), {0, -10}, {360, 84});
    Button* settingsBtn = Ui::MakeButton(pauseScreen, "SettingsBtn", "SETTINGS", Anchor::Centre(), {0, -110},
                                         {360, 84}, kPanel);
    u.PauseScreenHomeBtn =
        Ui::MakeButton(pauseScreen, "HomeBtn", "HOME", Anchor::Centre(), {0, -210}, {360, 84}, kPanel);
    // Over the pause screen, on the same canvas; time stays stopped while it is open.
    SettingsMenuHandler* settings = BuildSettingsPanel(pauseScreen);
    // Holds a raw pointer to the handler, which was built on this same pause screen.
    settingsBtn->AddListener([settings] { settings->Open(); });

    // --- win
    GameObject* win = Screen(screens, "WinScreen", kDim, true);
    // Built with the rise option, like the lose screen and the prize pop-up, so it slides up from
    // 90 below instead of fading in.
    u.WinScreen = win;
    Ui::Label(win, "Title", "MISSION COMPLETE", 64, Anchor::Centre(), {0, 230}, {900, 80}, kGold);
    GameObject* winBox =
        Ui::Panel(win, "Totals", kPanel, Anchor::Centre(), {0, 40}, {640, 240})->gameObject();
    Totals wt = TotalsBlock(winBox);
    u.WinTotalKillsText = wt.kills;
    u.WinTotalHeadShotsText = wt.heads;
    u.WinTotalText = wt.total;
    u.BtnWinNext =
        Ui::MakeButton(win, "BtnWinNext", "NEXT", Anchor::Centre(), {-170, -180}, {300, 84}, kGreen);
    Button* claim =
        Ui::MakeButton(win, "BtnWinClaimNext", "CLAIM x2", Anchor::Centre(), {170, -180}, {300, 84}, kGold);
    // The button keeps its animator so that GameManager's DisableOffline can switch it off. The
    // beat runs only while the animator is enabled, so an offer that cannot be taken offline also
    // stops pulsing.
    claim->animator = claim->gameObject()->AddComponent<Animator>();
    Beat(claim);
    u.BtnWinClaimNext = claim;

    // --- lose
    GameObject* lose = Screen(screens, "LoseScreen", kDim, true);
    u.LoseScreen = lose;
    Ui::Label(lose, "Title", "MISSION FAILED", 64, Anchor::Centre(), {0, 250}, {900, 80}, kRed);
    // Makes one reason line, hidden at first. The three share a single place at y 180, which works
    // because GameEnd_Lose shows the one that matches the lose type and hides the other two.
    auto reason = [&](const std::string& name, const std::string& text) {
        Text* t = Ui::Label(lose, name, text, 40, Anchor::Centre(), {0, 180}, {900, 56});
        t->gameObject()->SetActive(false);
        return t->gameObject();
    };
    u.YouDiedTextObj = reason("YouDiedTextObj", "YOU DIED");
    u.OutOfBulletsTextObj = reason("OutOfBulletsTextObj", "OUT OF BULLETS");
    u.CivilianKilledTextObj = reason("CivilianKilledTextObj", "YOU KILLED A CIVILIAN");
    GameObject* loseBox =
        Ui::Panel(lose, "Totals", kPanel, Anchor::Centre(), {0, 10}, {640, 240})->gameObject();
    Totals lt = TotalsBlock(loseBox);
    u.LoseTotalKillsText = lt.kills;
    u.LoseTotalHeadShotsText = lt.heads;
    u.LoseTotalText = lt.total;
    u.BtnLoseNext =
        Ui::MakeButton(lose, "BtnLoseNext", "NEXT", Anchor::Centre(), {-170, -200}, {300, 84}, kPanel);
    Button* revive =
        Ui::MakeButton(lose, "BtnLoseRevive", "REVIVE", Anchor::Centre(), {170, -200}, {300, 84}, kGreen);
    // Has the same role as the animator on the claim button: GameEnd_Lose can still the beat when
    // there is no connection.
    revive->animator = revive->gameObject()->AddComponent<Animator>();
    Beat(revive);
    u.BtnLoseRevive = revive;

    // --- rate us, offers, tutorial
    GameObject* rate = Screen(screens, "RateUsSreen");
    gm->RateUsSreen = rate;
    Ui::Label(rate, "Title", "ENJOYING LONGSHOT?", 48, Anchor::Centre(), {0, 130}, {900, 70});
    auto* rating = rate->AddComponent<RateUsScript>();
    // Places five stars 96 apart around the centre: i from 0 to 4 gives x -192, -96, 0, 96 and
    // 192. The button itself is fully transparent, and the two star pictures inside it are what
    // the player sees.
    for (int i = 0; i < 5; ++i) {
        Button* star = Ui::MakeButton(rate, "Star" + std::to_string(i + 1), "", Anchor::Centre(),
                                      {static_cast<float>(i - 2) * 96.0f, 20}, {84, 84}, Color(0, 0, 0, 0));
        Ui::Panel(star->gameObject(), "Empty", Color(1, 1, 1, 0.25f), Anchor::Fill(), {0, 0}, {0, 0}, "star");
        Image* gold = Ui::Panel(star->gameObject(), "Gold", kGold, Anchor::Fill(), {0, 0}, {0, 0}, "star");
        // Stored in order from left to right, so entry i belongs to the star that reports i + 1.
        // Adding them in another order would light the wrong stars.
        rating->GoldStars.emplace_back(gold->gameObject());
        // Captures i by value, so each star keeps its own number. A capture by reference would be
        // left pointing at a loop variable that has ended.
        star->AddListener([rating, i] { rating->StarPressed(i + 1); });
    }
    Button* rateBtn =
        Ui::MakeButton(rate, "RateBtn", "RATE", Anchor::Centre(), {-170, -110}, {300, 80}, kGreen);
    rateBtn->AddListener([rating] { rating->RateBtnPressed(); });
    Button* rateClose =
        Ui::MakeButton(rate, "CloseBtn", "LATER", Anchor::Centre(), {170, -110}, {300, 80}, kPanel);
    rateClose->AddListener([gm] { gm->OnRateUsCancel(); });

    GameObject* box = Screen(screens, "FlyingBoxPanal");
    gm->FlyingBoxPanal = box;
    gm->FlyingBoxShowImage =
        Ui::Panel(box, "FlyingBoxShowImage", Color::white(), Anchor::Centre(), {0, 80}, {220, 220});
    // The stage number must differ from the 2 and 3 used for the shop item and win prize images
    // below.
    ItemPictureOn(gm->FlyingBoxShowImage.get(), 1);
    gm->FlyingBoxInfoText =
        Ui::Label(box, "FlyingBoxInfoText", "", 30, Anchor::Centre(), {0, -80}, {1000, 90});
    gm->BtnFlyingBoxYes =
        Ui::MakeButton(box, "BtnFlyingBoxYes", "CLAIM", Anchor::Centre(), {170, -200}, {300, 84}, kGold);
    gm->BtnFlyingBoxNo =
        Ui::MakeButton(box, "BtnFlyingBoxNo", "NO THANKS", Anchor::Centre(), {-170, -200}, {300, 84}, kPanel);

    auto& p = gm->AllPopUpsUiRefrences;
    GameObject* ammo = Screen(screens, "UnlimtedAmmoPanal");
    p.UnlimtedAmmoPanal = ammo;
    Ui::Label(ammo, "Title", "UNLIMITED AMMO FOR THIS MISSION?", 40, Anchor::Centre(), {0, 80}, {1000, 60});
    p.BtnUnlimtedAmmoYes =
        Ui::MakeButton(ammo, "BtnUnlimtedAmmoYes", "WATCH", Anchor::Centre(), {170, -120}, {300, 84}, kGold);
    p.BtnUnlimtedAmmoNo = Ui::MakeButton(ammo, "BtnUnlimtedAmmoNo", "NO THANKS", Anchor::Centre(),
                                         {-170, -120}, {300, 84}, kPanel);
    GameObject* item = Screen(screens, "GetShopItemPanal");
    p.GetShopItemPanal = item;
    p.GetShopItemShowImage =
        Ui::Panel(item, "GetShopItemShowImage", Color::white(), Anchor::Centre(), {0, 80}, {220, 220});
    ItemPictureOn(p.GetShopItemShowImage.get(), 2);
    p.GetShopItemInfoText =
        Ui::Label(item, "GetShopItemInfoText", "", 30, Anchor::Centre(), {0, -80}, {1000, 90});
    // Offer texts and prize lists come from the loaded content, so the content must be loaded
    // before this scene is built. Changing what is offered is a matter of content and not of this
    // layout.
    const PrizeContent& prizes = LoadedContent().prizes;
    p.GetShopItemInfoTextPrefix = prizes.shopItemPrefix;
    p.GetShopItemInfoTextPostfix = prizes.shopItemPostfix;
    p.AllGetShopItemsList = prizes.shopItemOffers;
    gm->AllFlyingBoxList = prizes.flyingBox;
    gm->ExtraFlyingBoxList = prizes.flyingBoxExtra;
    p.BtnGetShopItemYes =
        Ui::MakeButton(item, "BtnGetShopItemYes", "WATCH", Anchor::Centre(), {170, -200}, {300, 84}, kGold);
    p.BtnGetShopItemNo = Ui::MakeButton(item, "BtnGetShopItemNo", "NO THANKS", Anchor::Centre(), {-170, -200},
                                        {300, 84}, kPanel);

    // --- the win screen's prize
    GameObject* prizePopUp = Screen(screens, "WinScreenRewards", kDim, true);
    // The component sits on the very screen it names as RewardsPopUp, so it is inactive until
    // GameManager::LeaveWinScreen switches that screen on.
    auto* prize = prizePopUp->AddComponent<WinScreenRewardsScript>();
    gm->winScreenRewardsScript = prize;
    prize->RewardsPopUp = prizePopUp;
    prize->AllRewardsList = prizes.winSequence;
    prize->ExtraRewardsList = prizes.winFallback;
    Ui::Label(prizePopUp, "Title", "REWARD", 64, Anchor::Centre(), {0, 250}, {900, 80}, kGold);
    prize->RewardsToShowImage =
        Ui::Panel(prizePopUp, "RewardsToShowImage", Color::white(), Anchor::Centre(), {0, 60}, {260, 260});
    ItemPictureOn(prize->RewardsToShowImage.get(), 3);
    prize->RewardsToShowText =
        Ui::Label(prizePopUp, "RewardsToShowText", "", 40, Anchor::Centre(), {0, -110}, {1000, 60});
    // Centred and 320 wide, it spans x -160 to 160 and overlaps both buttons of the pair at 170
    // and -170. The row has room for the free claim or for the pair, not for all three at once.
    prize->FreeClaimRewardButton = Ui::MakeButton(prizePopUp, "FreeClaimRewardButton", "CLAIM",
                                                  Anchor::Centre(), {0, -220}, {320, 84}, kGreen);
    Button* prizeVideo = Ui::MakeButton(prizePopUp, "ClaimRewardButton", "CLAIM (VIDEO)", Anchor::Centre(),
                                        {170, -220}, {320, 84}, kGold);
    prizeVideo->animator = prizeVideo->gameObject()->AddComponent<Animator>();
    Beat(prizeVideo);
    prize->ClaimRewardButton = prizeVideo;
    prize->ClaimNoThanks = Ui::MakeButton(prizePopUp, "ClaimNoThanks", "NO THANKS", Anchor::Centre(),
                                          {-170, -220}, {320, 84}, kPanel);

    // --- click sounds
    auto click = [](const Ref<Button>& b, ClickType kind) {
        // A reference that was never filled is skipped. The sound is a separate component on the
        // button's object, so it does not depend on which handler the button has or when that is
        // bound.
        if (b) b->gameObject()->AddComponent<Audio_OnClick>()->ClickSoundTypeIs = kind;
    };
    click(pause, ClickType::Settings_Pause);
    click(settingsBtn, ClickType::Settings_Pause);
    click(u.PauseScreenResumeBtn, ClickType::BackBtn);
    click(u.PauseScreenRestartBtn, ClickType::PlayBtn);
    click(u.PauseScreenHomeBtn, ClickType::BackBtn);
    click(u.BtnWinNext, ClickType::PlayBtn);
    click(u.BtnLoseNext, ClickType::PlayBtn);
    click(prize->FreeClaimRewardButton, ClickType::PlayBtn);
    // The buttons that lead to a video or a claimed offer share one sound. The list reads the
    // references stored above, so it has to come after every one of these buttons has been made.
    for (const Ref<Button>& video : {u.BtnWinClaimNext, u.BtnLoseRevive, gm->BtnFlyingBoxYes,
                                     p.BtnUnlimtedAmmoYes, p.BtnGetShopItemYes, prize->ClaimRewardButton})
        click(video, ClickType::ShopBuy_Video);
    // The close button is a plain pointer while the others are references. A braced list needs one
    // element type, which is why it is wrapped.
    for (const Ref<Button>& no : {Ref<Button>(rateClose), gm->BtnFlyingBoxNo, p.BtnUnlimtedAmmoNo,
                                  p.BtnGetShopItemNo, prize->ClaimNoThanks})
        click(no, ClickType::BackBtn);

    // Puts its controls on one canvas and its display parts on the other. It has to come before
    // the tutorial sets, which take the dot's colours from the rig, and before the animator and
    // preset are passed on.
    PlayerRigParts rig = BuildPlayerRig(controls, hud);
    // The health bar and the aim dot go with the HUD group, so nothing of them is over the slow-motion
    // bullet.
    for (const char* part : {"HealthBar", "AimDot"})
        if (Transform* t = hud->transform().Find(part)) t->SetParent(&hudBase->transform(), false);
    // Each hint with the dot's legend, in the dot's own colours.
    auto tutorial = [&](const std::string& name, const std::string& hint) {
        // Under the HUD group, so they go with it while the slow-motion bullet flies.
        GameObject* set = Ui::Node(hudBase, name);
        // The hint lies where the player drags to aim. With raycastTarget off it takes no pointer
        // hits, so the touch reaches the controls beneath.
        Ui::Label(set, "Hint", hint, 34, Anchor::Bottom(), {0, 150}, {1100, 50})->raycastTarget = false;
        // A rig without detection still gets the hint, only without a legend.
        if (rig.detection) DotLegend::Build(set, *rig.detection);
        set->SetActive(false);
        return set;
    };
    u.TutorialSet1 = tutorial("TutorialSet1", "DRAG TO AIM, PRESS AND HOLD TO RAISE THE SCOPE");
    u.TutorialSet2 = tutorial("TutorialSet2", "PUT THE DOT ON THE ENEMY AND RELEASE TO FIRE");
    // GameManager sends "Won", the name of the lose type and "Revive" to this animator, so the
    // player's figure must know triggers with those names.
    gm->PlayerGfxAnimator = rig.playerAnimator;
    gm->characterPresetSelectionScript = rig.preset;
    BuildSpawners();
    // Comes last and is given the manager, whose flying-box panel, buttons and lists are all
    // filled by now.
    BuildFlyingBox(gm);
}

}  // namespace ls
