// A glTF model read from whatever bytes lie in the file: the first byte picks a .gltf (even) or a .glb
// (odd) name, the rest is the file. It loads or fails with its one-line MeshAssetError; what loads has
// every index within its vertices, finite numbers and a node tree without loops.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "platform/video/MeshAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        ls::fuzz::QuietLog();
        std::filesystem::path d = ls::fuzz::ScratchDir() / "model";
        std::filesystem::create_directories(d);
        return d;
    }();
    if (size == 0) return 0;
    ls::fuzz::ClearDir(dir);
    const std::filesystem::path file = dir / (data[0] % 2 ? "m.glb" : "m.gltf");
    ls::fuzz::WriteFile(file, data + 1, size - 1);
    std::shared_ptr<const ls::MeshAsset> asset;
    try {
        asset = ls::MeshAsset::Load(file, "models/m.gltf");
    } catch (const ls::MeshAssetError& e) {
        const std::string what = e.what();
        if (what.rfind("models/m.gltf: ", 0) != 0 || what.find('\n') != std::string::npos)
            ls::fuzz::Violated("a fault that is not one line naming the file: " + what);
        return 0;
    }
    const size_t n = asset->nodes.size();
    for (const ls::MeshAsset::Node& node : asset->nodes) {
        if (node.parent >= static_cast<int>(n)) ls::fuzz::Violated("a parent beyond the nodes");
        for (int c : node.children)
            if (c < 0 || static_cast<size_t>(c) >= n) ls::fuzz::Violated("a child beyond the nodes");
        for (const ls::MeshAsset::Part& part : node.parts) {
            const ls::PrimitiveMesh& m = *part.mesh;
            for (uint16_t i : m.indices)
                if (i >= m.vertices.size()) ls::fuzz::Violated("an index beyond the vertices");
            for (const ls::PrimitiveMesh::Vertex& v : m.vertices)
                if (!std::isfinite(v.position.x + v.position.y + v.position.z) ||
                    !std::isfinite(v.normal.x + v.normal.y + v.normal.z))
                    ls::fuzz::Violated("a number that is not finite");
            if (!m.colors.empty() && m.colors.size() != m.vertices.size())
                ls::fuzz::Violated("colours that do not match the vertices");
        }
        glm::vec3 lo, hi;
        asset->Bounds(node, lo, hi);
    }
    for (int r : asset->roots)
        if (r < 0 || static_cast<size_t>(r) >= n) ls::fuzz::Violated("a root beyond the nodes");
    return 0;
}
