#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/app/Application.h"
#include "platform/ui/Text.h"
#include "support/GameHarness.h"

using namespace ls;
namespace fs = std::filesystem;

namespace {

// The shipped content with the mission list as an older game wrote it: no names.
struct NamelessContent {
    fs::path root =
        fs::path(::testing::TempDir()).lexically_normal() / ("longshot-nameless-" + std::to_string(getpid()));
    NamelessContent() {
        fs::remove_all(root);
        fs::copy(LONGSHOT_CONTENT_DIR, root, fs::copy_options::recursive);
        nlohmann::json j;
        std::ifstream(root / "missions.json") >> j;
        for (auto& m : j["missions"]) m.erase("name");
        for (auto& m : j["repeating"]) m.erase("name");
        std::ofstream(root / "missions.json") << j.dump(2);
        Application::SetContentPath(root);
    }
    ~NamelessContent() {
        Application::SetContentPath(LONGSHOT_CONTENT_DIR);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

std::string StartScreenName(int level) {
    GameHarness game(true, [&] { PlayerPrefs::SetInt("_Level", level); });
    game.Run(2.0);  // the start screen is up from 1 s on
    EXPECT_TRUE(game.Active("ScreensCanvas/StartScreen")) << level;
    GameObject* label = GameObject::Find("ScreensCanvas/StartScreen/MissionNameText");
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    return text ? text->text : "(no label)";
}

TEST(MissionNameLabel, TheStartScreenNamesTheMissionOfTheLevel) {
    struct Case {
        int level;
        const char* name;
    };
    // Past the authored list the repeating one is picked by the level modulo its size: 21 % 5 is 1.
    for (const Case& c :
         {Case{1, "Tutorial: the lone guard"}, Case{3, "Main street"}, Case{21, "River fortress"}})
        EXPECT_EQ(StartScreenName(c.level), c.name) << c.level;
}

TEST(MissionNameLabel, AMissionWithoutANameShowsNone) {
    NamelessContent nameless;
    EXPECT_EQ(StartScreenName(3), "");
}

}  // namespace
