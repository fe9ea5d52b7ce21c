/*
 * Plays the shop as a user would: the fixture launches the game into the main menu with scripted
 * ads, clicks buttons by their object path, and compares labels, visible buttons and PlayerPrefs
 * with what the shop should have done. Most tests follow the same path, Launch with prepared
 * stored values, then OpenShop, then Highlight an item, then an action button or Watch for a
 * rewarded video. Ad settings, reachability and the splash flag outlive a game, so the fixture
 * resets them after each test. The last test needs no game and checks the looks of a single
 * hand-built button.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/AdsSetup.h"
#include "ads/OnRewardedComplete.h"
#include "ads/RemoteValues.h"
#include "ads/ScriptedFillSource.h"
#include "frontend/MainMenuPlayerItemSelector.h"
#include "frontend/MenuItemSet.h"
#include "frontend/MenuManager.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/FullScreenAdView.h"
#include "platform/ads/ServedAdNetwork.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/BtnShopDataSet.h"
#include "progress/GameDataHandler.h"
#include "progress/RewardsAndIapCallings.h"
#include "progress/ShopMenuHandler.h"
#include "support/GameHarness.h"
#include "support/GameWithAds.h"

using namespace ls;

namespace {

// Object paths in the menu scene, used for clicking and for finding. Renaming or moving an object
// in that hierarchy breaks the tests here.
const std::string kScreens = "MenuCanvas/Screens/";
const std::string kPanel = kScreens + "ShopScreen/Panel/";
const std::string kActions = kPanel + "Actions/";
const char* kAd = "AdsCanvas/FullScreenAd";

// Guns and hats sit in lists inside panels of their own, while the skin row lies directly in the
// shop panel. Skin leaves the switch to reach the final return, so the function returns a path for
// every value.
std::string Item(ShopItemTypes t, int i) {
    switch (t) {
        case ShopItemTypes::Gun:
            return kPanel + "GunPanal/GunList/Content/Item" + std::to_string(i);
        case ShopItemTypes::Hat:
            return kPanel + "HatPanal/HatList/Content/Item" + std::to_string(i);
        case ShopItemTypes::Skin:
            break;
    }
    return kPanel + "SkinRow/Content/Item" + std::to_string(i);
}
std::string PanelButton(ShopItemTypes t) {
    return kPanel + (t == ShopItemTypes::Gun   ? "GunPanalButton"
                     : t == ShopItemTypes::Hat ? "HatPanalButton"
                                               : "SkinPanalButton");
}

// The whole game from the splash into the main menu, its ads served by scripted ad servers.
struct ShopInMenu : ::testing::Test {
    // The fixture keeps its own hold on the state of both ad servers and hands it to new fill
    // sources at every launch, so tests that launch several times go on with the same servers.
    std::shared_ptr<ScriptedFillSource::Shared> primary = std::make_shared<ScriptedFillSource::Shared>();
    std::shared_ptr<ScriptedFillSource::Shared> mediation = std::make_shared<ScriptedFillSource::Shared>();
    std::unique_ptr<GameHarness> game;

    // Tests start out online whatever the machine's real connection is. The test without internet
    // overrides this again before it launches.
    void SetUp() override {
        Application::OverrideReachability(
            static_cast<int>(NetworkReachability::ReachableViaLocalAreaNetwork));
    }
    // The game is destroyed first, while the settings it ran with are still in place. What follows
    // is static state that would otherwise leak into the next test; -1 takes the place of the
    // forced reachability value.
    void TearDown() override {
        game.reset();
        CurrentAdSettings() = AdSettings{};
        Application::OverrideReachability(-1);
        MenuManager::IsLoadedFromSplash = false;
    }
    // Starts a fresh game and returns once the main menu is up. `more` runs after the default
    // values are stored, so a test can add entries or replace any of the defaults, such as the
    // owned item 0 of a list.
    void Launch(int level = 2, int gold = 10000, const std::function<void()>& more = {}) {
        UseTestAdUnits();
        RemoteValues::IsAdShowing = false;
        game = std::make_unique<GameHarness>(false, [&] {
            PlayerPrefs::SetInt("_PrivacyPolicy", 1);
            PlayerPrefs::SetInt("_Level", level);
            PlayerPrefs::SetInt("Gold_", gold);
            for (const char* l : {"Characters", "Hats", "Guns"}) PlayerPrefs::SetInt(std::string(l) + "0", 1);
            if (more) more();
        });
        // The networks go in before the frames below are stepped, so the way from the splash to
        // the menu already runs with the scripted ads.
        AdNetworks::Install(
            game->engine,
            std::make_unique<ServedAdNetwork>("Primary", std::make_unique<ScriptedFillSource>(primary)),
            std::make_unique<ServedAdNetwork>("Mediation", std::make_unique<ScriptedFillSource>(mediation)));
        // Steps at 60 frames a second until scene 1 and its MenuManager exist, for at most 20 game
        // seconds or about 1200 frames. Running out of time does not fail here; the assertion on
        // the shop's instance after the loop is there to report a menu that never came up.
        for (double t = 0; t < 20 && !(game->engine.IsSceneLoaded(1) && MenuManager::instance); t += 1.0 / 60)
            game->engine.Step();
        game->Run(0.5);
        ASSERT_TRUE(ShopMenuHandler::instance);
    }
    void OpenShop() {
        ASSERT_TRUE(game->Click(kScreens + "MainMenuScreen/ShopBtn"));
        game->Run(0.1);
    }
    // Opens the item's panel, then touches the item. The result of the first click is ignored on
    // purpose: highlighting Gun 1 and then Gun 4 finds the gun button off the second time, and
    // only the item click has to succeed.
    void Highlight(ShopItemTypes t, int i) {
        game->Click(PanelButton(t));  // off while its panel is open
        ASSERT_TRUE(game->Click(Item(t, i)));
    }
    // "(none)" tells a label object that cannot be found from one that is there with an empty
    // text.
    std::string Label(const std::string& path) const {
        GameObject* g = GameObject::Find(path + "/Text");
        return g ? g->GetComponent<Text>()->text : "(none)";
    }
    BtnShopDataSet* Btn(ShopItemTypes t, int i) const {
        GameObject* g = GameObject::Find(Item(t, i));
        return g ? g->GetComponent<BtnShopDataSet>() : nullptr;
    }
    // A closed ad can still be found by its path while it is being destroyed, so it is counted as
    // gone already.
    FullScreenAdView* Ad() const {
        GameObject* g = GameObject::Find(kAd);
        return g && !g->IsBeingDestroyed() ? g->GetComponent<FullScreenAdView>() : nullptr;
    }
    // Clicks `button`, watches the video to its end (or closes it after `watch` seconds) and closes it.
    void Watch(const std::string& button, double watch = -1) {
        ASSERT_TRUE(game->Click(button)) << button;
        FullScreenAdView* ad = Ad();
        ASSERT_NE(ad, nullptr) << "a rewarded video is on screen";
        ASSERT_EQ(ad->format, AdUnitFormat::Rewarded);
        // The 0.7 seconds on top carry the run past the end of the video. A `watch` of 1.0 instead
        // closes a longer video before its reward is due.
        game->Run(watch < 0 ? ad->remaining + 0.7 : watch);
        ASSERT_TRUE(game->Click(std::string(kAd) + "/CloseBtn"));
        // Gives the game a second of frames to deal with the closed ad before the caller reads
        // counts, labels or gold.
        game->Run(1.0);
    }
    // Names the visible action buttons in the fixed order of this list, parted by single spaces.
    // Expected strings must use the same order, so "BuyBtn VideoBtn" can match and "VideoBtn
    // BuyBtn" cannot. With no button visible the result is empty.
    std::string Shown() const {
        std::string s;
        for (const char* b :
             {"EquipBtn", "PlayBtn", "BuyBtn", "VideoBtn", "TryBtn", "VideoOnlyBtn", "LevelRewardBtn"})
            if (game->Active(kActions + b)) s += std::string(s.empty() ? "" : " ") + b;
        return s;
    }
};

// One flag covers the seeding of all counts. Hats4 goes in with a stored 1 but the flag is not
// set, so the seeding replaces it with the button's own 3.
TEST_F(ShopInMenu, FirstShopStartSeedsEveryVideoCountOnceFromItsButton) {
    Launch(2, 10000, [] { PlayerPrefs::SetInt("Hats4#_HasRewardUnlockValue_", 1); });
    // Seeded already: a stored count is not written again.
    EXPECT_EQ(PlayerPrefs::GetInt(ShopMenuHandler::ValueSet, -1), 1);
    struct Count {
        const char* key;
        int value;
    };
    // The default of -7 is no possible count, so a key that was never written cannot pass for a
    // seeded one.
    for (const Count c :
         {Count{"Characters5#_HasRewardUnlockValue_", 4}, Count{"Guns4#_HasRewardUnlockValue_", 5},
          Count{"Characters1#_HasRewardUnlockValue_", 3}, Count{"Hats4#_HasRewardUnlockValue_", 3}})
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -7), c.value) << c.key;
    EXPECT_EQ(Btn(ShopItemTypes::Gun, 4)->RewardUnlockValue, 5);
}

// With the flag stored beforehand the shop writes no counts at all: Guns4 keeps its 2 instead of
// going back to 5, and Guns1 stays absent while its button falls back to 3.
TEST_F(ShopInMenu, SeededCountsAreNotSeededAgainAndLockedButtonsReadThem) {
    Launch(2, 10000, [] {
        PlayerPrefs::SetInt("#_ValueSet", 1);
        PlayerPrefs::SetInt("Guns4#_HasRewardUnlockValue_", 2);
    });
    EXPECT_EQ(PlayerPrefs::GetInt("Guns4#_HasRewardUnlockValue_", -7), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Guns1#_HasRewardUnlockValue_", -7), -7) << "never seeded on this install";
    EXPECT_EQ(Btn(ShopItemTypes::Gun, 4)->RewardUnlockValue, 2);
    EXPECT_EQ(Btn(ShopItemTypes::Gun, 1)->RewardUnlockValue, 3) << "absent reads 3";
}

// What the action area offers for each kind of item, highlighted at level 2 (and past a reward level).
TEST_F(ShopInMenu, TheActionAreaOffersWhatFitsTheHighlightedItem) {
    // `shown` is the complete set of visible action buttons as Shown() joins them, so a button too
    // many fails as well as one missing. `level` is the stored level number at launch.
    struct Case {
        const char* name;
        int level;
        ShopItemTypes type;
        int index;
        const char* shown;
        const char* button;  // whose label is checked
        const char* label;
    };
    // Gun 5 marks the boundary of a level reward: at levels 2 and 20 it is still offered as the
    // reward of level 20, and from 21 on it can be had for videos. Gun 2 counts as owned because
    // every launch below stores it so.
    const Case cases[] = {
        {"gold or videos", 2, ShopItemTypes::Gun, 1, "BuyBtn VideoBtn", "BuyBtn", "1500"},
        {"the video count beside the price", 2, ShopItemTypes::Gun, 3, "BuyBtn VideoBtn", "VideoBtn", "3"},
        {"gold or a try", 2, ShopItemTypes::Hat, 2, "BuyBtn TryBtn", "BuyBtn", "1200"},
        {"videos only", 2, ShopItemTypes::Hat, 4, "VideoOnlyBtn", "VideoOnlyBtn", "3"},
        {"a level reward", 2, ShopItemTypes::Gun, 5, "LevelRewardBtn", "LevelRewardBtn", "Level 20 Reward"},
        {"a level reward on its level", 20, ShopItemTypes::Gun, 5, "LevelRewardBtn", "LevelRewardBtn",
         "Level 20 Reward"},
        {"a level reward past its level", 21, ShopItemTypes::Gun, 5, "VideoOnlyBtn", "VideoOnlyBtn", "3"},
        {"the equipped hat", 2, ShopItemTypes::Hat, 0, "EquipBtn", "EquipBtn", "EQUIPPED"},
        {"the equipped skin", 2, ShopItemTypes::Skin, 0, "PlayBtn", "PlayBtn", "PLAY"},
        {"an owned gun", 2, ShopItemTypes::Gun, 2, "EquipBtn", "EquipBtn", "EQUIP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch(c.level, 10000, [] { PlayerPrefs::SetInt("Guns2", 1); });
        OpenShop();
        Highlight(c.type, c.index);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Label(kActions + c.button), c.label);
        // The old game has to go before the next launch. make_unique builds the new harness before
        // the assignment releases the old one, so without this line two games would exist side by
        // side for a moment.
        game.reset();
    }
}

TEST_F(ShopInMenu, ButtonsShowTheirOfferAndTheEquippedMark) {
    Launch(2, 10000, [] {
        PlayerPrefs::SetInt("Guns2", 1);
        PlayerPrefs::SetInt("Guns_Selected", 2);
    });
    OpenShop();
    auto offer = [&](ShopItemTypes t, int i) {
        return GameObject::Find(Item(t, i) + "/OfferText")->GetComponent<Text>()->text;
    };
    EXPECT_EQ(offer(ShopItemTypes::Gun, 1), "1500");
    EXPECT_EQ(offer(ShopItemTypes::Gun, 4), "5 VIDEOS");
    EXPECT_EQ(offer(ShopItemTypes::Gun, 5), "LEVEL 20");
    EXPECT_EQ(offer(ShopItemTypes::Gun, 2), "") << "owned";
    // The shop opens on the hats, so the gun panel is opened before its marks and locks are
    // checked. The offer texts above are read by path and do not wait for it.
    ASSERT_TRUE(game->Click(PanelButton(ShopItemTypes::Gun)));
    EXPECT_TRUE(game->Active(Item(ShopItemTypes::Gun, 2) + "/Equipped"));
    EXPECT_FALSE(game->Active(Item(ShopItemTypes::Gun, 0) + "/Equipped"));
    EXPECT_TRUE(game->Active(Item(ShopItemTypes::Gun, 1) + "/Lock"));
    EXPECT_FALSE(game->Active(Item(ShopItemTypes::Gun, 2) + "/Lock"));
}

// SelectedDatasIndex is 1 for hats and 0 for skins. Hat 1 is only tried on; going back to hat 3,
// which is already equipped, and pressing Equip closes the panel and leaves Hats_Selected at 3.
TEST_F(ShopInMenu, EnteringFromTheMenuShowsTheHatPanelAndEquippingTheEquippedHatIsBack) {
    Launch(2, 10000, [] {
        PlayerPrefs::SetInt("Hats3", 1);
        PlayerPrefs::SetInt("Hats_Selected", 3);
    });
    OpenShop();
    ShopMenuHandler* shop = ShopMenuHandler::instance.get();
    EXPECT_EQ(shop->SelectedDatasIndex, 1);
    EXPECT_TRUE(game->Active(kPanel + "HatPanal"));
    EXPECT_TRUE(Btn(ShopItemTypes::Hat, 3)->IsSelected);
    EXPECT_FALSE(game->Click(PanelButton(ShopItemTypes::Hat))) << "the open panel's button is off";
    ASSERT_TRUE(game->Click(Item(ShopItemTypes::Hat, 1)));
    auto* preview = GameObject::Find("ShopObjcets/ShopPreview")->GetComponent<MainMenuPlayerItemSelector>();
    EXPECT_EQ(preview->SelectedHatIndex, 1) << "the preview tries the highlighted hat on";
    ASSERT_TRUE(game->Click(Item(ShopItemTypes::Hat, 3)));
    ASSERT_TRUE(game->Click(kActions + "EquipBtn"));
    EXPECT_EQ(shop->SelectedDatasIndex, 0) << "back to the skin view";
    EXPECT_FALSE(game->Active(kPanel + "HatPanal"));
    EXPECT_EQ(PlayerPrefs::GetInt("Hats_Selected"), 3);
    EXPECT_EQ(Shown(), "PlayBtn") << "the equipped skin";
    ASSERT_TRUE(game->Click(kActions + "PlayBtn"));
    EXPECT_EQ(MenuManager::instance->OpenScreen()->gameObject()->name, "LevelsScreen");
}

// Both items are owned, so ownership is not what separates them: the gun is equipped and the skin
// only highlighted. After leaving, the menu figure and the reopened preview must both show gun 1
// with skin 0, not skin 2.
TEST_F(ShopInMenu, AHighlightThatWasNotEquippedIsDroppedOnLeavingAndTheMenuFigureWearsWhatWasEquipped) {
    Launch(2, 10000, [] {
        PlayerPrefs::SetInt("Guns1", 1);
        PlayerPrefs::SetInt("Characters2", 1);
    });
    OpenShop();
    Highlight(ShopItemTypes::Gun, 1);
    ASSERT_TRUE(game->Click(kActions + "EquipBtn"));
    Highlight(ShopItemTypes::Skin, 2);  // tried on, never equipped
    ASSERT_TRUE(game->Click(kScreens + "ShopScreen/BackBtn"));
    game->Run(0.1);
    auto* menuFigure = GameObject::Find("CharacterObject")->GetComponent<MainMenuPlayerItemSelector>();
    EXPECT_EQ(menuFigure->SelectedGunIndex, 1);
    EXPECT_EQ(menuFigure->SelectedSkinIndex, 0);
    OpenShop();
    auto* preview = GameObject::Find("ShopObjcets/ShopPreview")->GetComponent<MainMenuPlayerItemSelector>();
    EXPECT_EQ(preview->SelectedSkinIndex, 0);
    EXPECT_EQ(preview->SelectedGunIndex, 1);
}

TEST_F(ShopInMenu, ASkinUnlocksAfterItsNumberOfCompletedVideosAndIsEquipped) {
    Launch();
    OpenShop();
    Highlight(ShopItemTypes::Skin, 5);  // Marine: 4 videos
    ASSERT_EQ(Label(kActions + "VideoOnlyBtn"), "4");
    // Each completed video takes one off the count, 4 to 3, 2 and 1, and the skin stays locked
    // throughout. The fourth video, after the loop, uses up the last one and unlocks it.
    for (const char* left : {"3", "2", "1"}) {
        Watch(kActions + "VideoOnlyBtn");
        EXPECT_EQ(Label(kActions + "VideoOnlyBtn"), left);
        EXPECT_EQ(PlayerPrefs::GetInt("Characters5"), 0);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Characters5#_HasRewardUnlockValue_"), 1);
    Watch(kActions + "VideoOnlyBtn");
    EXPECT_EQ(PlayerPrefs::GetInt("Characters5"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Characters_Selected"), 5) << "a video unlock also equips";
    EXPECT_EQ(Shown(), "PlayBtn");
    EXPECT_FALSE(Btn(ShopItemTypes::Skin, 5)->IsLocked);
    EXPECT_EQ(OnRewardedComplete::instance->RewardsGranted, 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold_"), 10000) << "videos cost no gold";
}

TEST_F(ShopInMenu, AVideoClosedEarlyCountsNothingAndNoVideoLeavesTheCount) {
    Launch();
    OpenShop();
    Highlight(ShopItemTypes::Gun, 4);  // Longbow: 5 videos
    // One second is too short for the reward, so both the label and the stored count stay at 5.
    Watch(kActions + "VideoOnlyBtn", 1.0);
    EXPECT_EQ(Label(kActions + "VideoOnlyBtn"), "5");
    EXPECT_EQ(PlayerPrefs::GetInt("Guns4#_HasRewardUnlockValue_"), 5);
    // A second reward call for one video counts once.
    Watch(kActions + "VideoOnlyBtn");
    // Calls the reward again by hand after the video has already taken the count from 5 to 4. A
    // repeated callback from an ad network must not bring it down to 3.
    OnRewardedComplete::instance->GiveReward();
    EXPECT_EQ(PlayerPrefs::GetInt("Guns4#_HasRewardUnlockValue_"), 4);
    EXPECT_EQ(Label(kActions + "VideoOnlyBtn"), "4");
}

TEST_F(ShopInMenu, WithoutInternetTheVideoAndTryButtonsStayOff) {
    // Has to come after SetUp, which forces a connection, and before Launch, so that the game is
    // offline from its first frame.
    Application::OverrideReachability(static_cast<int>(NetworkReachability::NotReachable));
    Launch();
    OpenShop();
    Highlight(ShopItemTypes::Hat, 2);
    // The buttons that need a video remain visible without a connection and merely refuse the
    // click. Buying with gold needs no network and still works.
    for (const char* b : {"TryBtn", "BuyBtn"}) ASSERT_TRUE(game->Active(kActions + b)) << b;
    EXPECT_FALSE(game->Click(kActions + "TryBtn"));
    EXPECT_TRUE(game->Click(kActions + "BuyBtn"));
    Highlight(ShopItemTypes::Hat, 4);
    EXPECT_FALSE(game->Click(kActions + "VideoOnlyBtn"));
}

// Calls the shop's handlers directly, past the hidden buttons, so the shop itself has to refuse.
// Each refusal depends on the highlighted item, which is why Highlight comes before the calls;
// gold, ownership and the equipped gun must all end as they began.
TEST_F(ShopInMenu, WhatTheScreenHidesCannotBeBoughtOrWornByCallingTheShop) {
    Launch(2, 10000, [] { PlayerPrefs::SetInt("Guns1", 1); });
    OpenShop();
    ShopMenuHandler* shop = ShopMenuHandler::instance.get();
    Highlight(ShopItemTypes::Gun, 1);
    shop->OnBtnBuyItemSkin();  // owned
    Highlight(ShopItemTypes::Gun, 4);
    shop->OnBtnBuyItemSkin();  // videos only
    shop->OnEquipItemSkin();   // locked
    Highlight(ShopItemTypes::Gun, 5);
    shop->OnBtnBuyItemSkin();  // a level reward
    EXPECT_EQ(PlayerPrefs::GetInt("Gold_"), 10000);
    EXPECT_EQ(PlayerPrefs::GetInt("Guns4"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Guns5"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Guns_Selected"), 0);
    // A button without an item leaves the highlight where it was.
    BtnShopDataSet* before = shop->ShopItemData.ShopItemsDatas[2].SelectedShopBtns.get();
    // This button was created without any item data, and accepting it would leave the gun list
    // highlighting something that cannot be bought or equipped. Entry 2 of the shop's data is the
    // gun list.
    auto* stray = GameObject::Create("Stray")->AddComponent<BtnShopDataSet>();
    shop->OnClickShopBtn(stray);
    EXPECT_EQ(shop->ShopItemData.ShopItemsDatas[2].SelectedShopBtns.get(), before);
}

TEST_F(ShopInMenu, ThePriceOfTheWholeBalanceLeavesNothingAndOneMoreOpensTheLowGoldPanel) {
    struct Case {
        int gold;
        bool bought;
        int left;
    };
    // Gun 1 costs 1500. A balance of 1500 pays for it and leaves 0, while 1499 buys nothing, stays
    // as it was and opens the low-gold panel.
    for (const Case c : {Case{1500, true, 0}, Case{1499, false, 1499}}) {
        SCOPED_TRACE(c.gold);
        Launch(2, c.gold);
        OpenShop();
        Highlight(ShopItemTypes::Gun, 1);
        ASSERT_TRUE(game->Click(kActions + "BuyBtn"));
        EXPECT_EQ(PlayerPrefs::GetInt("Gold_"), c.left);
        EXPECT_EQ(PlayerPrefs::GetInt("Guns1"), c.bought ? 1 : 0);
        EXPECT_EQ(game->Active(kScreens + "ShopScreen/CashLowBase"), !c.bought);
        EXPECT_EQ(GameObject::Find("MenuCanvas/Header/HeaderBase/HeaderCashText")->GetComponent<Text>()->text,
                  std::to_string(c.left));
        game.reset();
    }
}

// A free-coins video is worth 100 and the cash pack 500: 1000 grows to 1100 and 1200, the video
// closed early adds nothing, and the pack makes it 1700.
TEST_F(ShopInMenu, FreeCoinsForEachVideoAndTheCashPackOncePerMenuVisit) {
    Launch(2, 1000);
    const std::string menu = kScreens + "MainMenuScreen/";
    auto header = [] {
        return GameObject::Find("MenuCanvas/Header/HeaderBase/HeaderCashText")->GetComponent<Text>()->text;
    };
    Watch(menu + "FreeCoinsBtn");
    EXPECT_EQ(header(), "1100");
    Watch(menu + "FreeCoinsBtn");
    EXPECT_EQ(header(), "1200");
    Watch(menu + "FreeCoinsBtn", 1.0);
    EXPECT_EQ(header(), "1200") << "a video closed early gives nothing";
    Watch(menu + "CashPackBtn");
    EXPECT_EQ(header(), "1700");
    EXPECT_EQ(PlayerPrefs::GetInt("Gold_"), 1700);
    EXPECT_FALSE(game->Click(menu + "CashPackBtn")) << "once per visit";
    // From the low-gold panel too.
    OpenShop();
    // Gun 3 costs more than the 1700 at hand, so pressing Buy opens the low-gold panel whose own
    // free-coins button is used next, for 1800.
    Highlight(ShopItemTypes::Gun, 3);
    ASSERT_TRUE(game->Click(kActions + "BuyBtn"));
    Watch(kScreens + "ShopScreen/CashLowBase/Box/FreeCoinsBtn");
    EXPECT_EQ(PlayerPrefs::GetInt("Gold_"), 1800);

    // A new visit of the menu (as from the pause screen's home button) offers the pack again.
    MenuManager::IsLoadedFromSplash = true;
    // Loads the menu scene anew inside the running game, so the once-per-visit limit starts over
    // while the stored values remain.
    game->engine.LoadScene(1);
    game->Run(1.0);
    EXPECT_TRUE(game->Click(menu + "CashPackBtn"));
}

// Opening a list scrolls its equipped item into view; touching an item does not scroll.
TEST_F(ShopInMenu, OpeningAListScrollsToItsEquippedItem) {
    Launch(2, 10000, [] {
        PlayerPrefs::SetInt("Hats6", 1);
        PlayerPrefs::SetInt("Hats_Selected", 6);
        PlayerPrefs::SetInt("Characters7", 1);
        PlayerPrefs::SetInt("Characters_Selected", 7);
    });
    ShopMenuHandler* shop = ShopMenuHandler::instance.get();
    ScrollRect* hats = shop->ShopUiRefrence.HatscrollRect.get();
    ScrollRect* skins = shop->ShopUiRefrence.SkinscrollRect.get();
    ASSERT_NE(hats, nullptr);
    ASSERT_NE(skins, nullptr);
    // A normalized position runs from 0 to 1, with y = 0 at the bottom and x = 1 at the right end.
    // Both lists are already scrolled before the shop screen is opened.
    EXPECT_FLOAT_EQ(hats->normalizedPosition.y, 0.0f) << "the last hat: the column at its bottom";
    EXPECT_FLOAT_EQ(skins->normalizedPosition.x, 1.0f) << "the last skin: the row at its end";
    OpenShop();
    const glm::vec2 before = hats->normalizedPosition;
    // Hat 0 lies at the other end of the column from the equipped last hat, so scrolling to the
    // touched item would be sure to change the position.
    ASSERT_TRUE(game->Click(Item(ShopItemTypes::Hat, 0)));
    EXPECT_EQ(hats->normalizedPosition, before);
}

// The button clips of the shop's actions, as the sound device was asked to play them.
TEST_F(ShopInMenu, EachActionPlaysItsClickAndAVideoRequestNone) {
    Launch();
    OpenShop();
    auto& device = dynamic_cast<NullAudioDevice&>(AudioSystem::Get().Device());
    // Returns the click clips requested since the previous call and then empties the device's
    // list. Each check therefore covers just the actions since the last one, and a call whose
    // result is dropped serves to discard earlier sounds.
    auto clicks = [&] {
        std::vector<std::string> out;
        // Matches by prefix, so "Click", "ClickCoin" and "ClickConfirm" all count while other
        // sounds are passed over.
        for (const AudioRequest& r : device.RequestsOf(AudioRequest::Kind::Play))
            if (r.clip.rfind("Click", 0) == 0) out.push_back(r.clip);
        device.ClearRequests();
        return out;
    };
    using Clips = std::vector<std::string>;
    clicks();
    ASSERT_TRUE(game->Click(PanelButton(ShopItemTypes::Gun)));
    EXPECT_EQ(clicks(), Clips{"Click"}) << "panel switch";
    game->Run(0.05);  // the shown buttons take their click sounds before their first frame
    ASSERT_TRUE(game->Click(Item(ShopItemTypes::Gun, 1)));
    EXPECT_EQ(clicks(), Clips{"Click"}) << "item";
    ASSERT_TRUE(game->Click(kActions + "BuyBtn"));
    EXPECT_EQ(clicks(), Clips{"ClickCoin"}) << "buy";
    ASSERT_TRUE(game->Click(kActions + "EquipBtn"));
    EXPECT_EQ(clicks(), Clips{"ClickConfirm"}) << "equip";
    ASSERT_TRUE(game->Click(Item(ShopItemTypes::Gun, 3)));
    // Discards the click of touching the item, so that the next check sees the video button alone.
    clicks();
    ASSERT_TRUE(game->Click(kActions + "VideoBtn"));
    EXPECT_EQ(clicks(), Clips{}) << "video";
}

// The looks of one button by state: the sprite of a state when it has one, else its tint.
TEST(BtnShopDataSetLooks, LockedUnlockedAndHighlightedStates) {
    HeadlessEngine engine;
    GameObject* g = GameObject::Create("Btn");
    auto* b = g->AddComponent<BtnShopDataSet>();
    // The parts are wired by hand, since no menu scene is loaded here to supply them.
    b->BtnBaseImage = g->AddComponent<Image>();
    b->BtnNameText = GameObject::Create("Name", &g->transform())->AddComponent<Text>();
    b->BtnLockImageBase = GameObject::Create("Lock", &g->transform());
    b->BtnGlowImage = GameObject::Create("Glow", &g->transform());
    b->BtnPrice = 700;
    // `white` stands for the whole look of the name: white with a shadow when unlocked, black
    // without one when locked.
    struct Case {
        const char* name;
        bool lock, select;
        Color tint;
        bool white, lockShown, glowShown;
    };
    const Case cases[] = {
        {"locked", true, false, b->LockedColor, false, true, false},
        {"locked and highlighted", true, true, b->LockedColor, false, true, true},
        {"unlocked", false, false, b->UnLockedColor, true, false, false},
        {"unlocked and highlighted", false, true, b->SelectedColor, true, false, true},
    };
    // The rows run on one and the same button, so each state must also undo what the row before it
    // left behind. Highlighting a locked button adds the glow but keeps the locked tint.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b->DoLockBtnShop(c.lock);
        b->SelectBtnShop(c.select);
        EXPECT_EQ(b->BtnBaseImage->color, c.tint);
        EXPECT_EQ(b->BtnNameText->color, c.white ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1));
        EXPECT_EQ(b->BtnNameText->shadow, c.white);
        EXPECT_EQ(b->BtnLockImageBase->activeSelf(), c.lockShown);
        EXPECT_EQ(b->BtnGlowImage->activeSelf(), c.glowShown);
    }
    EXPECT_EQ(b->BtnPrice, 0) << "unlocking clears the price, and locking again does not bring it back";
    b->LockedImage = "lock";
    // The tint is set to a colour of the test's own, so it would show if locking still applied
    // LockedColor although a sprite is given.
    b->BtnBaseImage->color = Color(0.1f, 0.2f, 0.3f, 1);
    b->DoLockBtnShop(true);
    EXPECT_EQ(b->BtnBaseImage->sprite, "lock");
    EXPECT_EQ(b->BtnBaseImage->color, Color(0.1f, 0.2f, 0.3f, 1)) << "a sprite keeps the tint";
}

}  // namespace
