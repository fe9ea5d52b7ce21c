/*
 * Plays the game as a separate process against an ad server hosted by the test, and checks what a
 * rewarded video changes when it is watched to its end and when it is closed early. The setup
 * starts the server, writes the services file and seeds the settings, so a test has only to join
 * its steps into one script and run it. Dumps written during that run are read back by name
 * afterwards, which ties each assertion to a step of the script. The stored settings are read last
 * and show the state after the whole script.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"
#include "support/SandboxServices.h"

// The shop's videos as a player watches them: the game on its own, headless, with its ad server on a
// sandbox server of the test's (rewarded videos of 3 s), clicks only.
namespace {

using json = nlohmann::json;

const std::string kScreens = "MenuCanvas/Screens/";
const std::string kActions = kScreens + "ShopScreen/Panel/Actions/";
const std::string kAd = "AdsCanvas/FullScreenAd";

struct ShopSandbox : ::testing::Test, GameProcess {
    SandboxServices sandbox;

    void SetUp() override {
        ls::SandboxServer::Options o;
        o.db = dir / "server.db";
        o.remote = SandboxServices::Remote();
        o.creatives = SandboxServices::Creatives({"Banner", "Interstitial", "Rewarded"});
        sandbox.Start(o);
        sandbox.Write(dir / "services.json");
        Seed({{"IniSystemsValues", 1},
              {"Gold_", 1000},
              {"_Level", 2},
              {"Bullets_", 7},
              {"_PrivacyPolicy", 1},
              {"Characters0", 1},
              {"Hats0", 1},
              {"Guns0", 1}});
    }
    // Hides the base Run to add the services file that SetUp wrote, which is how the process
    // learns of the sandbox server.
    ProcessResult Run(const std::string& steps) {
        return GameProcess::Run(steps, {"--online", "--services", dir / "services.json"});
    }
    json Dump(const std::string& name) const { return Load(name); }
    // Clicks `button`, then watches the video for `seconds` (past its end: the reward) and closes it.
    std::string Watch(const std::string& button, const std::string& name, double seconds = 4) const {
        // Each call leaves two dumps: `name`-on two frames after the click, with the ad expected
        // up, and `name` thirty frames after the close. Names must therefore differ within a
        // script. With videos of 3 s, the default 4 s passes the end and 1 s does not.
        return "click " + button + "\nframes 2\n" + DumpStep(name + "-on") + "wait-real " +
               std::to_string(seconds) + "\nclick " + kAd + "/CloseBtn\nframes 30\n" + DumpStep(name);
    }
    // Gives the first Text component's text. A missing object or component gives "(none)", so the
    // comparison fails with a readable value.
    static std::string Text(const json& dump, const std::string& path) {
        if (const json* o = Object(dump, path))
            for (const auto& c : (*o)["components"])
                if (c["type"] == "Text") return c["text"];
        return "(none)";
    }
};

TEST_F(ShopSandbox, ASkinUnlocksAfterItsFourWatchedVideosAndAVideoClosedEarlyCountsNone) {
    // Marine, the sixth skin, takes four videos.
    std::string steps = "wait 5\nclick " + kScreens + "MainMenuScreen/ShopBtn\nframes 1\nclick " + kScreens +
                        "ShopScreen/Panel/SkinPanalButton\nclick " + kScreens +
                        "ShopScreen/Panel/SkinRow/Content/Item5\nframes 30\n" + DumpStep("offer") +
                        Watch(kActions + "VideoOnlyBtn", "early", 1);
    for (int i = 1; i <= 4; ++i) steps += Watch(kActions + "VideoOnlyBtn", "video" + std::to_string(i));
    const ProcessResult r = Run(steps);
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_EQ(Text(Dump("offer"), kActions + "VideoOnlyBtn/Text"), "4");
    EXPECT_TRUE(Active(Dump("early-on"), kAd)) << "the video came from the sandbox server";
    EXPECT_EQ(Text(Dump("early"), kActions + "VideoOnlyBtn/Text"), "4") << "closed before its end";
    // The count starts at 4 and drops by one a video. The fourth has no row here, since its button
    // is gone by then.
    for (const auto& [name, left] : std::vector<std::pair<std::string, std::string>>{
             {"video1", "3"}, {"video2", "2"}, {"video3", "1"}}) {
        EXPECT_TRUE(Active(Dump(name + "-on"), kAd)) << name;
        EXPECT_EQ(Text(Dump(name), kActions + "VideoOnlyBtn/Text"), left) << name;
    }
    const json done = Dump("video4");
    EXPECT_TRUE(Active(done, kActions + "PlayBtn")) << "unlocked and worn";
    EXPECT_FALSE(Active(done, kActions + "VideoOnlyBtn"));
    const auto stored = Stored();
    EXPECT_EQ(stored.at("Characters5"), 1);
    EXPECT_EQ(stored.at("Characters_Selected"), 5);
    EXPECT_EQ(stored.at("Characters5#_HasRewardUnlockValue_"), 1);
    // Still the seeded amount: the unlock was paid with videos alone.
    EXPECT_EQ(stored.at("Gold_"), 1000);
}

TEST_F(ShopSandbox, FreeCoinsForAWatchedVideoAndNoneForAClosedOne) {
    const std::string menu = kScreens + "MainMenuScreen/";
    const ProcessResult r =
        Run("wait 5\n" + Watch(menu + "FreeCoinsBtn", "coins") + Watch(menu + "FreeCoinsBtn", "early", 1) +
            Watch(menu + "CashPackBtn", "pack"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string header = "MenuCanvas/Header/HeaderBase/HeaderCashText";
    // From the seeded 1000, the coins video adds 100, the early close adds nothing and the pack
    // adds 500, which ends at 1600.
    EXPECT_EQ(Text(Dump("coins"), header), "1100");
    EXPECT_EQ(Text(Dump("early"), header), "1100");
    EXPECT_EQ(Text(Dump("pack"), header), "1600");
    EXPECT_EQ(Stored().at("Gold_"), 1600);
}

}  // namespace
