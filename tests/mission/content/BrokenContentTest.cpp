#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "mission/content/ContentLoader.h"
#include "mission/content/GameContent.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"

using namespace ls;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A copy of the shipped content in a temporary folder, one file changed.
struct ContentCopy {
    fs::path root;
    explicit ContentCopy(const std::string& name) {
        root = fs::path(::testing::TempDir()) / ("longshot-content-" + name);
        fs::remove_all(root);
        fs::copy(LONGSHOT_CONTENT_DIR, root, fs::copy_options::recursive);
    }
    ~ContentCopy() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Edit(const std::string& file, const std::function<void(json&)>& change) const {
        json j;
        {
            std::ifstream in(root / file);
            in >> j;
        }
        change(j);
        std::ofstream(root / file) << j.dump(2);
    }
    void Write(const std::string& file, const std::string& text) const { std::ofstream(root / file) << text; }
};

struct BrokenCase {
    const char* name;
    const char* file;
    std::function<void(json&)> change;
    const char* message;  // the whole line, or its start when it ends in "..."
};

std::string LoadError(const fs::path& root) {
    try {
        ContentLoader::LoadAll(root);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no error)";
}

class BrokenContentTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContentTest, NamesTheFileThePlaceAndTheFault) {
    const BrokenCase& c = GetParam();
    ContentCopy copy(c.name);
    copy.Edit(c.file, c.change);
    const std::string got = LoadError(copy.root);
    std::string want = c.message;
    if (want.size() > 3 && want.compare(want.size() - 3, 3, "...") == 0) {
        want.resize(want.size() - 3);
        EXPECT_EQ(got.substr(0, want.size()), want) << got;
    } else {
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(got.find('\n'), std::string::npos) << "one line only";
}

json Enemy(float x) {
    return json{{"pos", {x, 0, 47}}, {"yaw", 180}};
}

const BrokenCase kCases[] = {
    {"UnknownRoutePoint", "maps/river.json",
     [](json& j) { j["layouts"][2]["enemies"][0]["route"][1] = "p9"; },
     "content/maps/river.json: layouts[2].enemies[0].route[1]: unknown point \"p9\""},
    {"RouteTooShort", "maps/river.json",
     [](json& j) { j["layouts"][2]["enemies"][0]["route"] = {"bridgeNorth"}; },
     "content/maps/river.json: layouts[2].enemies[0].route: a route needs at least 2 points"},
    {"MisspeltField", "maps/river.json",
     [](json& j) {
         json& e = j["layouts"][2]["enemies"][0];
         e["rout"] = e["route"];
         e.erase("route");
     },
     "content/maps/river.json: layouts[2].enemies[0]: unknown field \"rout\""},
    {"MissingPost", "maps/river.json", [](json& j) { j["layouts"][0].erase("player"); },
     "content/maps/river.json: layouts[0]: missing field \"player\""},
    {"PositionNotAVector", "maps/town.json", [](json& j) { j["layouts"][0]["enemies"][0]["pos"] = "north"; },
     "content/maps/town.json: layouts[0].enemies[0].pos: expected [x, y, z], found a string"},
    {"BossPresetBeyondList", "maps/town.json", [](json& j) { j["layouts"][1]["boss"]["preset"] = 3; },
     "content/maps/town.json: layouts[1].boss.preset: 3 is beyond the 3 boss presets of "
     "content/figures.json"},
    {"BossWithoutPicture", "maps/town.json", [](json& j) { j["layouts"][1]["boss"].erase("sprite"); },
     "content/maps/town.json: layouts[1].boss: missing field \"sprite\""},
    {"FlyingBoxWithoutDrop", "maps/river.json", [](json& j) { j["layouts"][6]["flyingBox"].erase("drop"); },
     "content/maps/river.json: layouts[6].flyingBox: missing field \"drop\""},
    {"NoEnemies", "maps/river.json", [](json& j) { j["layouts"][1]["enemies"] = json::array(); },
     "content/maps/river.json: layouts[1]: has no enemies and no boss"},
    {"TooManyShots", "maps/river.json",
     [](json& j) {
         json list = json::array();
         for (int i = 0; i < 7; ++i) list.push_back(Enemy(-9.0f + 3.0f * static_cast<float>(i)));
         j["layouts"][0]["enemies"] = list;
     },
     "content/maps/river.json: layouts[0]: needs 7 shots (7 enemies, 0 traps) but a mission has 7 bullets: "
     "keep it to 6 "
     "with one spare"},
    {"UnknownMaterial", "maps/river.json", [](json& j) { j["pieces"][0]["mat"] = "lava"; },
     "content/maps/river.json: pieces[0].mat: unknown material \"lava\""},
    {"UnknownKit", "maps/town.json", [](json& j) { j["placements"][0]["kit"] = "castle"; },
     "content/maps/town.json: placements[0].kit: unknown kit \"castle\""},
    {"UnknownSurfaceTag", "maps/town.json", [](json& j) { j["materials"]["roof"]["tag"] = "Lava"; },
     "content/maps/town.json: materials.roof.tag: \"Lava\" is not a surface tag (Metal, Wood, Concrete, "
     "Sand, Dirt, "
     "Snow, Water, Untagged)"},
    {"UnknownLayer", "maps/town.json", [](json& j) { j["materials"]["roof"]["layer"] = "Sky"; },
     "content/maps/town.json: materials.roof.layer: unknown layer \"Sky\""},
    {"LayoutBeyondMap", "missions.json", [](json& j) { j["missions"][7]["layout"] = 99; },
     "content/missions.json: missions[7].layout: 99 is beyond the 12 layouts of content/maps/river.json"},
    {"NegativeLayout", "missions.json", [](json& j) { j["repeating"][0]["layout"] = -1; },
     "content/missions.json: repeating[0].layout: -1 is beyond the 12 layouts of content/maps/town.json"},
    {"LayoutNotAnInteger", "missions.json", [](json& j) { j["missions"][0]["layout"] = 1.5; },
     "content/missions.json: missions[0].layout: expected an integer, found 1.5"},
    {"UnknownMap", "missions.json", [](json& j) { j["missions"][0]["map"] = "Desert"; },
     "content/missions.json: missions[0].map: \"Desert\" is not one of \"River\", \"Town\""},
    {"NoRepeatingMissions", "missions.json", [](json& j) { j["repeating"] = json::array(); },
     "content/missions.json: repeating: must not be empty"},
    {"NoEnemyLooks", "figures.json", [](json& j) { j["enemy"]["presets"] = json::array(); },
     "content/figures.json: enemy.presets: must not be empty"},
    {"NoCivilianLooks", "figures.json", [](json& j) { j["civilian"].erase("presets"); },
     "content/figures.json: civilian: missing field \"presets\""},
    {"LooksNotAList", "figures.json", [](json& j) { j["boss"]["presets"] = 3; },
     "content/figures.json: boss.presets: expected an array, found a number"},
    {"NoSkins", "shop.json", [](json& j) { j["Characters"] = json::array(); },
     "content/shop.json: Characters: must not be empty"},
    {"BadColour", "shop.json", [](json& j) { j["Hats"][1]["hat"]["color"] = "green"; },
     "content/shop.json: Hats[1].hat.color: \"green\" is not a colour \"#rrggbb\" or \"#rrggbbaa\""},
    {"UnknownHeadwear", "shop.json", [](json& j) { j["Hats"][2]["hat"]["kind"] = "crown"; },
     "content/shop.json: Hats[2].hat.kind: \"crown\" is not one of \"none\", \"hair\", \"cap\", \"beanie\", "
     "\"helmet\", "
     "\"balaclava\", \"beret\", \"bandana\", \"cowboy\", \"tophat\""},
};

INSTANTIATE_TEST_SUITE_P(Files, BrokenContentTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(BrokenContentFiles, NotJsonNamesTheLineAndColumn) {
    ContentCopy copy("NotJson");
    copy.Write("missions.json", "{\n  \"missions\": [\n    {\"name\": \"x\",,\n");
    const std::string got = LoadError(copy.root);
    EXPECT_EQ(got.rfind("content/missions.json: not valid JSON at line 3, column ", 0), 0u) << got;
    EXPECT_EQ(got.find('\n'), std::string::npos);
}

TEST(BrokenContentFiles, AMissingFileIsNamed) {
    ContentCopy copy("MissingFile");
    fs::remove(copy.root / "shop.json");
    EXPECT_EQ(LoadError(copy.root), "content/shop.json: cannot open the file");
}

TEST(BrokenContentFiles, InstallContentThrowsTheLineAndRegistersNoMap) {
    ContentCopy copy("Install");
    copy.Edit("maps/town.json", [](json& j) {
        j["layouts"][0]["enemies"][0]["route"] = {"nowhere", "streetEast"};
    });
    HeadlessEngine engine;
    Application::SetContentPath(copy.root);
    try {
        InstallContent(engine);
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(),
                     "content/maps/town.json: layouts[0].enemies[0].route[0]: unknown point \"nowhere\"");
        const std::runtime_error& base = e;
        EXPECT_STREQ(base.what(), e.what());
    }
    EXPECT_FALSE(engine.HasScene(3));
    EXPECT_FALSE(engine.HasScene(4));
    Application::SetContentPath(LONGSHOT_CONTENT_DIR);
}

}  // namespace
