/*
 * Writes tiny glTF models to a temporary folder, loads them and checks either the resulting nodes
 * and meshes or the text of the error. Model gives the description as a JSON value, which a test
 * can damage in one place before Write stores it. The buffer is a separate file that the model
 * names by a relative path, so it has to be written before loading. Its layout in WriteBuffer and
 * the offsets and lengths in Model describe the same bytes and must change together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/video/MeshAsset.h"
#include "support/Process.h"

using namespace ls;
using nlohmann::json;

namespace {

// A model of two nodes, "Arm" with one triangle and its child "Hand" without any, its buffer in a file
// beside it: the smallest thing that shows the loader's frame, winding, materials and tree.
struct MeshAssetTest : ::testing::Test {
    TempDir dir;
    // The model's folder inside the temporary one, so a buffer can be put outside it.
    std::string In(const std::string& name) {
        // Made on each call, since the folder behind `dir` is exchanged between cases; a folder
        // that exists already is no error.
        std::filesystem::create_directories(dir.path / "models");
        return dir / ("models/" + name);
    }

    // Three vertices (x, y, z) and, when `colours`, an RGB colour each after them.
    void WriteBuffer(const std::string& name, bool colours) {
        std::vector<float> f = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        if (colours) f.insert(f.end(), {1, 0, 0, 0, 1, 0, 0, 0, 1});
        // Nine floats are 36 bytes, or 72 with colours. The stream is a temporary, so the file is
        // closed and complete at the end of the statement.
        std::ofstream(In(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size() * 4));
    }

    json Model(const std::string& uri = "tri.bin", bool colours = false) {
        json prim = {{"attributes", {{"POSITION", 0}}}, {"material", 0}};
        // glTF demands `min` and `max` for positions, so they have to follow any change to the
        // vertices.
        json accessors = json::array({{{"bufferView", 0},
                                       {"componentType", 5126},
                                       {"count", 3},
                                       {"type", "VEC3"},
                                       {"min", {0, 0, 0}},
                                       {"max", {1, 1, 0}}}});
        json views = json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}}});
        if (colours) {
            prim["attributes"]["COLOR_0"] = 1;
            accessors.push_back({{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}});
            // The colours begin where the 36 bytes of positions end.
            views.push_back({{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}});
        }
        // Nodes, meshes and accessors refer to each other by index: "Arm" is node 0 and lists node
        // 1, "Hand", as its child. New entries should go at the end so that these numbers stay
        // right.
        return {{"asset", {{"version", "2.0"}, {"generator", "a test"}}},
                {"scene", 0},
                {"scenes", {{{"nodes", {0}}}}},
                {"nodes",
                 {{{"name", "Arm"}, {"translation", {1, 2, 3}}, {"mesh", 0}, {"children", {1}}},
                  {{"name", "Hand"}, {"translation", {0, -1, 0}}}}},
                {"meshes", {{{"primitives", {prim}}}}},
                {"materials",
                 {{{"name", "shirt"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.25, 1, 1}}}}}}},
                {"accessors", accessors},
                {"bufferViews", views},
                {"buffers", {{{"uri", uri}, {"byteLength", colours ? 72 : 36}}}}};
    }

    std::string Write(const json& model) {
        std::ofstream(In("m.gltf")) << model.dump();
        return In("m.gltf");
    }
};

TEST_F(MeshAssetTest, ReadsNamedNodesInTheGamesFrame) {
    WriteBuffer("tri.bin", false);
    auto asset = MeshAsset::Load(Write(Model()), "m.gltf");
    EXPECT_EQ(asset->generator, "a test");
    // A child is not a root, so only "Arm" is listed.
    ASSERT_EQ(asset->roots, std::vector<int>{0});
    const MeshAsset::Node* arm = asset->Find("Arm");
    const MeshAsset::Node* hand = asset->Find("Hand");
    ASSERT_TRUE(arm && hand);
    EXPECT_EQ(asset->Find("Leg"), nullptr);
    EXPECT_EQ(hand->parent, 0);
    EXPECT_EQ(arm->children, std::vector<int>{1});
    // glTF's +X is the model's left, the game's +X its right.
    EXPECT_EQ(arm->translation, glm::vec3(-1, 2, 3));

    ASSERT_EQ(arm->parts.size(), 1u);
    const MeshAsset::Part& part = arm->parts[0];
    EXPECT_EQ(part.material, "shirt");
    EXPECT_FLOAT_EQ(part.color.g, 0.25f);
    const PrimitiveMesh& m = *part.mesh;
    ASSERT_EQ(m.indices.size(), 3u);
    EXPECT_TRUE(m.colors.empty());
    // The vertices' x from 0 to 1 is mirrored to -1 to 0. The node's own translation is not part
    // of these bounds.
    EXPECT_EQ(arm->boundsMin, glm::vec3(-1, 0, 0));
    EXPECT_EQ(arm->boundsMax, glm::vec3(0, 1, 0));
    // The triangle faces -Z in glTF (counter-clockwise seen from there); mirrored it still faces -Z, and
    // its winding seen from -Z is counter-clockwise in the game's sense too.
    const glm::vec3 a = m.vertices[m.indices[0]].position, b = m.vertices[m.indices[1]].position,
                    c = m.vertices[m.indices[2]].position;
    // Mirroring x alone would give (-1, 0, 0) × (0, 1, 0) = (0, 0, -1). A positive z shows that
    // the loader has turned the order of the indices round as well.
    const glm::vec3 facing = glm::cross(b - a, c - a);
    EXPECT_GT(facing.z, 0.0f);
    // The file holds no normals, so the ones compared here were worked out by the loader from the
    // triangle.
    for (uint16_t i : m.indices)
        EXPECT_NEAR(glm::dot(m.vertices[i].normal, glm::normalize(facing)), 1.0f, 1e-5f);
    EXPECT_FALSE(hand->HasBounds());

    glm::vec3 lo, hi;
    // "Hand" has no mesh and adds nothing, so the bounds begin where those of "Arm" alone do.
    asset->Bounds(*arm, lo, hi);
    EXPECT_EQ(lo, arm->boundsMin);
}

TEST_F(MeshAssetTest, KeepsVertexColours) {
    WriteBuffer("tri.bin", true);
    auto asset = MeshAsset::Load(Write(Model("tri.bin", true)), "m.gltf");
    const PrimitiveMesh& m = *asset->Find("Arm")->parts[0].mesh;
    ASSERT_EQ(m.colors.size(), m.vertices.size());
    // Each vertex keeps its own colour whatever order the triangle is written in.
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const glm::vec3 p = m.vertices[i].position;
        // Positions identify the vertices after mirroring: the second, green, is now at x = -1,
        // the third, blue, at y = 1, and the red one remains at the origin.
        const glm::vec3 expected = p.y > 0.5f    ? glm::vec3(0, 0, 1)
                                   : p.x < -0.5f ? glm::vec3(0, 1, 0)
                                                 : glm::vec3(1, 0, 0);
        EXPECT_EQ(m.colors[i], expected) << i;
    }
}

TEST_F(MeshAssetTest, AFaultyModelIsOneLineNamingTheFile) {
    struct Case {
        const char* name;
        // Takes the fixture, so that a case can write further files before it returns its model.
        std::function<json(MeshAssetTest&)> model;  // null: no file at all
        const char* says;
    };
    const Case cases[] = {
        {"missing", nullptr, "the file is missing"},
        {"not glTF", [](MeshAssetTest&) { return json("just a string"); }, "not a readable glTF file"},
        {"buffer outside its folder",
         [](MeshAssetTest& t) {
             // The path resolves to a file beside the models folder that really exists, so the
             // refusal is about its place and not about a missing file.
             t.WriteBuffer("../outside.bin", false);
             return t.Model("../outside.bin");
         },
         "outside the model's folder"},
        {"index beyond the vertices",
         [](MeshAssetTest& t) {
             json m = t.Model();
             m["meshes"][0]["primitives"][0]["indices"] = 1;
             m["accessors"].push_back(
                 {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}});
             // Bytes 12 to 17 are 00 00 80 3F 00 00, which read as 16-bit numbers give 0, 16256
             // and 0.
             m["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 12}, {"byteLength", 6}});
             return m;  // the bytes of the float 1.0 read as indices: far past vertex 2
         },
         "index beyond its vertices"},
        {"a node placed beyond any float",
         [](MeshAssetTest& t) {
             json m = t.Model();
             // A valid JSON number and a valid double, but far beyond the largest float, about
             // 3.4e38.
             m["nodes"][1]["translation"] = {1e300, 0, 0};
             return m;
         },
         "node \"Hand\" has a transform out of range"},
        {"a node with two parents",
         [](MeshAssetTest& t) {
             json m = t.Model();
             // Becomes node 2 and claims node 1, which "Arm" already has as its child.
             m["nodes"].push_back({{"name", "Other"}, {"children", {1}}});
             return m;
         },
         "two parents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir fresh;
        // From here the fixture's helpers write to a folder of this case alone, so no model is
        // left over from the case before, which matters most for the missing file.
        std::swap(dir.path, fresh.path);
        // A good buffer is there for each case, so that the intended fault is the one reported.
        WriteBuffer("tri.bin", false);
        const std::string file = In("m.gltf");
        if (c.model) Write(c.model(*this));
        try {
            // The second argument is the name the message has to begin with; it differs from the
            // path that is opened.
            MeshAsset::Load(file, "models/m.gltf");
            ADD_FAILURE() << "loaded";
        } catch (const MeshAssetError& e) {
            const std::string what = e.what();
            // rfind with position 0 can match only at the start, so this asks whether the message
            // begins with the file's name.
            EXPECT_EQ(what.rfind("models/m.gltf: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
        // Gives the fixture its own folder back and leaves the used one to `fresh`, which ends
        // with this round.
        std::swap(dir.path, fresh.path);
    }
}

}  // namespace
