/*
 * Damages copies of the shipped content and checks that the loader refuses each with one readable
 * line naming the file, the place and the fault. Most faults are rows of a table: the
 * parameterized test copies the content, applies the row's change to one JSON file, loads the copy
 * and compares the error text. The separate tests cover what a JSON edit cannot express, such as
 * malformed text or a missing file, along with the piece limit, mission names and installing into
 * an engine. Expected messages are written with "content/" and turned into the copy's real path
 * before comparing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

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
    // `name` becomes part of the folder's name, so it has to be valid in a path and differ between
    // copies that exist at the same time.
    explicit ContentCopy(const std::string& name) {
        // The process id keeps suites that run at the same time (other builds, other worktrees) apart.
        root = fs::path(::testing::TempDir()).lexically_normal() /
               ("longshot-content-" + std::to_string(getpid()) + "-" + name);
        // A run that was killed may have left a folder with the same process id and name, and
        // copying over existing files would fail.
        fs::remove_all(root);
        fs::copy(LONGSHOT_CONTENT_DIR, root, fs::copy_options::recursive);
    }
    ~ContentCopy() {
        // With an error code the removal reports a failure instead of throwing, since an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // `raw`, when given, is written in place of the string "@RAW@": numbers a json value cannot hold.
    void Edit(const std::string& file, const std::function<void(json&)>& change,
              const char* raw = nullptr) const {
        json j;
        {
            // The inner block closes the input before the same file is opened for writing further
            // down.
            std::ifstream in(root / file);
            in >> j;
        }
        change(j);
        std::string text = j.dump(2);
        if (raw) {
            // The quotes belong to the marker, so the text put in its place becomes a bare number:
            // "layout": "@RAW@" turns into "layout": 18446744073709551615. Only the first marker
            // in the file is replaced.
            const std::string marker = "\"@RAW@\"";
            const size_t at = text.find(marker);
            // A failed ASSERT leaves only this function, so the file then keeps its old content
            // and the calling test goes on.
            ASSERT_NE(at, std::string::npos);
            text.replace(at, marker.size(), raw);
        }
        // The temporary stream is closed at the end of the statement, so the loader finds the
        // complete text on disk.
        std::ofstream(root / file) << text;
    }
    // How errors name the files of this copy: "content/x.json" in a case's message stands for them.
    std::string Named(std::string message) const {
        const std::string from = "content/", to = root.string() + "/";
        // A message can name two files, as BossPresetBeyondList does, so every match is replaced.
        // The search resumes behind the inserted path; otherwise a temporary folder with
        // "content/" in its own path would be matched again without end.
        for (size_t at = message.find(from); at != std::string::npos; at = message.find(from, at + to.size()))
            message.replace(at, from.size(), to);
        return message;
    }
    // Takes the text as it is, for files that are not valid JSON and so cannot go through Edit.
    void Write(const std::string& file, const std::string& text) const { std::ofstream(root / file) << text; }
};

// `raw` comes last and has a default, so only the rows that need a number JSON values cannot hold
// have to give it.
struct BrokenCase {
    const char* name;
    const char* file;
    std::function<void(json&)> change;
    std::string message;  // the whole line, or its start when it ends in "..."
    const char* raw = nullptr;
};

// Catches ContentError alone: an exception of another type reaches the test framework and fails
// the test. The text returned after a successful load equals no expected message, so content that
// is wrongly accepted shows up as a mismatch.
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
    // Every row gets a fresh copy, so one row's damage cannot reach the next.
    ContentCopy copy(c.name);
    copy.Edit(c.file, c.change, c.raw);
    const std::string got = LoadError(copy.root);
    std::string want = copy.Named(c.message);
    // The three dots are cut off and the rest is compared as a prefix. The size check keeps a
    // message of nothing but dots from becoming an empty prefix, which would match any error.
    if (want.size() > 3 && want.compare(want.size() - 3, 3, "...") == 0) {
        want.resize(want.size() - 3);
        // The full error is printed on failure because the comparison itself shows only the
        // prefix.
        EXPECT_EQ(got.substr(0, want.size()), want) << got;
    } else {
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(got.find('\n'), std::string::npos) << "one line only";
}

std::string Repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The smallest enemy record the table needs; only x varies, so several enemies can stand side by
// side.
json Enemy(float x) {
    return json{{"pos", {x, 0, 47}}, {"yaw", 180}};
}

// Each row starts from valid content and breaks one rule, so a single message can be expected.
// Indexes in the paths count from zero as in the JSON itself: layouts[2] is the third layout. A
// new row needs a unique name, because it serves as both test name and folder name.
const BrokenCase kCases[] = {
    {"UnknownRoutePoint", "maps/river.json",
     [](json& j) { j["layouts"][2]["enemies"][0]["route"][1] = "p9"; },
     "content/maps/river.json: layouts[2].enemies[0].route[1]: unknown point \"p9\""},
    {"RouteTooShort", "maps/river.json",
     [](json& j) { j["layouts"][2]["enemies"][0]["route"] = {"bridgeNorth"}; },
     "content/maps/river.json: layouts[2].enemies[0].route: a route needs at least 2 points"},
    {"MisspeltField", "maps/river.json",
     [](json& j) {
         // The route itself stays valid and only its key changes, so the error must be about the
         // unknown name.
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
         // Seven enemies at x = -9, -6 and so on up to 9. Seven shots would use up all 7 bullets,
         // and one must be left to spare, so 6 is the most a layout may need.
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
    {"MissionNameNotAString", "missions.json", [](json& j) { j["missions"][2]["name"] = 3; },
     "content/missions.json: missions[2].name: expected a string, found a number"},
    {"MissionNameEmpty", "missions.json", [](json& j) { j["repeating"][1]["name"] = ""; },
     "content/missions.json: repeating[1].name: must not be empty"},
    {"MissionNameTooLong", "missions.json",
     [](json& j) { j["missions"][0]["name"] = "The long road past the old mill to the river"; },
     "content/missions.json: missions[0].name: \"The long road past the old mill to the river\" is 44 "
     "characters long, more than 40"},
    // Counted in characters, not bytes: 41 of them in 82 bytes.
    {"MissionNameTooLongInCharacters", "missions.json",
     [](json& j) { j["missions"][0]["name"] = Repeated("\u00e9", 41); },
     "content/missions.json: missions[0].name: \"" + Repeated("\u00e9", 41) +
         "\" is 41 characters long, more than 40"},
    {"MissionNameOnTwoLines", "missions.json", [](json& j) { j["missions"][4]["name"] = "Rooftop\nchief"; },
     "content/missions.json: missions[4].name: \"Rooftop\\nchief\" holds a control character"},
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
    // The look of the world: tiles, shadows, openings, water and colour variation.
    {"TiledSphere", "maps/river.json",
     [](json& j) {
         // A tile size of 10 is within the limit, so the sphere alone is at fault; the next row
         // keeps the shape and makes the tiles too small instead.
         j["pieces"][0]["shape"] = "sphere";
         j["pieces"][0]["tiled"] = 10;
     },
     "content/maps/river.json: pieces[0].tiled: only a box is tiled, in tiles of 2 m or more"},
    {"TinyTiles", "maps/river.json", [](json& j) { j["pieces"][0]["tiled"] = 0.5; },
     "content/maps/river.json: pieces[0].tiled: only a box is tiled, in tiles of 2 m or more"},
    {"ShadowWithACollider", "maps/town.json",
     [](json& j) { j["kits"]["tree"]["pieces"][0]["collider"] = true; },
     "content/maps/town.json: kits.tree.pieces[0]: a shadow has no collider"},
    {"UnknownFrameMaterial", "maps/town.json",
     [](json& j) { j["kits"]["house2"]["pieces"][6]["frame"] = "gold"; },
     "content/maps/town.json: kits.house2.pieces[6].frame: unknown material \"gold\""},
    {"UnknownOpening", "maps/town.json",
     [](json& j) { j["kits"]["house2"]["pieces"][6]["opening"] = "hatch"; },
     "content/maps/town.json: kits.house2.pieces[6].opening: \"hatch\" is not one of \"window\", \"door\""},
    {"VariationTooLarge", "maps/town.json", [](json& j) { j["materials"]["grass"]["variation"] = 2; },
     "content/maps/town.json: materials.grass.variation: a variation is 0 to 0.5"},
    {"WaterWithoutShallows", "maps/river.json",
     [](json& j) { j["materials"]["water"]["water"].erase("shallow"); },
     "content/maps/river.json: materials.water.water: missing field \"shallow\""},
    {"WavesTooHigh", "maps/river.json", [](json& j) { j["materials"]["water"]["water"]["waves"] = 5; },
     "content/maps/river.json: materials.water.water: waves are 0 to 2 m high"},
    // Numbers are checked against what they are read into.
    {"IntegerBeyond64Bits", "missions.json", [](json& j) { j["missions"][1]["layout"] = "@RAW@"; },
     "content/missions.json: missions[1].layout: 18446744073709551615 is outside the integer range "
     "-2147483648 to 2147483647",
     "18446744073709551615"},
    {"IntegerBelowInt", "missions.json", [](json& j) { j["repeating"][0]["layout"] = "@RAW@"; },
     "content/missions.json: repeating[0].layout: -2147483649 is outside the integer range -2147483648 to "
     "2147483647",
     "-2147483649"},
    {"IntegerBeyondAnyInteger", "missions.json", [](json& j) { j["missions"][1]["layout"] = "@RAW@"; },
     "content/missions.json: missions[1].layout: expected an integer, found 1.23457e+29",
     "123456789012345678901234567890"},
    {"NumberBeyondDouble", "maps/river.json", [](json& j) { j["environment"]["fogStart"] = "@RAW@"; },
     "content/maps/river.json: environment.fogStart: the number 1e999 is too large to read", "1e999"},
    {"NegativeNumberBeyondDoubleInAList", "maps/town.json",
     [](json& j) { j["layouts"][0]["enemies"][0]["pos"][1] = "@RAW@"; },
     "content/maps/town.json: layouts[0].enemies[0].pos[1]: the number -2e999 is too large to read",
     "-2e999"},
    {"FloatBeyondFloat", "maps/river.json", [](json& j) { j["layouts"][2]["enemies"][0]["yaw"] = "@RAW@"; },
     "content/maps/river.json: layouts[2].enemies[0].yaw: 1e+39 is outside the float range -3.40282e+38 to "
     "3.40282e+38",
     "1e39"},
    {"PositionFarAway", "maps/town.json",
     [](json& j) {
         // 2e4 is 20000 m, twice the permitted distance from the centre.
         j["layouts"][0]["enemies"][0]["pos"] = {2e4, 0, 30};
     },
     "content/maps/town.json: layouts[0].enemies[0].pos: lies more than 10000 m from the map's centre"},
    {"PlacementFarAway", "maps/town.json",
     [](json& j) {
         // -3e38 still fits in a float, so the range check on numbers lets it through and the
         // distance limit has to stop it.
         j["placements"][0]["at"][0] = {0, 0, -3e38, 90};
     },
     "content/maps/town.json: placements[0].at[0]: lies more than 10000 m from the map's centre"},
    {"PlacementScaleHuge", "maps/town.json", [](json& j) { j["placements"][0]["scale"] = 1e30; },
     "content/maps/town.json: placements[0].scale: a scale must be at most 100"},
    {"PieceHuge", "maps/town.json",
     [](json& j) {
         // As above, 3e38 is a valid float, and only the size limit of 10000 m refuses it.
         j["pieces"][0]["size"] = {3e38, 1, 3e38};
     },
     "content/maps/town.json: pieces[0].size: every size must be at most 10000 m"},
    // What is echoed is cut short and escaped, so the line stays one readable line.
    {"LongValueIsCut", "maps/town.json",
     [](json& j) { j["placements"][0]["kit"] = std::string(1 << 20, 'k'); },
     "content/maps/town.json: placements[0].kit: unknown kit \"" + std::string(60, 'k') +
         "...\" (1048576 bytes)"},
    {"LongFieldNameIsCut", "missions.json", [](json& j) { j["missions"][0][std::string(100000, 'f')] = 1; },
     "content/missions.json: missions[0]: unknown field \"" + std::string(60, 'f') + "...\" (100000 bytes)"},
    {"LongKeyInThePathIsCut", "maps/town.json",
     [](json& j) {
         // The long key is allowed as a material name and the fault lies inside it, in the tag.
         // The key therefore appears as a part of the path, which must be cut to 60 characters as
         // well: 1 << 20 is the 1048576 bytes reported.
         j["materials"][std::string(1 << 20, 'm')] = {{"color", "#ffffff"}, {"tag", "Lava"}};
     },
     "content/maps/town.json: materials." + std::string(60, 'm') +
         "... (1048576 bytes).tag: \"Lava\" is not a surface tag (Metal, Wood, Concrete, Sand, Dirt, Snow, "
         "Water, Untagged)"},
    {"ControlCharactersAreEscaped", "missions.json",
     [](json& j) { j["missions"][0]["map"] = "Des\nert\x01\"\\"; },
     "content/missions.json: missions[0].map: \"Des\\nert\\x01\\\"\\\\\" is not one of \"River\", \"Town\""},
};

INSTANTIATE_TEST_SUITE_P(Files, BrokenContentTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires them to be unique, which limits what a row may
                             // be called.
                             return std::string(info.param.name);
                         });

TEST(BrokenContentFiles, NotJsonNamesTheLineAndColumn) {
    ContentCopy copy("NotJson");
    copy.Write("missions.json", "{\n  \"missions\": [\n    {\"name\": \"x\",,\n");
    const std::string got = LoadError(copy.root);
    // rfind with position 0 can match only at the start, so this means "begins with". The column
    // and the parser's own wording after it are left open.
    EXPECT_EQ(got.rfind(copy.Named("content/missions.json: not valid JSON at line 3, column "), 0), 0u)
        << got;
    EXPECT_EQ(got.find('\n'), std::string::npos);
}

// True when `s` is well-formed UTF-8 with no control characters: one readable line.
bool ReadableLine(const std::string& s) {
    // The header has no increment because the step depends on the character: i moves on by 1 to 4
    // bytes at the end of the body.
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x20 || b == 0x7f) return false;
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // The second test catches a character cut off at the end of the string, and it keeps the
        // loop below from reading past it.
        if (n == 0 || i + n > s.size()) return false;
        // Each following byte must start with the bits 10: 0xA9 >> 6 is 2.
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

TEST(BrokenContentFiles, WhatTheParserLastReadIsCutAndEscaped) {
    struct Case {
        const char* name;
        std::string text;
        const char* fragment;
    };
    // The byte counts are those of the parser's last token. An opening quote and 1048576 letters
    // make 1048577, and the two bytes of the bad escape bring that to 1048579. In the first text,
    // E9 announces a three-byte character but a space follows, so the byte must appear escaped.
    const Case cases[] = {
        {"NotUtf8", "{\"missions\": [{\"name\": \"caf\xe9 \xff\xfe\"}]}", "caf\\xe9"},
        {"Unterminated", "{\"missions\": [{\"name\": \"" + std::string(1 << 20, 'a'), "(1048577 bytes)"},
        {"BadEscapeAfterALongString",
         "{\"missions\": [{\"name\": \"" + std::string(1 << 20, 'a') + "\\q\"}]}", "(1048579 bytes)"},
    };
    for (const Case& c : cases) {
        ContentCopy copy(c.name);
        copy.Write("missions.json", c.text);
        const std::string got = LoadError(copy.root);
        EXPECT_EQ(got.rfind(copy.Named("content/missions.json: not valid JSON at line 1, column "), 0), 0u)
            << c.name << ": " << got.substr(0, 300);
        EXPECT_NE(got.find(c.fragment), std::string::npos) << c.name << ": " << got.substr(0, 300);
        // Leaves room for the folder's path and the shortened excerpt, but not for the megabyte
        // that was read.
        EXPECT_LT(got.size(), 400u) << c.name;
        EXPECT_TRUE(ReadableLine(got)) << c.name << ": " << got.substr(0, 300);
    }
}

// A small file can ask for millions of pieces; the limit must refuse it before they are built.
TEST(BrokenContentFiles, PiecesAreCountedBeforeKitsArePlaced) {
    ContentCopy copy("ManyPlacements");
    copy.Edit("maps/river.json", [](json& j) {
        const json part = {{"pos", {0, 1, 0}}, {"size", {1, 1, 1}}, {"mat", "grass"}};
        j["kits"]["crate"] = json::array();
        for (int i = 0; i < 2000; ++i) j["kits"]["crate"].push_back(part);
        // The map keeps one piece of its own, so the total shows that both sources are added up: 1
        // + 5000 placements * 2000 pieces = 10000001.
        j["pieces"] = json::array({part});
        j["placements"] = json::array({{{"kit", "crate"}, {"at", json::array()}}});
        for (int i = 0; i < 5000; ++i) j["placements"][0]["at"].push_back({i, 0, 0});
    });
    EXPECT_EQ(LoadError(copy.root),
              copy.Named("content/maps/river.json: the map has 10000001 pieces, more than 3000"));
}

// Names came in later: a list without them still loads, its missions nameless; the limit itself loads.
TEST(MissionNames, AListWithoutNamesLoadsAndTheLongestNameFits) {
    ContentCopy copy("MissionNames");
    // Exactly at the limit in characters but twice that in bytes, so a check that counted bytes
    // would refuse it. It is the counterpart of the 41-character row in the table.
    const std::string longest = Repeated("\u00e9", static_cast<int>(ContentLoader::kMaxMissionName));
    copy.Edit("missions.json", [&](json& j) {
        for (json& m : j["missions"]) m.erase("name");
        for (json& m : j["repeating"]) m.erase("name");
        // Set after the loops, which would otherwise erase it again. Its neighbours stay nameless,
        // so a name that slipped to another mission would be noticed.
        j["repeating"][2]["name"] = longest;
    });
    const ContentSet c = ContentLoader::LoadAll(copy.root);
    // An ASSERT, because the loop below would pass without checking anything if the list were
    // empty.
    ASSERT_EQ(c.missions.missions.size(), 20u);
    for (const MissionDataSets& m : c.missions.missions) EXPECT_EQ(m.MissionName, "");
    EXPECT_EQ(c.missions.repeating.at(2).MissionName, longest);
    EXPECT_EQ(c.missions.repeating.at(1).MissionName, "");
}

TEST(BrokenContentFiles, AMissingFileIsNamed) {
    ContentCopy copy("MissingFile");
    fs::remove(copy.root / "shop.json");
    // There is no place inside the file to name, so the path is followed directly by the reason.
    EXPECT_EQ(LoadError(copy.root), (copy.root / "shop.json").string() + ": cannot open the file");
}

TEST(BrokenContentFiles, InstallContentThrowsTheLineAndRegistersNoMap) {
    ContentCopy copy("Install");
    // Only the town map is damaged, while the river map stays valid.
    copy.Edit("maps/town.json", [](json& j) {
        j["layouts"][0]["enemies"][0]["route"] = {"nowhere", "streetEast"};
    });
    HeadlessEngine engine;
    // The content path is shared by the whole process, so it is set back at the end for the tests
    // that run later.
    Application::SetContentPath(copy.root);
    try {
        InstallContent(engine);
        // Reached only when InstallContent returns normally, which would mean that the broken map
        // was accepted.
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.what(),
                  copy.Named("content/maps/town.json: layouts[0].enemies[0].route[0]: unknown point "
                             "\"nowhere\""));
        // Binding this reference compiles only if ContentError derives from std::runtime_error, so
        // callers that catch the base type get the same text.
        const std::runtime_error& base = e;
        EXPECT_STREQ(base.what(), e.what());
    }
    // Scene 3 is the river map and 4 the town map. The valid river map must be absent too:
    // installing either registers all maps or none.
    EXPECT_FALSE(engine.HasScene(3));
    EXPECT_FALSE(engine.HasScene(4));
    Application::SetContentPath(LONGSHOT_CONTENT_DIR);
}

}  // namespace
