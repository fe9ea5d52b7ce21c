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
    const char* name;
    std::function<void(const fs::path& content)> breakIt;
    std::string fault;  // after "<file>: "
    const char* file;
};

json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// Renames node `from` of a glTF file.
void RenameNode(const fs::path& file, const std::string& from, const std::string& to) {
    json j = ReadJson(file);
    for (json& n : j["nodes"])
        if (n.value("name", "") == from) n["name"] = to;
    std::ofstream(file) << j.dump();
}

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
};

class BrokenModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(BrokenModelTest, IsOneLineNamingTheFileAndTheNode) {
    const ModelCase& c = GetParam();
    TempDir dir;
    const fs::path content = dir.path / "content";
    fs::copy(LONGSHOT_CONTENT_DIR, content, fs::copy_options::recursive);
    c.breakIt(content);
    const std::string file = ContentLoader::DisplayName(content, c.file);
    try {
        ContentLoader::LoadAll(content);
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind(file + ": " + c.fault, 0), 0u) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, BrokenModelTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                             return std::string(info.param.name);
                         });

// At start the game says so in one line and stops with the content fault's status.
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
