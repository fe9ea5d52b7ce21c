/*
 * Copies the shipped content to a temporary folder, breaks one thing in it and checks the
 * complaint that follows. The parameterised cases call the loader directly and compare the start
 * of the exception's text, while the last two tests run the game binary and compare its status and
 * whole error output. Both ways expect the message to open with the display name of the file at
 * fault. Each test makes its own copy, so the faults never mix and the shipped folder stays as it
 * is.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "mission/content/ContentError.h"
#include "mission/content/ContentLoader.h"
#include "support/Process.h"

using namespace ls;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The shipped content in a temporary folder with one model broken.
struct ModelCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters gtest accepts there.
    const char* name;
    // Gets the root of the copied content, and runs before anything is loaded from it.
    std::function<void(const fs::path& content)> breakIt;
    // Compared as a prefix, so it may stop where the rest varies: after "(" comes the reader's own
    // detail, after "of " the place where the kit is defined.
    std::string fault;  // after "<file>: "
    // Relative to the content folder. It is the file the message must blame, which for a bad kit
    // entry is the map and not the model.
    const char* file;
};

// Throws if the text is not JSON, so the cases that need an unreadable model write the file
// directly instead of editing it through here.
json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// Renames node `from` of a glTF file.
void RenameNode(const fs::path& file, const std::string& from, const std::string& to) {
    // Every node with that name is renamed, and a name that matches nothing changes nothing. glTF
    // nodes refer to their children by index, so the hierarchy survives and only lookups by name
    // fail.
    json j = ReadJson(file);
    for (json& n : j["nodes"])
        if (n.value("name", "") == from) n["name"] = to;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // loader opens it.
    std::ofstream(file) << j.dump();
}

// Changes the glTF file's JSON in place.
void EditModel(const fs::path& file, const std::function<void(json&)>& edit) {
    json j = ReadJson(file);
    edit(j);
    std::ofstream(file) << j.dump();
}

// The pointer leads into the model's own node array and holds only until that array changes.
// Callers dereference it at once, so the name must exist in the shipped model.
json* NodeNamed(json& model, const std::string& name) {
    for (json& n : model["nodes"])
        if (n.value("name", "") == name) return &n;
    return nullptr;
}

// Points a map's kit at another model file.
void KitModelFile(const fs::path& map, const std::string& kit, const std::string& file) {
    json j = ReadJson(map);
    // Indexing creates absent keys, so a kit name the map lacks would add a new entry instead of
    // changing an existing one.
    j["kits"][kit]["model"]["file"] = file;
    std::ofstream(map) << j.dump();
}

// A case plants a single fault in content that otherwise loads, so the first error reported is the
// planted one.
const ModelCase kCases[] = {
    {"MissingBody", [](const fs::path& c) { fs::remove(c / "models/human.gltf"); }, "the file is missing",
     "models/human.gltf"},
    {"RifleNotAModel", [](const fs::path& c) { std::ofstream(c / "models/rifle.gltf") << "not a model"; },
     "not a readable glTF file (", "models/rifle.gltf"},
    {"NoLeftUpperArm", [](const fs::path& c) { RenameNode(c / "models/human.gltf", "UpperArmL", "Arm"); },
     "no node \"UpperArmL\", which a figure's hit box needs", "models/human.gltf"},
    {"NoHead", [](const fs::path& c) { RenameNode(c / "models/human.gltf", "Head", "head"); },
     "no node \"Head\", which a figure's hit box needs", "models/human.gltf"},
    {"NoMuzzle", [](const fs::path& c) { RenameNode(c / "models/rifle.gltf", "Muzzle", "End"); },
     "no node \"Muzzle\", which a gun's shot needs", "models/rifle.gltf"},
    {"NoForeEnd", [](const fs::path& c) { RenameNode(c / "models/rifle.gltf", "ForeEnd", "Front"); },
     "no node \"ForeEnd\", which the player's hold on the rifle needs", "models/rifle.gltf"},
    // The Tourist preset wears one.
    {"WornHatMissing", [](const fs::path& c) { fs::remove(c / "models/headwear/cowboy.gltf"); },
     "the file is missing", "models/headwear/cowboy.gltf"},
    // The props' and buildings' models, which kits of the maps are drawn with.
    {"PineMissing", [](const fs::path& c) { fs::remove(c / "models/props/pine.gltf"); },
     "the file is missing", "models/props/pine.gltf"},
    {"HouseNotAModel",
     [](const fs::path& c) { std::ofstream(c / "models/props/house3.gltf") << "{\"asset\": 1"; },
     "not a readable glTF file (", "models/props/house3.gltf"},
    {"NoCottageNode",
     [](const fs::path& c) { RenameNode(c / "models/props/cottage.gltf", "Cottage", "Hut"); },
     "no node \"Cottage\", which kit \"cottage\" of ", "models/props/cottage.gltf"},
    {"UnknownMaterial",
     [](const fs::path& c) {
         // Primitives refer to materials by index, so changing the name alone repaints whatever
         // used entry 0.
         EditModel(c / "models/props/rock.gltf", [](json& j) { j["materials"][0]["name"] = "granite"; });
     },
     "node \"Rock\" is painted with \"granite\", which is no material, in kit \"rock\" of ",
     "models/props/rock.gltf"},
    // River has no brick: a material of the other map is no material of this one.
    {"OtherMapsMaterial",
     [](const fs::path& c) {
         EditModel(c / "models/props/boathouse.gltf", [](json& j) { j["materials"][0]["name"] = "brick"; });
     },
     "node \"Boathouse\" is painted with \"brick\", which is no material", "models/props/boathouse.gltf"},
    {"FarNodeUnknownMaterial",
     [](const fs::path& c) {
         // Gives the far node a material of its own: the one it uses is copied, renamed and
         // appended, and its first primitive is pointed at the copy. With three materials the copy
         // gets index 3, which is the new size less one. Renaming the original in place could also
         // break the near node, and the message would then name that one.
         EditModel(c / "models/props/pine.gltf", [](json& j) {
             json& far = *NodeNamed(j, "Pine.lod1");
             const int prim = j["meshes"][far["mesh"].get<int>()]["primitives"][0]["material"];
             json m = j["materials"][prim];
             m["name"] = "needles";
             j["materials"].push_back(m);
             j["meshes"][far["mesh"].get<int>()]["primitives"][0]["material"] = j["materials"].size() - 1;
         });
     },
     "node \"Pine.lod1\" is painted with \"needles\", which is no material", "models/props/pine.gltf"},
    {"NumberBeyondAFloat",
     [](const fs::path& c) {
         // 1e39 fits the double that JSON numbers are parsed into but exceeds the largest float,
         // about 3.4e38, so the file parses and the fault appears only in the transform.
         EditModel(c / "models/props/lamp.gltf", [](json& j) {
             (*NodeNamed(j, "Lamp"))["translation"] = {0, 1e39, 0};
         });
     },
     "node \"Lamp\" has a transform out of range", "models/props/lamp.gltf"},
    {"HugeModel",
     [](const fs::path& c) {
         // At this scale a corner just 0.1 m from the origin lands 1000 m away, well past the 500
         // m limit.
         EditModel(c / "models/props/crate.gltf", [](json& j) {
             (*NodeNamed(j, "Crate"))["scale"] = {1e4, 1e4, 1e4};
         });
     },
     "node \"Crate\" reaches farther than 500 m from its origin, in kit \"crate\" of ",
     "models/props/crate.gltf"},
    {"ModelOutsideTheContent",
     [](const fs::path& c) { KitModelFile(c / "maps/river.json", "tent", "../tent.gltf"); },
     "kits.tent.model.file: \"../tent.gltf\" is not a .gltf or .glb file below the content folder",
     "maps/river.json"},
    {"ModelNotGltf", [](const fs::path& c) { KitModelFile(c / "maps/town.json", "lamp", "figures.json"); },
     "kits.lamp.model.file: \"figures.json\" is not a .gltf or .glb file below the content folder",
     "maps/town.json"},
};

class BrokenModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(BrokenModelTest, IsOneLineNamingTheFileAndTheNode) {
    const ModelCase& c = GetParam();
    TempDir dir;
    const fs::path content = dir.path / "content";
    // The recursive copy creates the content folder itself, as its parent already exists.
    fs::copy(LONGSHOT_CONTENT_DIR, content, fs::copy_options::recursive);
    c.breakIt(content);
    const std::string file = ContentLoader::DisplayName(content, c.file);
    try {
        ContentLoader::LoadAll(content);
        // Reached only if loading succeeds. An exception of another type is not caught here, and
        // gtest reports it as a failure too.
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means "begins with"; a fault text found later in the message does not count.
        EXPECT_EQ(what.rfind(file + ": " + c.fault, 0), 0u) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, BrokenModelTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                             // The case name replaces gtest's running number, giving names that
                             // end in "/MissingBody" and so can be filtered for.
                             return std::string(info.param.name);
                         });

// At start the game says so in one line and stops with the content fault's status.
TEST(BrokenModelStart, AMissingPropModelStopsWithStatusFour) {
    TempDir dir;
    const fs::path content = dir.path / "content";
    fs::copy(LONGSHOT_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::remove(content / "models/props/oak.gltf");
    const ProcessResult r = RunProcess({LONGSHOT_BINARY, "--headless", "--frames", "5", "--data-dir",
                                        dir.path.string(), "--content", content.string()});
    EXPECT_EQ(r.status, 4) << r.err;
    // Equality, not a prefix: the error output must be this one line with its newline and nothing
    // else, such as a second report of the same fault.
    EXPECT_EQ(r.err, "longshot: " + ContentLoader::DisplayName(content, "models/props/oak.gltf") +
                         ": the file is missing\n");
}

// The same stop for a model that reads well but lacks a node, so a fault inside a file ends the
// start just as an absent file does.
TEST(BrokenModelStart, StopsWithStatusFourNamingTheNode) {
    TempDir dir;
    const fs::path content = dir.path / "content";
    fs::copy(LONGSHOT_CONTENT_DIR, content, fs::copy_options::recursive);
    RenameNode(content / "models/human.gltf", "LowerLegR", "Shin");
    const ProcessResult r = RunProcess({LONGSHOT_BINARY, "--headless", "--frames", "5", "--data-dir",
                                        dir.path.string(), "--content", content.string()});
    EXPECT_EQ(r.status, 4) << r.err;
    const std::string file = ContentLoader::DisplayName(content, "models/human.gltf");
    EXPECT_EQ(r.err, "longshot: " + file + ": no node \"LowerLegR\", which a figure's hit box needs\n");
}

}  // namespace
