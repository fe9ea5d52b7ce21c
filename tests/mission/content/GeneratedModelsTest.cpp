#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/Process.h"

namespace fs = std::filesystem;

namespace {

// The models nobody has modelled yet are written by the generator (app/tools/modelgen) and committed, so
// the game reads plain files and an artist can replace any of them. These tests keep the committed files
// what the generator writes, and make sure it never writes over someone's own model.
constexpr const char* kGenerator = "longshot-modelgen";

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string GeneratorOf(const fs::path& p) {
    const nlohmann::json j = nlohmann::json::parse(Read(p), nullptr, false);
    if (!j.is_object() || !j.contains("asset")) return "";
    return j["asset"].value("generator", "");
}

TEST(GeneratedModels, TheCommittedFilesAreWhatTheGeneratorWrites) {
    TempDir dir;
    const ProcessResult r = RunProcess({LONGSHOT_MODELGEN_BINARY, "--out", dir.path.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.path)) {
        if (!e.is_regular_file()) continue;
        const fs::path relative = fs::relative(e.path(), dir.path);
        const fs::path shipped = fs::path(LONGSHOT_CONTENT_DIR) / relative;
        SCOPED_TRACE(relative.string());
        ASSERT_TRUE(fs::exists(shipped)) << "run build/<preset>/longshot_modelgen and commit the new model";
        // An artist's model in its place is theirs to change.
        if (GeneratorOf(shipped) != kGenerator) continue;
        EXPECT_TRUE(Read(e.path()) == Read(shipped)) << "out of date: run longshot_modelgen and commit";
        ++compared;
    }
    EXPECT_GE(compared, 3) << "the body, the rifle and the headwear at least";
}

TEST(GeneratedModels, SomeoneElsesModelIsLeftAlone) {
    TempDir dir;
    const fs::path own = dir.path / "models/rifle.gltf";
    fs::create_directories(own.parent_path());
    const std::string exported = R"({"asset": {"version": "2.0", "generator": "Khronos glTF Blender I/O"}})";
    std::ofstream(own) << exported;
    ASSERT_EQ(RunProcess({LONGSHOT_MODELGEN_BINARY, "--out", dir.path.string()}).status, 0);
    EXPECT_EQ(Read(own), exported);
    EXPECT_EQ(GeneratorOf(dir.path / "models/human.gltf"), kGenerator) << "the others are written";

    ASSERT_EQ(RunProcess({LONGSHOT_MODELGEN_BINARY, "--out", dir.path.string(), "--force"}).status, 0);
    EXPECT_EQ(GeneratorOf(own), kGenerator) << "--force writes over it";
}

}  // namespace
