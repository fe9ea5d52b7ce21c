/*
 * Plays the front end as separate game processes and compares the scene dumps and the settings
 * database they leave behind. A test writes one script per launch with Go, then loads the named
 * dumps after the process has ended. Launches made through the same Launches object share its data
 * folder, which is how a second start sees what the first one stored. Checks on Stored therefore
 * depend on where they stand between the calls to Go.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"

// The front end driven by the headless runner with clicks only, checked through the scene dump and the
// stored settings.
namespace {

using nlohmann::json;

const std::string kAccept = "SplashCanvas/PrivacyScreen/Box/AcceptBtn";
const std::string kScreens = "MenuCanvas/Screens/";
const std::string kSettings = "MenuCanvas/Overlays/Settings/SettingsPanel/Box/";

struct Launches : GameProcess {
    // The play flag adds --play to the command line; without it the launch begins with the splash
    // and menus.
    ProcessResult Go(const std::string& scenario, bool play = false) {
        return Run(scenario, play ? std::vector<std::string>{"--play"} : std::vector<std::string>{});
    }
    // Returns type and value joined by a colon, such as "int:1", so a value stored under the wrong
    // type fails as well. A database that cannot be opened and a key without a row both give
    // "(absent)".
    std::string Stored(const std::string& key) const {
        sqlite3* db = nullptr;
        std::string v = "(absent)";
        // Opened read-only, so a check can neither create the file nor change what the next launch
        // reads.
        if (sqlite3_open_v2((dir / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return v;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select type, value from prefs where key = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            v = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + ":" +
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return v;
    }
    // Writes the settings of a game already played, with consent given, so a launch does not stop
    // at the privacy screen. It has to run before the first Go.
    void Seed(int level) const {
        GameProcess::Seed({{"IniSystemsValues", 1},
                           {"Gold_", 10000},
                           {"_Level", level},
                           {"Bullets_", 7},
                           {"_PrivacyPolicy", 1}});
    }
};

// The menu screen that is open, by object name.
std::string OpenScreen(const json& dump) {
    // Exactly one screen should be open. None gives "(none)" and a second one gives "(several)",
    // so either case fails a comparison with a screen name.
    std::string open = "(none)";
    for (auto& o : dump["objects"])
        for (auto& c : o["components"])
            if (c["type"] == "MenuItemSet" && c["IsMenuItemOpen"].get<bool>()) {
                if (open != "(none)") return "(several)";
                // Drops the common prefix: "MenuCanvas/Screens/MainMenuScreen" becomes
                // "MainMenuScreen". This relies on the open MenuItemSet objects lying below that
                // path.
                open = o["path"].get<std::string>().substr(kScreens.size());
            }
    return open;
}

TEST(FrontEndScenario, FirstLaunchThroughConsentAndTheMenusIntoTheMissionAndASecondLaunchSkipsConsent) {
    Launches r;
    // One script covers the whole way in, with a dump at each stop: consent, main menu, level map,
    // loading overlay, loaded scenes, running mission. The clicks depend on the waits before them,
    // since a button has to be on screen when its click comes.
    const ProcessResult first =
        r.Go("wait 1\ndump " + r.Dump("consent") + "\nclick " + kAccept + "\nwait 4\ndump " + r.Dump("menu") +
             "\nclick " + kScreens + "MainMenuScreen/PlayBtn\nframes 1\ndump " + r.Dump("map") + "\nclick " +
             kScreens + "LevelsScreen/PlayBtn\nframes 2\ndump " + r.Dump("overlay") +
             "\nwait-real 3.5\ndump " + r.Dump("loading") + "\nwait 2\ndump " + r.Dump("mission") + "\n");
    ASSERT_EQ(first.status, 0) << first.err;

    const json consent = r.Load("consent");
    EXPECT_EQ(consent["scenes"], json::array({0}));
    EXPECT_TRUE(Active(consent, "SplashCanvas/PrivacyScreen"));
    EXPECT_EQ(Component(consent, "SplashCanvas", "SplashProgress")["status"], "WAITING FOR YOUR CONSENT");

    const json menu = r.Load("menu");
    EXPECT_EQ(menu["scenes"], json::array({1}));
    EXPECT_EQ(OpenScreen(menu), "MainMenuScreen");
    EXPECT_TRUE(Active(menu, "MenuCanvas/Header/HeaderBase"));
    EXPECT_EQ(Component(menu, "MenuCanvas/Header/HeaderBase/HeaderCashText", "Text")["text"], "10000");
    EXPECT_TRUE(Active(menu, "CharacterObject"));
    EXPECT_FALSE(Active(menu, "LoadingCanvas/LoadScreenObject"));

    const json map = r.Load("map");
    EXPECT_EQ(OpenScreen(map), "LevelsScreen");
    // Nothing was stored before this launch, so the first card is the playable level and the
    // second is still locked.
    EXPECT_EQ(Component(map, kScreens + "LevelsScreen/CardsView/Content/Card1",
                        "LevelSelectionDataSet")["levelSelectType"],
              "Active");
    EXPECT_EQ(Component(map, kScreens + "LevelsScreen/CardsView/Content/Card2",
                        "LevelSelectionDataSet")["levelSelectType"],
              "Locked");

    const json overlay = r.Load("overlay");
    EXPECT_EQ(OpenScreen(overlay), "EmptyScreen");
    EXPECT_TRUE(Active(overlay, "LoadingCanvas/LoadScreenObject"));
    // Two frames after the click the overlay is already up while the menu is still the loaded
    // scene, so the player does not see the change of scenes.
    EXPECT_EQ(overlay["scenes"], json::array({1}));

    const json loading = r.Load("loading");
    // JSON arrays compare in order, so this fixes the order of the scenes as well as their
    // numbers.
    EXPECT_EQ(loading["scenes"], json::array({3, 2})) << "level 1 is on the River map";
    const json mission = r.Load("mission");
    EXPECT_FALSE(Active(mission, "LoadingCanvas/LoadScreenObject")) << "gone once the mission plays";
    EXPECT_TRUE(Active(mission, "Enemy1"));

    EXPECT_EQ(r.Stored("_PrivacyPolicy"), "int:1");
    // Still 0 after the first launch and 1 after the second, so this check must stay ahead of the
    // second Go.
    EXPECT_EQ(r.Stored("&_ShowAppOpenOnlyOnce"), "int:0");

    // Same folder, and no click on the consent button: the menu can be reached only if the stored
    // consent is honoured.
    const ProcessResult second =
        r.Go("wait 1\ndump " + r.Dump("again") + "\nwait 4\ndump " + r.Dump("menu2") + "\n");
    ASSERT_EQ(second.status, 0) << second.err;
    // Taken 1 second in, the same moment at which the first launch was showing the privacy screen.
    EXPECT_FALSE(Active(r.Load("again"), "SplashCanvas/PrivacyScreen"));
    EXPECT_EQ(OpenScreen(r.Load("menu2")), "MainMenuScreen");
    EXPECT_EQ(r.Stored("&_ShowAppOpenOnlyOnce"), "int:1");
}

TEST(FrontEndScenario, HomeFromThePauseScreenOpensTheMainMenu) {
    Launches r;
    r.Seed(2);
    // Starts with --play, so the script goes to the pause button without passing through the
    // menus. The first dump comes two frames after the Home click to catch the loading screen, the
    // second after the menu has had time to load.
    const ProcessResult p = r.Go(
        "wait 6\nclick PlayerHudCanves/PauseBtn\nclick ScreensCanvas/PauseScreen/HomeBtn\n"
        "frames 2\ndump " +
            r.Dump("leaving") + "\nwait-real 3.5\ndump " + r.Dump("home") + "\n",
        true);
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(Active(r.Load("leaving"), "LoadingCanvas/LoadScreenObject"));
    const json home = r.Load("home");
    EXPECT_EQ(home["scenes"], json::array({1}));
    EXPECT_EQ(OpenScreen(home), "MainMenuScreen");
    EXPECT_FALSE(Active(home, "LoadingCanvas/LoadScreenObject"));
    EXPECT_FLOAT_EQ(home["timeScale"].get<float>(), 1.0f) << "the pause screen's stop ends with the mission";
}

TEST(FrontEndScenario, VibrationSwitchedOffStaysOffAfterARestart) {
    Launches r;
    r.Seed(1);
    // Both launches start with the same steps up to the opened settings panel.
    const std::string open = "wait 4\nclick " + kScreens + "MainMenuScreen/SettingsBtn\n";
    ASSERT_EQ(r.Go(open + "click " + kSettings + "VibrationOffBtn\nframes 1\n").status, 0);
    EXPECT_EQ(r.Stored("_$CanVibrate"), "int:0");
    // The dump is taken before the click on the On button. It therefore shows what this launch
    // restored from the file, while the stored value checked at the end comes from the click.
    ASSERT_EQ(
        r.Go(open + "dump " + r.Dump("off") + "\nclick " + kSettings + "VibrationOnBtn\nframes 1\n").status,
        0);
    const json off = r.Load("off");
    // The usable button is the one that would change the state, so with vibration off On can be
    // clicked and Off cannot.
    EXPECT_EQ(Component(off, kSettings + "VibrationOnBtn", "Button")["interactable"], true);
    EXPECT_EQ(Component(off, kSettings + "VibrationOffBtn", "Button")["interactable"], false);
    EXPECT_EQ(r.Stored("_$CanVibrate"), "int:1");
}

}  // namespace
