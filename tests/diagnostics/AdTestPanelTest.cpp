/*
 * Tests the ad test panel in two ways. The first test runs the game binary with a scenario script,
 * then parses the JSON scene dumps the script wrote, using Object, Active and TextOf to look
 * things up by object path. The second drives TestScript inside the test process and reads its
 * decisions from the debug log history.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "diagnostics/TestScript.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "support/Process.h"

using nlohmann::json;

namespace {

const std::string kPanel = "AdTestCanvas/";

// Returns the first object with this path, or nullptr. The pointer leads into dump, so the dump
// must outlive it.
const json* Object(const json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// A missing object counts as inactive. An EXPECT_FALSE on this therefore cannot tell hidden from
// absent; compare Object with nullptr where that matters.
bool Active(const json& dump, const std::string& path) {
    const json* o = Object(dump, path);
    return o && (*o)["active"].get<bool>();
}

// Gives "(none)" for a missing object or one without a Text component, so a failed search shows up
// as a plain mismatch instead of a crash.
std::string TextOf(const json& dump, const std::string& path) {
    if (const json* o = Object(dump, path))
        for (auto& c : (*o)["components"])
            if (c["type"] == "Text") return c["text"];
    return "(none)";
}

// The panel started alone with --ad-test on the shipped services (the in-process sandbox).
TEST(AdTestPanel, StartsTheServicesShowsTheirStatesAndItsButtonsOnceReady) {
    TempDir dir;
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before the process starts. The script dumps after one frame, again after 8 real
    // seconds, then clicks an ad button and dumps two frames later.
    std::ofstream(dir / "s.txt") << "frames 1\ndump " << (dir / "start.json") << "\nwait-real 8\ndump "
                                 << (dir / "ready.json") << "\nclick " << kPanel
                                 << "AdsButtonObject/AdmobIntersitial\nframes 2\ndump " << (dir / "ad.json")
                                 << "\n";
    const ProcessResult r = RunProcess({LONGSHOT_BINARY, "--headless", "--ad-test", "--data-dir",
                                        dir.path.string(), "--scenario", dir / "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;

    const json start = json::parse(std::ifstream(dir / "start.json"));
    // Equality with the whole array also proves that no other scene is loaded beside the panel's.
    EXPECT_EQ(start["scenes"], json::array({5}));
    EXPECT_FALSE(Active(start, kPanel + "AdsButtonObject"));
    EXPECT_EQ(Object(start, "SplashCanvas"), nullptr);  // not the game's start-up

    const json ready = json::parse(std::ifstream(dir / "ready.json"));
    EXPECT_TRUE(Active(ready, kPanel + "AdsButtonObject"));
    EXPECT_NE(TextOf(ready, kPanel + "InitializationText").find("Admob Status: Successfull"),
              std::string::npos);
    EXPECT_NE(TextOf(ready, kPanel + "GAValuesText").find("Adtime: 20"), std::string::npos);
    EXPECT_NE(TextOf(ready, kPanel + "AdsStatus").find("AdmobIntersitialCallBack Status: Loaded"),
              std::string::npos);
    // The countdown in one decimal.
    const std::string time = TextOf(ready, kPanel + "TimeText");
    // Guards the index below: in "12.3" the size is 4 and position 2 holds the point.
    ASSERT_GE(time.size(), 3u);
    EXPECT_EQ(time[time.size() - 2], '.') << time;
    for (const char* b : {"ShowAppOpen", "ShowBanner", "ShowSqaureBanner", "HideBanner", "AdmobIntersitial",
                          "MAXIntersitial", "GAValueIntersitiaModeTest", "GAValueIntersitialTimeTest",
                          "AdmobVideo", "MAXVideo", "ShowRewarded", "LevelGapTest"})
        EXPECT_TRUE(Active(ready, kPanel + "AdsButtonObject/" + b)) << b;

    EXPECT_TRUE(Active(json::parse(std::ifstream(dir / "ad.json")), "AdsCanvas/FullScreenAd"));
}

// The rows give the rule by mission number: mission 0 goes to mediation, and with a gap of 5
// mission 5 is the next to do so, with Admob between. A gap of 0 never gets back to mediation
// within its row, and a gap of -1 picks it both times.
TEST(AdTestPanel, LevelGapRuleAlternatesTheNetworks) {
    struct Case {
        int gap;
        std::vector<std::string> lines;  // from mission 0 on
    } cases[] = {
        {5, {"Show Mediation", "Show Admob", "Show Admob", "Show Admob", "Show Admob", "Show Mediation"}},
        {2, {"Show Mediation", "Show Admob", "Show Mediation"}},
        {0, {"Show Mediation", "Show Admob", "Show Admob"}},
        {-1, {"Show Mediation", "Show Mediation"}},
    };
    for (const Case& c : cases) {
        // A new engine and component per case start the mission count from 0 again.
        ls::HeadlessEngine engine;
        ls::Debug::SetKeepHistory(true);
        auto* t = ls::GameObject::Create("Test")->AddComponent<ls::TestScript>();
        t->mediationLevelGape = c.gap;
        std::vector<std::string> got;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const size_t before = ls::Debug::History().size();
            t->ButtonClicked();
            // Exactly one new log line per click, otherwise back() below might not be this click's
            // answer.
            ASSERT_EQ(ls::Debug::History().size(), before + 1);
            got.push_back(ls::Debug::History().back());
        }
        EXPECT_EQ(got, c.lines) << "gap " << c.gap;
        EXPECT_EQ(t->mission, static_cast<int>(c.lines.size()));
    }
}

}  // namespace
