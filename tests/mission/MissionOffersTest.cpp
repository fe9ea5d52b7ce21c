/*
 * Plays scripted missions in the real game process and checks the unlimited ammo offer and the
 * tutorial hints through state dumps. For each run, Serve empties the data folder, starts a
 * sandbox server with the wanted rhythms and seeds a save; Run then passes the step script to the
 * game. The script writes named dumps along the way, and the assertions read them after the
 * process has ended. Serve therefore has to come before Run, and Run before Dump.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"
#include "support/SandboxServices.h"

// The start-of-mission offers and the tutorial's hints, played by the game binary; the remote level
// rhythm and the videos come from a sandbox server of the test's.
namespace {

using nlohmann::json;
const std::string kAd = "AdsCanvas/FullScreenAd";
const std::string kAmmo = "ScreensCanvas/UnlimtedAmmoPanal";

// Level 4's enemy that stands at its post: a walker can step out of a shot held for 20 frames.
constexpr const char* kStandingEnemy = "Enemy2";

// Holds fire for 20 frames before letting go, so the target must still be in the line of fire when
// the button is released.
std::string Shoot(const std::string& target) {
    return "aim-at " + target + "\nfire-down\nframes 20\nfire-up\n";
}

struct Offers : ::testing::Test, GameProcess {
    SandboxServices sandbox;

    // `unlimitedAmmo` and `getItem` are the remote rhythms ("UnlimtedAmmo", "ShowGetItem").
    void Serve(int level, const std::string& unlimitedAmmo, const std::string& getItem) {
        // A fresh server and data folder for every run of a test.
        sandbox.server.reset();
        // Only the entries go and the folder itself stays. The server is dropped first because its
        // database file lies in here.
        for (const auto& f : std::filesystem::directory_iterator(dir.path))
            std::filesystem::remove_all(f.path());
        ls::SandboxServer::Options o;
        o.db = dir / "server.db";
        o.remote = SandboxServices::Remote({{"UnlimtedAmmo", unlimitedAmmo}, {"ShowGetItem", getItem}});
        o.creatives = SandboxServices::Creatives({"Rewarded"});
        sandbox.Start(o);
        // Run hands this file to the game, so it must be written before the game starts.
        sandbox.Write(dir / "services.json");
        // The level picks the mission, and the 7 bullets are the allowance that a declined offer
        // must leave untouched.
        Seed({{"IniSystemsValues", 1},
              {"Gold_", 1000},
              {"_Level", level},
              {"Bullets_", 7},
              {"Characters0", 1},
              {"Hats0", 1},
              {"Guns0", 1}});
    }
    // This Run hides the base's function of the same name, which is why the call inside is
    // qualified.
    ProcessResult Run(const std::string& steps) {
        return GameProcess::Run(steps, {"--play", "--online", "--services", dir / "services.json"});
    }
    json Dump(const std::string& name) const { return Load(name); }
};

TEST_F(Offers, UnlimitedAmmoOnItsRhythmSlowsTheMissionWhileOpenThenEveryShotIsFree) {
    // Level 4 is a multiple of the rhythm 2, so the offer is due; "-1" keeps the other rhythm
    // switched off.
    Serve(4, "2", "-1");
    // The offer is still closed at 4.5 s and open at 5.5 s. The later waits are in real seconds
    // because the open offer slows the game to a tenth: 2 real seconds are only 0.2 s of game
    // time.
    const ProcessResult r =
        Run("wait 4.5\n" + DumpStep("before") + "wait 1\n" + DumpStep("offer") + "wait-real 2\n" +
            DumpStep("still") + "click " + kAmmo + "/BtnUnlimtedAmmoYes\nframes 2\n" + DumpStep("video") +
            "wait-real 4\nclick " + kAd + "/CloseBtn\nframes 30\n" + DumpStep("after") +
            Shoot(kStandingEnemy) + "frames 40\n" + DumpStep("shot"));
    ASSERT_EQ(r.status, 0) << r.err;

    const json before = Dump("before");
    EXPECT_FALSE(Active(before, kAmmo));
    EXPECT_FLOAT_EQ(before["timeScale"].get<float>(), 1.0f);

    // The two dumps lie 2 real seconds apart, so the offer must stay open, and the game slow,
    // until the player answers.
    for (const char* open : {"offer", "still"}) {
        const json d = Dump(open);
        EXPECT_TRUE(Active(d, kAmmo)) << open;
        EXPECT_FLOAT_EQ(d["timeScale"].get<float>(), 0.1f) << open;
    }
    EXPECT_TRUE(Active(Dump("video"), kAd));

    const json after = Dump("after");
    EXPECT_FALSE(Active(after, kAmmo));
    EXPECT_FLOAT_EQ(after["timeScale"].get<float>(), 1.0f);
    const json gm = Component(after, "GameManager", "GameManager");
    EXPECT_EQ(gm["UnlimitedBullets"], true);
    EXPECT_EQ(gm["NumberOfBullets"], 99);
    EXPECT_TRUE(Active(after, "PlayerHudCanves/PlayerHudBase/InfinteAmmoIcon"));
    EXPECT_FALSE(Active(after, "PlayerHudCanves/PlayerHudBase/NumberOfBulletsText"));

    const json shot = Dump("shot");
    // The count stays at 99 although a shot was fired since the "after" dump, which is what makes
    // the shot free.
    EXPECT_EQ(Component(shot, "GameManager", "GameManager")["TotalEnemiesLeft"], 2);
    EXPECT_EQ(Component(shot, "GameManager", "GameManager")["NumberOfBullets"], 99);
}

TEST_F(Offers, OffTheRhythmOrDeclinedTheMissionRunsAtFullSpeedWithItsAllowance) {
    // The offer comes when the level divides evenly by the rhythm: 6 by 3 does, 3 by 2 leaves 1.
    // Both "-1" and "0" mean never, so 0 must not be used as a divisor.
    struct Case {
        int level;
        const char* ammo;
        bool shown;
    } cases[] = {{3, "2", false}, {4, "-1", false}, {4, "0", false}, {6, "3", true}};
    for (const Case& c : cases) {
        Serve(c.level, c.ammo, "-1");
        // 5.5 s is the moment at which the test above finds the offer open, so a closed panel here
        // means it was not due.
        const ProcessResult r = Run("wait 5.5\n" + DumpStep("offer") + "click " + kAmmo +
                                    "/BtnUnlimtedAmmoNo\nframes 2\n" + DumpStep("declined"));
        if (!c.shown) {
            // Nothing to decline: the click fails the run, after the dump was written.
            EXPECT_NE(r.status, 0) << "level " << c.level;
        } else {
            ASSERT_EQ(r.status, 0) << r.err;
        }
        const json offer = Dump("offer");
        EXPECT_EQ(Active(offer, kAmmo), c.shown) << "level " << c.level << " every " << c.ammo;
        EXPECT_FLOAT_EQ(offer["timeScale"].get<float>(), c.shown ? 0.1f : 1.0f) << "level " << c.level;
        if (c.shown) {
            const json declined = Dump("declined");
            EXPECT_FLOAT_EQ(declined["timeScale"].get<float>(), 1.0f);
            EXPECT_EQ(Component(declined, "GameManager", "GameManager")["UnlimitedBullets"], false);
            // The seeded allowance, neither spent nor replaced by 99.
            EXPECT_EQ(Component(declined, "GameManager", "GameManager")["NumberOfBullets"], 7);
        }
    }
}

TEST_F(Offers, MissionOneShowsItsHintsInOrder) {
    Serve(1, "-1", "-1");
    const std::string hud = "PlayerHudCanves/PlayerHudBase/";
    // The "scope" dump is taken between fire-down and fire-up, so it catches the second hint while
    // the shot is still being held.
    const ProcessResult r = Run("wait 4.5\n" + DumpStep("start") + "wait 1\n" + DumpStep("first") +
                                "aim-at Enemy1\nfire-down\nframes 20\n" + DumpStep("scope") +
                                "fire-up\nwait-real 20\nwait 2\n" + DumpStep("won"));
    ASSERT_EQ(r.status, 0) << r.err;
    struct Step {
        const char* dump;
        bool first, second;
    } steps[] = {
        {"start", false, false}, {"first", true, false}, {"scope", false, true}, {"won", false, false}};
    // Both hints are checked in every dump, so a first hint that lingers beside the second, or
    // either one left after the win, fails too.
    for (const Step& s : steps) {
        const json d = Dump(s.dump);
        EXPECT_EQ(Active(d, hud + "TutorialSet1"), s.first) << s.dump;
        EXPECT_EQ(Active(d, hud + "TutorialSet2"), s.second) << s.dump;
    }
    EXPECT_EQ(Component(Dump("won"), "GameManager", "GameManager")["gameplayState"], "Won");
    EXPECT_EQ(Component(Dump("won"), "GameManager", "GameManager")["IsInTutorial"], false);
}

}  // namespace
