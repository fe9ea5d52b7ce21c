/*
 * Exercises screen switching in the main menu, through MenuManager directly and through clicks on
 * the real buttons. A fixture starts each test on the main menu with a known amount of gold. The
 * tests then check that a single screen is open, that the header and the cameras follow it, and
 * that requests which cannot be met leave the current screen alone. The header's gold label and
 * its link buttons are covered too, with opened links collected in a list instead of reaching a
 * browser.
 */
#include <string>
#include <vector>

#include "frontend/FrontEndFixture.h"
#include "frontend/GameLinks.h"
#include "frontend/HeaderManager.h"
#include "frontend/MainMenuHandler.h"
#include "platform/core/Debug.h"
#include "platform/ui/Text.h"
#include "progress/GameDataHandler.h"

using namespace ls;

namespace {

// 4321 gold is stored before the menu opens; it differs from the first-run 10000, so the header
// test can tell a stored value from a default.
struct MenuNavigation : FrontEndFixture {
    void SetUp() override {
        FrontEndFixture::SetUp();
        Launch([] { PlayerPrefs::SetInt("Gold_", 4321); });
        ToMenu();
    }
    // Counts the screens flagged as open and, on the way, checks that each flag agrees with
    // whether the screen's object is active. Null list entries are passed over.
    int OpenCount() const {
        int n = 0;
        for (const Ref<MenuItemSet>& m : MenuManager::instance->Menus)
            if (m && m->IsMenuItemOpen) {
                ++n;
                EXPECT_TRUE(m->gameObject()->activeSelf()) << m->gameObject()->name;
            } else if (m) {
                EXPECT_FALSE(m->gameObject()->activeSelf()) << m->gameObject()->name << " shown while closed";
            }
        return n;
    }
    bool HeaderShown() const { return game->Active("MenuCanvas/Header/HeaderBase"); }
};

TEST_F(MenuNavigation, ExactlyOneScreenIsOpenAndTheHeaderFollowsIt) {
    struct Step {
        MenuItemType open;
        const char* screen;
        bool header;
    };
    // The header hides on the exit and empty screens and returns on the next one that has it. The
    // main menu is opened twice in a row at the end, to show that reopening the open screen still
    // leaves exactly one open.
    for (const Step s :
         {Step{MenuItemType::Levels, "LevelsScreen", true}, Step{MenuItemType::Exit, "ExitScreen", false},
          Step{MenuItemType::Shop, "ShopScreen", true}, Step{MenuItemType::Empty, "EmptyScreen", false},
          Step{MenuItemType::MainMenu, "MainMenuScreen", true},
          Step{MenuItemType::MainMenu, "MainMenuScreen", true}}) {
        MenuManager::instance->OpenMenu(s.open);
        EXPECT_EQ(OpenCount(), 1) << s.screen;
        EXPECT_EQ(OpenScreenName(), s.screen);
        EXPECT_EQ(MenuManager::instance->DisplayedScreen, s.open);
        EXPECT_EQ(HeaderShown(), s.header) << s.screen;
    }
}

TEST_F(MenuNavigation, EmptyLeavesNothingVisible) {
    MenuManager::instance->OpenMenu(MenuItemType::Empty);
    // The empty screen counts as open itself, so the other four are checked by name.
    for (const char* s : {"MainMenuScreen", "ShopScreen", "LevelsScreen", "ExitScreen"})
        EXPECT_FALSE(game->Active(std::string("MenuCanvas/Screens/") + s)) << s;
    EXPECT_FALSE(HeaderShown());
}

TEST_F(MenuNavigation, AScreenTypeNoScreenHasOnlyLogs) {
    // Drop the exit screen from the list: asking for it finds nothing.
    auto& menus = MenuManager::instance->Menus;
    std::erase_if(menus, [](const Ref<MenuItemSet>& m) { return m && m->MenuItemIs == MenuItemType::Exit; });
    MenuManager::instance->OpenMenu(MenuItemType::Levels);
    // Clearing the history after opening the levels screen ensures that the message found below
    // comes from the failed request.
    Debug::ClearHistory();
    MenuManager::instance->OpenMenu(MenuItemType::Exit);
    EXPECT_TRUE(Debug::HistoryContains("<color=red>Cannot Find Exit Menu Item</color>"));
    EXPECT_EQ(OpenScreenName(), "LevelsScreen");
    EXPECT_EQ(MenuManager::instance->DisplayedScreen, MenuItemType::Levels);
    EXPECT_TRUE(HeaderShown());
}

TEST_F(MenuNavigation, NextAndBackFollowTheScreensButDoNothingOnAnInGameScreen) {
    ASSERT_TRUE(game->Click("MenuCanvas/Screens/MainMenuScreen/PlayBtn"));
    EXPECT_EQ(OpenScreenName(), "LevelsScreen");
    ASSERT_TRUE(game->Click("MenuCanvas/Screens/LevelsScreen/BackBtn"));
    EXPECT_EQ(OpenScreenName(), "MainMenuScreen");
    ASSERT_TRUE(game->Click("MenuCanvas/Screens/MainMenuScreen/ExitBtn"));
    EXPECT_EQ(OpenScreenName(), "ExitScreen");
    ASSERT_TRUE(game->Click("MenuCanvas/Screens/ExitScreen/NoBtn"));
    EXPECT_EQ(OpenScreenName(), "MainMenuScreen");

    // The flag is set on the main menu's own entry, the screen being left. It blocks the buttons'
    // navigation, while Click still reports success because the button did receive the click.
    OpenScreen()->InGameScreen = true;
    EXPECT_TRUE(game->Click("MenuCanvas/Screens/MainMenuScreen/PlayBtn")) << "the click is delivered";
    EXPECT_TRUE(game->Click("MenuCanvas/Screens/MainMenuScreen/ExitBtn"));
    EXPECT_EQ(OpenScreenName(), "MainMenuScreen") << "and goes nowhere";
    EXPECT_EQ(OpenCount(), 1);
}

TEST_F(MenuNavigation, ExitYesQuitsTheGame) {
    ASSERT_TRUE(game->Click("MenuCanvas/Screens/MainMenuScreen/ExitBtn"));
    // Opening the exit screen must not request the quit by itself; that is left to the Yes button.
    EXPECT_FALSE(game->engine.QuitRequested());
    ASSERT_TRUE(game->Click("MenuCanvas/Screens/ExitScreen/YesBtn"));
    EXPECT_TRUE(game->engine.QuitRequested());
}

TEST_F(MenuNavigation, ShopSwitchesTheViewAndReopeningTheMainMenuSwitchesItBack) {
    ASSERT_TRUE(game->Click("MenuCanvas/Screens/MainMenuScreen/ShopBtn"));
    EXPECT_EQ(OpenScreenName(), "ShopScreen");
    EXPECT_TRUE(game->Active("ShopCamera"));
    EXPECT_FALSE(game->Active("SkinCamera"));
    EXPECT_FALSE(game->Active("CharacterObject"));
    ASSERT_TRUE(game->Click("MenuCanvas/Screens/ShopScreen/BackBtn"));
    // Going back has to undo all three changes made by the shop: both cameras and the figure.
    EXPECT_TRUE(game->Active("SkinCamera"));
    EXPECT_TRUE(game->Active("CharacterObject"));
    EXPECT_FALSE(game->Active("ShopCamera"));

    // Opening the open screen again closes and reopens it, so its enable-time reset runs again.
    GameObject::Find("ShopCamera")->SetActive(true);
    MenuManager::instance->OpenMenu(MenuItemType::MainMenu);
    EXPECT_FALSE(game->Active("ShopCamera"));
}

TEST_F(MenuNavigation, HeaderShowsTheGoldAndItsButtonsOpenTheThreeLinks) {
    EXPECT_EQ(Get<Text>("MenuCanvas/Header/HeaderBase/HeaderCashText")->text, "4321");
    GameDataHandler::instance->AddGoldValue(79);
    // The label holds a copy of the amount. Adding 79 to 4321 changes the data, but 4400 appears
    // only once SetCashTextValues has run.
    EXPECT_EQ(Get<Text>("MenuCanvas/Header/HeaderBase/HeaderCashText")->text, "4321") << "until refreshed";
    HeaderManager::instance->SetCashTextValues();
    EXPECT_EQ(Get<Text>("MenuCanvas/Header/HeaderBase/HeaderCashText")->text, "4400");

    // The addresses are read at click time.
    GameLinks::Instance->RateUs = "https://example.org/rate-now";
    for (const char* b : {"BtnMoreGames", "BtnPrivacyPolicy", "BtnRateUs"})
        ASSERT_TRUE(game->Click(std::string("MenuCanvas/Header/HeaderBase/") + b)) << b;
    // Compares the whole list, so the links must have been opened once each and in the order of
    // the clicks. The last entry is the address set after launch.
    EXPECT_EQ(opened->opened,
              (std::vector<std::string>{"https://example.org/more", "https://example.org/privacy",
                                        "https://example.org/rate-now"}));
}

// The address is checked when the button is pressed: the click is delivered, but a file address
// opens nothing.
TEST_F(MenuNavigation, ALinkThatIsNotWebIsRefused) {
    GameLinks::Instance->MoreGames = "file:///etc/passwd";
    ASSERT_TRUE(game->Click("MenuCanvas/Header/HeaderBase/BtnMoreGames"));
    EXPECT_TRUE(opened->opened.empty());
}

}  // namespace
