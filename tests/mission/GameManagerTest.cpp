/*
 * Checks how a mission counts kills and bullets, decides its end and pays gold, first on a bare
 * manager and then in whole missions. The bare tests call the manager's methods directly and step
 * the engine only where a component has to start. The flow tests store a level, let the harness
 * run the real scenes, and press buttons or play a short script. Stored preferences, the time
 * scale and the log history are static state, so tests set or clear what they depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "actors/civilians/CiviAi.h"
#include "mission/GameManager.h"
#include "mission/MissionDataHandler.h"
#include "platform/anim/Animator.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoSystem.h"
#include "player/ControllerManager.h"
#include "progress/GameDataHandler.h"
#include "support/GameHarness.h"

using namespace ls;

namespace {

// A bare mission manager with the objects the counters and pop-ups touch, and no start of play.
struct BareMission : ::testing::Test {
    // The engine is a member, so it is already running when SetUp creates objects. The pointers
    // below are only borrowed; the fixture deletes none of them.
    HeadlessEngine engine;
    GameManager* gm = nullptr;
    GameObject* head = nullptr;
    GameObject* body = nullptr;
    GameObject* boom = nullptr;
    Text* bullets = nullptr;
    void SetUp() override {
        gm = GameObject::Create("GM")->AddComponent<GameManager>();
        // The pop-ups start hidden, so one found active afterwards was switched on by the manager.
        auto pop = [](const char* n) {
            GameObject* g = GameObject::Create(n);
            g->SetActive(false);
            return g;
        };
        gm->HeadShotShowObject = head = pop("Head");
        gm->BodyShotShowObject = body = pop("Body");
        gm->ExplosiveShotShowObject = boom = pop("Boom");
        bullets = GameObject::Create("Bullets")->AddComponent<Text>();
        gm->AllGameplayUiRefrences.NumberOfBulletsText = bullets;
        gm->AllGameplayUiRefrences.NumberOfBulletsAnim = bullets->gameObject()->AddComponent<Animator>();
    }
};

// The limit lies between 3 and 2: three bullets are still green, two are red, and so is an empty
// magazine.
TEST_F(BareMission, BulletTextTurnsRedAtTwo) {
    struct Case {
        int bullets;
        const char* text;
        Color colour;
    };
    for (const Case& c : {Case{3, "x 3", Color(0, 1, 0, 1)}, Case{2, "x 2", Color(1, 0, 0, 1)},
                          Case{0, "x 0", Color(1, 0, 0, 1)}}) {
        gm->NumberOfBullets = c.bullets;
        gm->SetNumberOfBulletsText();
        EXPECT_EQ(bullets->text, c.text);
        EXPECT_EQ(bullets->color, c.colour) << c.bullets;
    }
}

// While bullets are unlimited the call leaves the count at 99 and fires no animation. Only the
// second call spends one, which is why the trigger count ends at 1 and not 2.
TEST_F(BareMission, UnlimitedBulletsAreNotSpent) {
    gm->NumberOfBullets = 99;
    gm->UnlimitedBullets = true;
    gm->DecreseBullet(1);
    EXPECT_EQ(gm->NumberOfBullets, 99);
    gm->UnlimitedBullets = false;
    gm->DecreseBullet(1);
    EXPECT_EQ(gm->NumberOfBullets, 98);
    EXPECT_EQ(gm->AllGameplayUiRefrences.NumberOfBulletsAnim->TriggerCount("Shoot"), 1);
}

TEST_F(BareMission, ExactlyOnePopUpPerKillAndExplosiveWinsOverHeadShot) {
    // The arguments are head shot, explosive and boss, in that order. Here the first two are both
    // true and the explosive one wins: its pop-up shows and no head shot is counted.
    gm->AddKillToCounter(true, true, false);
    EXPECT_TRUE(boom->activeSelf());
    EXPECT_FALSE(head->activeSelf());
    EXPECT_EQ(gm->TotalHeadShots, 0);
    EXPECT_EQ(gm->TotalKills, 1);

    // A boss has a counter of its own, so TotalKills stays at 1, while the head shot still counts.
    // The explosive pop-up of the first kill does not keep the new one from showing.
    gm->AddKillToCounter(true, false, true);  // a boss by head shot
    EXPECT_EQ(gm->TotalBossKills, 1);
    EXPECT_EQ(gm->TotalHeadShots, 1);
    EXPECT_EQ(gm->TotalKills, 1);
    EXPECT_TRUE(head->activeSelf());
    EXPECT_FALSE(body->activeSelf());
}

// The order of the checks matters. The win is looked at before the ammunition, and it needs both
// the enemies and the traps to be down to none.
TEST_F(BareMission, GameCheckWinsBeforeOutOfAmmoAndTrapsBlockTheWin) {
    gm->SetEnemiesCount(1);
    gm->SetTrapCiviCount(1);
    gm->NumberOfBullets = 0;
    gm->EnemyKilled();
    // With a bullet left, running out cannot end the mission, so only the closed trap is tested
    // here. The state is still OnGoing, so EnemyKilled did not settle the end by itself either.
    gm->NumberOfBullets = 1;
    gm->GameCheckCall();  // a trap is still closed
    EXPECT_EQ(gm->gameplayState, GameplayState::OnGoing);
    gm->TrapKilled();
    gm->NumberOfBullets = 0;  // the last bullet killed the last enemy
    gm->GameCheckCall();
    EXPECT_EQ(gm->gameplayState, GameplayState::Won);
    gm->GameEnd_Lose(LoseType::OutOfAmmo);  // the end is decided once
    EXPECT_EQ(gm->gameplayState, GameplayState::Won);
}

// The counterpart of the case above: with no bullets and two enemies left there is no win to find
// first, so the check ends in a loss at once.
TEST_F(BareMission, OutOfAmmoLosesWhenEnemiesRemain) {
    gm->SetEnemiesCount(2);
    gm->NumberOfBullets = 0;
    gm->GameCheckCall();
    EXPECT_EQ(gm->gameplayState, GameplayState::Lose);
    EXPECT_EQ(gm->lastLoseType, LoseType::OutOfAmmo);
}

TEST_F(BareMission, GoldFormula) {
    // 5 kills, 2 of them head shots, and a boss: 500 + 300 + 200.
    for (int i = 0; i < 5; ++i) gm->AddKillToCounter(i < 2, false, false);
    // A kill is worth 100, a head shot 150 on top and a boss 200. The boss is not paid as an
    // ordinary kill as well, or the sum would be 1100.
    gm->AddKillToCounter(false, false, true);
    EXPECT_EQ(gm->ComputeKillsRewards(), 1000);
}

TEST_F(BareMission, StartOfPlayWithoutAControllerLogsOnceAndGoesOn) {
    // The history is shared by all tests in the process, so earlier messages would spoil the
    // count.
    Debug::ClearHistory();
    // The extra half second gives a message that repeats every frame time to show up as more than
    // one.
    engine.StepFor(1.5);  // start of play is due 1 s after the first frame
    const auto& h = Debug::History();
    EXPECT_EQ(std::count_if(h.begin(), h.end(),
                            [](const std::string& l) {
                                return l.find("ControllerManager is missing") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(gm->gameplayState, GameplayState::OnGoing);
}

// --- whole-game flows

TEST(GameManagerFlow, LevelTextsFollowTheLevelNumber) {
    // Numbers below ten are padded to two digits, 9 to "09", while 10 stays as it is. Both the
    // start screen and the HUD follow this.
    struct Case {
        int level;
        const char* start;
        const char* levelText;
    };
    for (const Case& c : {Case{9, "09", "LEVEL NO : 09"}, Case{10, "10", "LEVEL NO : 10"}}) {
        // The callback stores the level before the game starts, and each case gets a harness of
        // its own, so nothing carries over from the level before.
        GameHarness game(true, [&] { PlayerPrefs::SetInt("_Level", c.level); });
        game.Run(2.0);
        ASSERT_NE(game.gm(), nullptr);
        EXPECT_EQ(game.gm()->AllGameplayUiRefrences.StartScreenLevelNumberText->text, c.start);
        EXPECT_EQ(game.gm()->AllGameplayUiRefrences.LevelNumberText->text, c.levelText);
    }
}

TEST(GameManagerFlow, InputComesOnAfterTheStartScreen) {
    GameHarness game(true, [] { PlayerPrefs::SetInt("_Level", 2); });
    game.Run(1.2);  // start of play after 1 s
    ASSERT_NE(game.gm(), nullptr);
    EXPECT_EQ(game.gm()->NumberOfBullets, 7);
    EXPECT_FALSE(game.Active("PlayerHudCanves/PlayerHudBase"));
    // This brings the time to 4.9 s with the button still hidden; the next 0.3 s reach 5.2 s and
    // show it. Play starts at 1 s, so the start screen holds the input back for about four seconds
    // more.
    game.Run(3.7);
    EXPECT_FALSE(game.Active("PlayerHudCanves/PauseBtn"));
    game.Run(0.3);
    EXPECT_TRUE(game.Active("PlayerHudCanves/PauseBtn"));
    EXPECT_TRUE(game.Active("PlayerHudCanves/PlayerHudBase"));
}

TEST(GameManagerFlow, RestartAndHomeTakeThreeRealSecondsWhilePaused) {
    for (const char* exit : {"RestartBtn", "HomeBtn"}) {
        GameHarness game(true, [] { PlayerPrefs::SetInt("_Level", 2); });
        game.Run(6.0);
        ASSERT_TRUE(game.Click("PlayerHudCanves/PauseBtn"));
        // Game time stands still from here on, so the wait for the exit has to count real time or
        // it would never end.
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(game.Active("ScreensCanvas/PauseScreen"));
        ASSERT_TRUE(game.Click(std::string("ScreensCanvas/PauseScreen/") + exit));
        game.Run(0.2);
        EXPECT_TRUE(game.Active("LoadingCanvas/LoadScreenObject"));
        // A Ref turns false once its object is destroyed. A plain pointer could not tell that, and
        // the new manager might even get the old address.
        Ref<GameManager> before(game.gm());
        // 2.8 s after the press the old mission must still be there; the next 0.4 s pass the
        // three-second mark.
        game.Run(2.6);
        EXPECT_TRUE(before) << exit;  // still the same mission
        game.Run(0.4);
        if (std::string(exit) == "RestartBtn") {
            ASSERT_NE(game.gm(), nullptr);
            EXPECT_FALSE(before);                // a fresh mission replaced it
            // The time scale outlives the scenes, so the exit has to set it back to 1, or the next
            // scene would start frozen.
            EXPECT_EQ(Time::timeScale(), 1.0f);  // the restarted mission runs
            game.Run(6.0);
            EXPECT_TRUE(game.Active("PlayerHudCanves/PauseBtn"));
        } else {
            EXPECT_EQ(game.gm(), nullptr);
            EXPECT_TRUE(game.engine.IsSceneLoaded(1));
            EXPECT_EQ(Time::timeScale(), 1.0f);
        }
    }
}

TEST(GameManagerFlow, ReviveRestoresBulletsAndHealthAndBringsTheCivilianBack) {
    GameHarness game(true, [] {
        PlayerPrefs::SetInt("_Level", 14);  // civilians walk among the enemies
        PlayerPrefs::SetInt("Bullets_", 7);
    });
    // The script waits until input is on, then fires twice. Holding fire for 20 frames raises the
    // scope and letting go shoots. The first shot kills an enemy, the second the civilian, which
    // loses the mission, and the last wait gives the lose screen time to appear.
    RunSteps(game,
             "wait 5.5\naim-at Enemy1\nfire-down\nframes 20\nfire-up\nwait 1\n"
             "aim-at Civilian1\nfire-down\nframes 20\nfire-up\nwait 5\n");
    GameManager* gm = game.gm();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->gameplayState, GameplayState::Lose);
    EXPECT_EQ(gm->lastLoseType, LoseType::CiviKilled);
    // Two of the seven bullets were fired, so a refill to seven can be seen after the revive.
    EXPECT_EQ(gm->NumberOfBullets, 5);
    // Kept for comparison: a revive must neither take back kills nor bring enemies back.
    const int kills = gm->TotalKills, enemiesLeft = gm->TotalEnemiesLeft;
    CiviAi* civilian = GameObject::Find("Civilian1")->GetComponent<CiviAi>();
    ASSERT_TRUE(civilian->IsDead);
    // The mission was lost through the civilian, not through damage, so health is lowered by hand
    // to give the revive something to restore.
    ControllerManager::instance->SetHealth(40.0f, false);

    ASSERT_TRUE(game.Click("ScreensCanvas/LoseScreen/BtnLoseRevive"));
    // The button only moves the state to Revive. Bullets, health and the civilian come back in the
    // process call below.
    EXPECT_EQ(gm->gameplayState, GameplayState::Revive);
    gm->OnBtnLoseRevive_Process();  // the rewarded video was watched
    game.Run(0.1);
    EXPECT_EQ(gm->gameplayState, GameplayState::OnGoing);
    EXPECT_EQ(gm->NumberOfBullets, 7);
    EXPECT_EQ(ControllerManager::instance->CurrentHealth, ControllerManager::instance->MaxHealth);
    EXPECT_FALSE(civilian->IsDead);
    EXPECT_EQ(gm->TotalKills, kills);
    EXPECT_EQ(gm->TotalEnemiesLeft, enemiesLeft);
    EXPECT_FALSE(game.Active("ScreensCanvas/LoseScreen"));
    EXPECT_TRUE(game.Active("PlayerHudCanves/PauseBtn"));
}

// The tutorial's hint, the health bar, the aim dot and the window's help strip leave with the HUD while the
// slow-motion bullet flies, and come back with it as they were.
TEST(GameManagerFlow, TheHintsLeaveWithTheHudForTheSlowMotionBullet) {
    GameHarness game(true, [] { PlayerPrefs::SetInt("_Level", 1); });
    // Fire is still held when the script ends, so the scope is up for the first checks; the shot
    // leaves only with the fire-up below.
    RunSteps(game, "wait 5.5\naim-at Enemy1\nfire-down\nframes 20\n");
    GameManager* gm = game.gm();
    const VideoSystem* video = game.engine.GetModule<VideoSystem>();
    ASSERT_TRUE(gm && video);
    ASSERT_TRUE(gm->IsInTutorial);
    const std::string base = "PlayerHudCanves/PlayerHudBase/";
    const std::string shown[] = {base + "TutorialSet2", base + "HealthBar", base + "AimDot"};
    for (const std::string& path : shown) EXPECT_TRUE(game.Active(path)) << path << " with the scope up";
    EXPECT_FALSE(video->HintsHeld());
    RunSteps(game, "fire-up\nframes 5\n");
    ASSERT_EQ(Time::timeScale(), 0.001f) << "the last enemy's shot flies in slow motion";
    for (const std::string& path : shown) EXPECT_FALSE(game.Active(path)) << path << " over the bullet";
    EXPECT_TRUE(video->HintsHeld());
    // Given back while the mission goes on, each is where it was.
    gm->SlowMoActive(false);
    for (const std::string& path : shown) EXPECT_TRUE(game.Active(path)) << path << " after the bullet";
    // Giving the HUD back must not switch on the tutorial's other set as well.
    EXPECT_FALSE(game.Active(base + "TutorialSet1"));
    EXPECT_FALSE(video->HintsHeld());
    // The time scale is static, so it is put back before the test ends.
    Time::SetTimeScale(1.0f);
}

TEST(GameManagerFlow, LostMissionPaysOnNext) {
    // 3 kills and 1 head shot pay 450 gold when the player leaves the lose screen.
    GameHarness game(true, [] { PlayerPrefs::SetInt("_Level", 2); });
    game.Run(6.0);
    GameManager* gm = game.gm();
    ASSERT_NE(gm, nullptr);
    // One head shot and two plain kills: 3 x 100 + 150 = 450.
    gm->AddKillToCounter(true, false, false);
    gm->AddKillToCounter(false, false, false);
    gm->AddKillToCounter(false, false, false);
    gm->GameEnd_Lose(LoseType::PlayerDied);
    game.Run(4.0);
    EXPECT_TRUE(game.Active("ScreensCanvas/LoseScreen/YouDiedTextObj"));
    ASSERT_TRUE(game.Click("ScreensCanvas/LoseScreen/BtnLoseNext"));
    // The first-run purse of 10000 plus 450. The level stays at 2, because a loss pays but does
    // not advance.
    EXPECT_EQ(PlayerPrefs::GetInt("Gold_"), 10450);
    EXPECT_EQ(PlayerPrefs::GetInt("_Level"), 2);
}

TEST_F(BareMission, ClaimDoublesTheGoldAndTheLevelHasAlreadyAdvanced) {
    auto* data = GameObject::Create("Data")->AddComponent<GameDataHandler>();
    Text* total = GameObject::Create("Total")->AddComponent<Text>();
    gm->AllGameplayUiRefrences.WinTotalText = total;
    // The step lets the data handler start and write its defaults, which must be there before the
    // win changes gold and level.
    engine.Step();  // first-run defaults: 10000 gold, level 1
    for (int i = 0; i < 5; ++i) gm->AddKillToCounter(i < 2, false, false);
    gm->AddKillToCounter(false, false, true);
    gm->GameEnd_Won();
    EXPECT_EQ(total->text, "1000");
    // The level moves on with the win itself, so a player who never presses claim still keeps the
    // progress.
    EXPECT_EQ(data->CurrentLevelNumber, 2);
    gm->OnBtnWinClaim_Proceess();
    EXPECT_EQ(total->text, "2000");
    // 10000 to begin with plus twice the 1000 earned.
    EXPECT_EQ(data->GetGoldValue(), 12000);
}

TEST_F(BareMission, AWinAtTheTopOfTheRangeKeepsTheGoldAndTheLevel) {
    // Marks the first-run defaults as already written, so the handler keeps the extreme values
    // stored below.
    PlayerPrefs::SetInt("IniSystemsValues", 1);
    PlayerPrefs::SetInt("Gold_", INT_MAX - 500);
    PlayerPrefs::SetInt("_Level", INT_MAX);
    GameObject* kept = GameObject::Create("Data");
    auto* data = kept->AddComponent<GameDataHandler>();
    auto* missions = kept->AddComponent<MissionDataHandler>();
    // Two authored missions and one repeating one, so any level above 2 has to come from the
    // repeating list.
    missions->AllMissionsSet = {{"Tutorial", MissionLevelTypes::River, 0},
                                {"Second", MissionLevelTypes::River, 1}};
    missions->AllRepatingMissionsSet = {{"Again", MissionLevelTypes::Town, 3}};
    engine.Step();
    for (int i = 0; i < 5; ++i) gm->AddKillToCounter(i < 2, false, false);
    gm->AddKillToCounter(false, false, true);
    gm->GameEnd_Won();
    gm->OnBtnWinClaim_Proceess();  // 2000 gold on top of a purse 500 short of the top
    // INT_MAX - 500 + 2000 would pass the top by 1500, so the purse stops at INT_MAX. The level,
    // which would go up by one, stops there too.
    EXPECT_EQ(PlayerPrefs::GetInt("Gold_"), INT_MAX);
    EXPECT_EQ(data->GetGoldValue(), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("_Level"), INT_MAX);
    // What the next launch would play: a repeating mission, not the tutorial.
    missions->SetCurrentLevel();
    // Had the level wrapped to a negative number, the choice of mission could have fallen back to
    // the start of the list.
    EXPECT_FALSE(missions->IsTutorial);
    EXPECT_TRUE(missions->IsRepeatingMission);
    EXPECT_EQ(missions->CurrentMissionSet.MissionName, "Again");
}

TEST_F(BareMission, SpendingABulletFromTheBottomOfTheRangeDoesNotWrap) {
    // One less than INT_MIN does not fit in an int, and signed overflow is undefined, so the count
    // has to stay where it is.
    gm->NumberOfBullets = INT_MIN;
    gm->DecreseBullet(1);
    EXPECT_EQ(gm->NumberOfBullets, INT_MIN);
}

}  // namespace
