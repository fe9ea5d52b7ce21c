/*
 * Plays missions from the shipped game with a script of steps and judges them by what the run
 * leaves behind: JSON scene dumps, the stored gold and the log. A test calls Serve, then Prefs,
 * then Run, because Run passes on the services.json that Serve writes and the game starts from the
 * values Prefs seeds. Assertions come after the game has ended, so a state worth checking has to
 * be dumped at the right point in the script. The exit status is asserted before any dump is read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/GameProcess.h"
#include "support/SandboxServices.h"

namespace {

using json = nlohmann::json;

// The game as a player runs it, headless, its ad server and remote documents on a sandbox server of the
// test's with short creatives: level 2 with the bullets given, and a scenario.
struct AdScenario : ::testing::Test, GameProcess {
    SandboxServices sandbox;

    // `plan` sets how the ad routes behave and `app` goes into the remote documents. By default
    // `app` switches the connection dialog off, so only a test that asks for the dialog has it.
    void Serve(const json& plan = json::object(), const json& app = {{"internetdialogue", false}}) {
        ls::SandboxServer::Options o;
        o.db = dir / "server.db";
        o.plan = plan;
        o.remote = SandboxServices::Remote(json::object(), app);
        o.creatives =
            SandboxServices::Creatives({"AppOpen", "Banner", "SqaureBanner", "Interstitial", "Rewarded"});
        sandbox.Start(o);
        sandbox.Write(dir / "services.json");
    }

    // The 10000 gold is the base that the claim test adds its expected reward to.
    void Prefs(int bullets) {
        Seed({{"IniSystemsValues", 1}, {"Gold_", 10000}, {"_Level", 2}, {"Bullets_", bullets}});
    }

    // `mode`: "--play" straight into the mission, or another runner option with the menus.
    ProcessResult Run(const std::string& steps, const std::string& mode = "--play") {
        // The qualifier is needed: this struct's Run hides the inherited one, so the bare name
        // would look up this function again.
        return GameProcess::Run(steps, {mode, "--services", dir / "services.json"});
    }
    json Dump(const std::string& name) const { return ::Load(dir / name); }
    // Returns a pointer into `dump`, so the dump must be a named value that outlives it. Null
    // means that no object at this path has a component of this type.
    static const json* Component(const json& dump, const std::string& path, const std::string& type) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path)
                for (const auto& c : o["components"])
                    if (c["type"] == type) return &c;
        return nullptr;
    }
    int StoredGold() const { return Stored("Gold_", -1); }
    // Relies on Prefs(1): with more bullets the single burst would not empty the weapon.
    std::string Lose() const {
        // One bullet, one enemy down, one left: out of ammunition.
        return "wait 5.5\naim-at Enemy1\nfire-down\nframes 20\nfire-up\nwait 6\n";
    }
    std::string DumpStep(const std::string& name) const { return "dump " + (dir / name) + "\n"; }
};

// The after.json dump is taken while the video has not yet been closed, so bullets, health and
// play must already be back before the close button is clicked. Only closed.json checks that the
// ad goes away.
TEST_F(AdScenario, WatchedReviveVideoRestoresBulletsAndHealth) {
    Serve();
    Prefs(1);
    const ProcessResult r =
        Run(Lose() + DumpStep("lost.json") + "click ScreensCanvas/LoseScreen/BtnLoseRevive\n" + "frames 2\n" +
            DumpStep("video.json") + "wait-real 4\n" + DumpStep("after.json") +
            "click AdsCanvas/FullScreenAd/CloseBtn\nframes 5\n" + DumpStep("closed.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    const json lost = Dump("lost.json");
    const json* gm = Component(lost, "GameManager", "GameManager");
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ((*gm)["gameplayState"], "Lose");
    ASSERT_EQ((*gm)["NumberOfBullets"], 0);
    const json video = Dump("video.json");
    const json* ad = Component(video, "AdsCanvas/FullScreenAd", "FullScreenAdView");
    ASSERT_NE(ad, nullptr) << "the rewarded video is on screen";
    EXPECT_EQ((*ad)["format"], "Rewarded");
    const json after = Dump("after.json");
    EXPECT_EQ((*Component(after, "GameManager", "GameManager"))["gameplayState"], "OnGoing");
    EXPECT_EQ((*Component(after, "GameManager", "GameManager"))["NumberOfBullets"], 1);
    const json* player = nullptr;
    // The player is looked up by component type, since its path is not fixed here; if several
    // objects matched, the last would be used.
    for (const auto& o : after["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "ControllerManager") player = &c;
    ASSERT_NE(player, nullptr);
    // Comparing the two fields keeps the test independent of the actual health figure.
    EXPECT_EQ((*player)["CurrentHealth"], (*player)["MaxHealth"]);
    EXPECT_FALSE(Active(Dump("closed.json"), "AdsCanvas/FullScreenAd"));
}

// Same route into the lost state as the watched video, but closed after 1 s instead of being left
// for 4 s. The 4 s wait after closing gives a late reward time to show up before the dump.
TEST_F(AdScenario, ReviveVideoClosedEarlyGrantsNothing) {
    Serve();
    Prefs(1);
    const ProcessResult r =
        Run(Lose() + "click ScreensCanvas/LoseScreen/BtnLoseRevive\nwait-real 1\n" +
            "click AdsCanvas/FullScreenAd/CloseBtn\nwait-real 4\n" + DumpStep("after.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    const json after = Dump("after.json");
    const json* gm = Component(after, "GameManager", "GameManager");
    EXPECT_NE((*gm)["gameplayState"], "OnGoing");
    EXPECT_EQ((*gm)["NumberOfBullets"], 0);
    EXPECT_EQ((*Component(after, "AdSystems", "OnRewardedComplete"))["RewardsGranted"], 0);
}

TEST_F(AdScenario, NoFillAnywhereShowsTheMessageAndGrantsNothing) {
    // Both networks have to refuse: if only one did, the other could still supply a video.
    Serve({{"routes",
            {{"/ads/primary/Rewarded", {{"fault", "nofill"}}},
             {"/ads/mediation/Rewarded", {{"fault", "nofill"}}}}}});
    Prefs(1);
    const ProcessResult r = Run(Lose() + "click ScreensCanvas/LoseScreen/BtnLoseRevive\nframes 2\n" +
                                DumpStep("asked.json") + "wait-real 4\n" + DumpStep("after.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    const json asked = Dump("asked.json");
    EXPECT_EQ(Component(asked, "AdsCanvas/FullScreenAd", "FullScreenAdView"), nullptr);
    const json* toast = Component(asked, "ToastCanvas/Toast/Text", "Text");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ((*toast)["text"], "No Video Available");
    const json after = Dump("after.json");
    EXPECT_EQ((*Component(after, "GameManager", "GameManager"))["NumberOfBullets"], 0);
}

// The claim pays twice the mission's earnings on top of the seeded gold: if the kills earned 300,
// the store must hold 10000 + 2 * 300 = 10600.
TEST_F(AdScenario, WatchedClaimVideoDoublesTheGold) {
    Serve();
    Prefs(7);
    const ProcessResult r =
        Run("wait 5.5\naim-at Enemy1\nfire-down\nframes 20\nfire-up\nwait 1\naim-at "
            "Enemy2\nfire-down\nframes 20\n"
            "fire-up\nwait-real 20\nwait 6\n" +
            DumpStep("won.json") + "click ScreensCanvas/WinScreen/BtnWinClaimNext\nwait-real 4\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json won = Dump("won.json");
    const json* gm = Component(won, "GameManager", "GameManager");
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ((*gm)["gameplayState"], "Won");
    const int earned = (*gm)["TotalKillsRewards"].get<int>();
    // With earnings of 0 the expected sum would be the seeded 10000, and the test would pass
    // without any claim being paid.
    ASSERT_GT(earned, 0);
    EXPECT_EQ(StoredGold(), 10000 + 2 * earned);
}

// Starts with `--offline` in place of `--play`, and turns the dialog on in the remote document
// that Serve otherwise fills with false.
TEST_F(AdScenario, OfflineMachineGetsTheDialogAfterTheStartUpAndOkAsksForTheSettings) {
    Serve(json::object(), {{"internetdialogue", true}});
    Prefs(1);
    const ProcessResult r =
        Run("wait-real 8\n" + DumpStep("dialog.json") +
                "click SystemDialogCanvas/NoInternetDialog/Box/OkBtn\nframes 3\n" + DumpStep("ok.json"),
            "--offline");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Active(Dump("dialog.json"), "SystemDialogCanvas/NoInternetDialog"));
    EXPECT_FALSE(Active(Dump("ok.json"), "SystemDialogCanvas/NoInternetDialog"));
    std::ifstream log(dir / "log.txt");
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration. A log that cannot be opened gives an empty string, which fails the
    // search below.
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Network settings requested"), std::string::npos);
}

}  // namespace
