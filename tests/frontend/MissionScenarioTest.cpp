/*
 * Plays complete missions in the headless game and checks the outcome from outside. Each test
 * seeds a settings database with a level and a bullet count, runs a scenario that waits, aims,
 * fires and dumps the scene, then reads the dumps and, where progress matters, the database again.
 * Seeding has to come before the run, because the game takes its level from the stored settings.
 * Between them the tests cover the start of a mission, a win with its reward and return to the
 * map, and the two ways to lose.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"

// Whole missions played by the headless runner from scenario files, checked through the scene dump and
// the stored settings.
namespace {

using nlohmann::json;

// IniSystemsValues is 1, as a first run leaves it, and the gold starts at 10000, the base for the
// reward check.
void SeedSettings(const std::string& file, int level, int bullets) {
    SeedPrefs(file, {{"IniSystemsValues", 1}, {"Gold_", 10000}, {"_Level", level}, {"Bullets_", bullets}});
}

// The layout the first mission plays, as the content files give it.
json TutorialLayout() {
    // Expected positions are taken from the content files at run time, so moving the player's post
    // there does not break the test.
    const json first = Load(std::string(LONGSHOT_CONTENT_DIR) + "/missions.json")["missions"][0];
    std::string map = first["map"].get<std::string>();
    // Map file names are lower case, so "River" leads to maps/river.json. The cast to unsigned
    // char is needed because std::tolower is undefined for negative char values.
    for (char& ch : map) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return Load(std::string(LONGSHOT_CONTENT_DIR) + "/maps/" + map +
                ".json")["layouts"][first["layout"].get<int>()];
}

// Adds --play to each run, and names the base class in the call because this Run hides the
// inherited one.
struct Mission : GameProcess {
    ProcessResult Run(const std::string& scenario) { return GameProcess::Run(scenario, {"--play"}); }
};

// Holds the trigger for 20 frames before letting go. The text ends in a newline, so shots and
// other steps can be joined end to end.
std::string Shoot(const std::string& target) {
    return "aim-at " + target + "\nfire-down\nframes 20\nfire-up\n";
}

TEST(MissionScenario, PlayStartsTheStoredLevelDressedAsStored) {
    Mission m;
    SeedSettings(m.Settings(), 1, 7);
    {
        // These rows go in with plain SQL after SeedSettings, which must have made the table, and
        // the connection is closed before the game opens the file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m.Settings().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "insert into prefs values('Characters_Selected','int',2),('Hats_Selected','int',3),"
                     "('Guns_Selected','int',1)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // The dumps are taken 2 and 5.5 seconds in, on either side of the moment when the start screen
    // gives way and input is switched on.
    const ProcessResult r =
        m.Run("wait 2\ndump " + m.Dump("start") + "\nwait 3.5\ndump " + m.Dump("play") + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json start = Load(m.Dump("start"));
    EXPECT_EQ(start["scenes"], json::array({3, 2}));  // the River map with the controller scene on top
    EXPECT_TRUE(Active(start, "LevelArea"));
    EXPECT_TRUE(Active(start, "Layouts/Layout_00"));  // the tutorial's layout, and only it
    EXPECT_FALSE(Active(start, "Layouts/Layout_01"));
    EXPECT_TRUE(Active(start, "Enemy1"));
    // A null result means the second enemy is absent from the scene, not merely inactive.
    EXPECT_EQ(Object(start, "Enemy2"), nullptr);
    EXPECT_EQ(Component(start, "GameManager", "GameManager")["TotalEnemiesLeft"], 1);
    // The player stands at the post the tutorial's layout gives.
    const json post = TutorialLayout()["player"]["pos"];
    const json placed = (*Object(start, "PlayerGfxBase"))["position"];
    ASSERT_EQ(placed.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(placed[i].get<double>(), post[i].get<double>(), 1e-4) << "axis " << i;
    const json looks = Component(start, "PlayerGfxBase/WeaponsCameraRotation/PlayerModel", "CharacterPresetSelectionScript");
    EXPECT_EQ(looks["PresetInUseIndex"], 2);
    EXPECT_EQ(looks["HatInUseIndex"], 3);
    EXPECT_EQ(looks["GunInUseIndex"], 1);
    EXPECT_FALSE(Active(start, "ControllerCanves/InputControlManager"));  // input waits for the start screen
    EXPECT_TRUE(Active(Load(m.Dump("play")), "ControllerCanves/InputControlManager"));
}

TEST(MissionScenario, LevelTwoIsWonShotByShotWithTheLastKillInSlowMotion) {
    Mission m;
    SeedSettings(m.Settings(), 2, 7);
    // Game time nearly stops after the last shot, so the wait for the bullet to arrive is given in
    // real seconds; a plain wait follows once the clock is back to normal. The closing real-time
    // wait covers the return to the menu.
    const ProcessResult r = m.Run(
        "wait 5.5\n" + Shoot("Enemy1") + "wait 1\n" + Shoot("Enemy2") + "frames 3\ndump " + m.Dump("flying") +
        "\nwait-real 20\ndump " + m.Dump("arrived") + "\nwait 6\ndump " + m.Dump("won") +
        "\nclick ScreensCanvas/WinScreen/BtnWinNext\nwait-real 3.5\ndump " + m.Dump("menu") + "\n");
    ASSERT_EQ(r.status, 0) << r.err;

    const json flying = Load(m.Dump("flying"));
    EXPECT_FLOAT_EQ(flying["timeScale"].get<float>(), 0.001f);
    // Three frames after the second shot its target still counts as alive: one enemy is left while
    // the bullet is on its way.
    EXPECT_EQ(Component(flying, "GameManager", "GameManager")["TotalEnemiesLeft"], 1);

    const json arrived = Load(m.Dump("arrived"));
    EXPECT_FLOAT_EQ(arrived["timeScale"].get<float>(), 1.0f);

    const json won = Load(m.Dump("won"));
    const json gm = Component(won, "GameManager", "GameManager");
    EXPECT_EQ(gm["gameplayState"], "Won");
    EXPECT_EQ(gm["TotalEnemiesLeft"], 0);
    EXPECT_EQ(gm["TotalKills"], 2);
    // Seven bullets were stored and two were fired.
    EXPECT_EQ(gm["NumberOfBullets"], 5);
    // Both shots were aimed at the torso and there is no boss: two kills, no head shot, 100 gold each.
    EXPECT_EQ(gm["TotalHeadShots"], 0);
    const int reward = gm["TotalKillsRewards"].get<int>();
    EXPECT_EQ(reward, 200);
    EXPECT_TRUE(Active(won, "ScreensCanvas/WinScreen"));
    EXPECT_EQ(Component(won, "ScreensCanvas/WinScreen/Totals/TotalKillsText", "Text")["text"], "2");
    EXPECT_EQ(Component(won, "ScreensCanvas/WinScreen/Totals/TotalText", "Text")["text"],
              std::to_string(reward));

    const json menu = Load(m.Dump("menu"));
    EXPECT_EQ(menu["scenes"], json::array({1}));
    // Next returns to the level map, the level just won completed and the next one active.
    EXPECT_TRUE(Active(menu, "MenuCanvas/Screens/LevelsScreen"));
    EXPECT_FALSE(Active(menu, "MenuCanvas/Screens/MainMenuScreen"));
    const std::string cards = "MenuCanvas/Screens/LevelsScreen/CardsView/Content/";
    EXPECT_EQ(Component(menu, cards + "Card2", "LevelSelectionDataSet")["levelSelectType"], "Completed");
    EXPECT_EQ(Component(menu, cards + "Card3", "LevelSelectionDataSet")["levelSelectType"], "Active");
    EXPECT_FALSE(Active(menu, "LoadingCanvas/LoadScreenObject"));
    // The reward reaches the stored gold, 10000 + 200 = 10200, and the stored level moves from 2
    // to 3.
    EXPECT_EQ(StoredInt(m.Settings(), "Gold_"), 10000 + reward);
    EXPECT_EQ(StoredInt(m.Settings(), "_Level"), 3);
}

TEST(MissionScenario, RunningOutOfBulletsLoses) {
    Mission m;
    // With one bullet for a level of two enemies, a single miss is enough to lose.
    SeedSettings(m.Settings(), 2, 1);
    // One bullet, fired at the sky above the post.
    const ProcessResult r =
        m.Run("wait 5.5\naxis 0 -200\nframes 2\nfire-down\nframes 5\nfire-up\nwait 5\ndump " +
              m.Dump("lost") + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json lost = Load(m.Dump("lost"));
    EXPECT_EQ(Component(lost, "GameManager", "GameManager")["gameplayState"], "Lose");
    EXPECT_TRUE(Active(lost, "ScreensCanvas/LoseScreen"));
    EXPECT_TRUE(Active(lost, "ScreensCanvas/LoseScreen/OutOfBulletsTextObj"));
    EXPECT_FALSE(Active(lost, "ScreensCanvas/LoseScreen/CivilianKilledTextObj"));
    // A lost mission leaves the stored level where it was.
    EXPECT_EQ(StoredInt(m.Settings(), "_Level"), 2);
}

TEST(MissionScenario, ShootingACivilianLosesWithThatReason) {
    Mission m;
    SeedSettings(m.Settings(), 14, 7);  // "Two cages": civilians walk among the enemies
    const ProcessResult r =
        m.Run("wait 5.5\n" + Shoot("Civilian1") + "wait 5\ndump " + m.Dump("lost") + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json lost = Load(m.Dump("lost"));
    EXPECT_EQ(Component(lost, "GameManager", "GameManager")["gameplayState"], "Lose");
    EXPECT_TRUE(Active(lost, "ScreensCanvas/LoseScreen/CivilianKilledTextObj"));
    // One shot out of seven leaves bullets to spare, so the civilian must be the reason shown, and
    // the two reason texts must not appear together.
    EXPECT_FALSE(Active(lost, "ScreensCanvas/LoseScreen/OutOfBulletsTextObj"));
}

}  // namespace
