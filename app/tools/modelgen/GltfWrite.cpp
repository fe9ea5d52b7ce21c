/*
 * Turns a built model into glTF text and reads the generator name back out of an existing file.
 * WriteGltf drives one Writer, which walks the node tree and appends meshes, materials, accessors
 * and bytes to a single tinygltf model, its lists linked by index. The vertex and index data go
 * into one shared buffer, so each view's offset is the buffer's length when it is added. X is
 * mirrored at each level, in node transforms, positions, normals and triangle winding, and these
 * must change together.
 */
#include "GltfWrite.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace modelgen {

namespace {

// Positions on a 10 micrometre grid and numbers to four places, so the files come out the same on every
// build that runs the tool and compare byte for byte.
float Snap(float v) {
    return static_cast<float>(std::round(static_cast<double>(v) * 1e5) / 1e5);
}
double Tidy(float v) {
    const double d = std::round(static_cast<double>(v) * 1e4) / 1e4;
    // Rounding or the mirror's negation can leave minus zero, which would be printed with its
    // sign: -0.00003 rounds to -0.0 and is returned as plain 0.0.
    return d == 0.0 ? 0.0 : d;
}

// Holds the state of one output file, so each model needs a new one. Set compact before the first
// AddNode, since meshes are built during that call.
class Writer {
public:
    tinygltf::Model gltf;
    // When set, parts of equal material and colour share a primitive and equal corners are written
    // once behind an index list. When clear, each non-empty part is a primitive of its own with
    // its corners listed in drawing order.
    bool compact = false;

    // Adds the node and then, depth first, its children, and returns its index for the parent or
    // the scene to refer to. Translation, rotation and scale are left out when they equal glTF's
    // defaults.
    int AddNode(const Node& n) {
        tinygltf::Node out;
        out.name = n.name;
        // glTF's +X is the model's left: mirror X (and the turns about Y and Z with it).
        if (n.translation != glm::vec3(0.0f))
            out.translation = {Tidy(-n.translation.x), Tidy(n.translation.y), Tidy(n.translation.z)};
        // glm's constructor takes w first, while glTF stores x, y, z, w. A quarter turn about Y,
        // (0, 0.7071, 0, 0.7071), is written as (0, -0.7071, 0, 0.7071).
        if (n.rotation != glm::quat(1, 0, 0, 0))
            out.rotation = {Tidy(n.rotation.x), Tidy(-n.rotation.y), Tidy(-n.rotation.z), Tidy(n.rotation.w)};
        if (n.scale != glm::vec3(1.0f)) out.scale = {Tidy(n.scale.x), Tidy(n.scale.y), Tidy(n.scale.z)};
        if (!n.parts.empty()) out.mesh = AddMesh(n);
        const int index = static_cast<int>(gltf.nodes.size());
        gltf.nodes.push_back(out);
        for (const Node& c : n.children) {
            const int child = AddNode(c);
            // Looked up by index again because the recursive call grows the node list and may move
            // it; a reference held across that call could dangle.
            gltf.nodes[static_cast<size_t>(index)].children.push_back(child);
        }
        return index;
    }

private:
    int AddMesh(const Node& n) {
        tinygltf::Mesh mesh;
        mesh.name = n.name;
        // One primitive per material, in the order they first appear.
        std::vector<Part> merged;
        for (const Part& p : n.parts) {
            if (p.positions.empty()) continue;
            auto same = [&](const Part& m) {
                // Without compact this never matches, so no parts are joined. The colour must
                // match exactly, because one primitive can have only one material.
                return compact && m.material == p.material && m.color == p.color;
            };
            auto it = std::find_if(merged.begin(), merged.end(), same);
            if (it == merged.end()) {
                merged.push_back(p);
                continue;
            }
            it->positions.insert(it->positions.end(), p.positions.begin(), p.positions.end());
            it->normals.insert(it->normals.end(), p.normals.begin(), p.normals.end());
            it->shades.insert(it->shades.end(), p.shades.begin(), p.shades.end());
        }
        for (const Part& p : merged) {
            tinygltf::Primitive prim;
            prim.mode = TINYGLTF_MODE_TRIANGLES;
            prim.material = Material(p);
            std::vector<float> pos, nrm, col;
            std::vector<uint32_t> idx;
            bool shaded = false;
            // Shades that all round to 1 change nothing, so the colour attribute is then dropped.
            // The test uses the rounded value: 0.999999 counts as 1.
            for (float t : p.shades) shaded = shaded || Snap(t) != 1.0f;
            // Corners that agree in position, normal and shade are written once (a flat quad's two
            // triangles share two of them).
            std::map<std::array<float, 7>, uint32_t> corners;
            glm::vec3 lo(1e30f), hi(-1e30f);
            // Mirrored, each triangle's winding turns over: write its corners in the other order.
            for (size_t t = 0; t + 2 < p.positions.size(); t += 3)
                for (size_t k : {t, t + 2, t + 1}) {
                    const glm::vec3 v(Snap(-p.positions[k].x), Snap(p.positions[k].y),
                                      Snap(p.positions[k].z));
                    const glm::vec3 nn(Snap(-p.normals[k].x), Snap(p.normals[k].y), Snap(p.normals[k].z));
                    const float shade = shaded ? Snap(std::clamp(p.shades[k], 0.0f, 1.0f)) : 1.0f;
                    const std::array<float, 7> key = {v.x, v.y, v.z, nn.x, nn.y, nn.z, shade};
                    // The index offered is that of the next corner to be written; if the key is
                    // already there, emplace keeps the older one. For triangles A B C and A C D,
                    // the turned order is A C B, A D C, giving indices 0 1 2 0 3 1 and four
                    // corners instead of six.
                    auto [it, fresh] = corners.emplace(key, static_cast<uint32_t>(pos.size() / 3));
                    if (!compact) fresh = true;
                    idx.push_back(fresh ? static_cast<uint32_t>(pos.size() / 3) : it->second);
                    if (!fresh) continue;
                    lo = glm::min(lo, v);
                    hi = glm::max(hi, v);
                    pos.insert(pos.end(), {v.x, v.y, v.z});
                    nrm.insert(nrm.end(), {nn.x, nn.y, nn.z});
                    if (shaded) col.insert(col.end(), {shade, shade, shade});
                }
            const size_t count = pos.size() / 3;
            // Indices are 16 bits wide and glTF reserves the value 65535, so the highest one used
            // may be 65534. The limit holds without compact too, where it comes to 21845
            // triangles.
            if (count > 65535) throw std::runtime_error(n.name + ": more than 65535 corners in one material");
            prim.attributes["POSITION"] = Accessor(pos, count, TINYGLTF_TYPE_VEC3, &lo, &hi);
            prim.attributes["NORMAL"] = Accessor(nrm, count, TINYGLTF_TYPE_VEC3, nullptr, nullptr);
            if (shaded)
                prim.attributes["COLOR_0"] = Accessor(col, count, TINYGLTF_TYPE_VEC3, nullptr, nullptr);
            if (compact) prim.indices = Indices(idx);
            mesh.primitives.push_back(prim);
        }
        gltf.meshes.push_back(mesh);
        return static_cast<int>(gltf.meshes.size() - 1);
    }

    // Appends the indices as 16-bit values, low byte first: 300 becomes the bytes 44 and 1. The
    // caller's corner limit guarantees that they fit. The view's length leaves out the padding
    // added behind it.
    int Indices(const std::vector<uint32_t>& idx) {
        std::vector<unsigned char>& bytes = Bytes();
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bytes.size();
        view.byteLength = idx.size() * sizeof(uint16_t);
        view.target = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;
        for (uint32_t i : idx) {
            bytes.push_back(static_cast<unsigned char>(i & 0xff));
            bytes.push_back(static_cast<unsigned char>(i >> 8));
        }
        // The float data after it stays aligned to four bytes.
        while (bytes.size() % 4) bytes.push_back(0);
        gltf.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(gltf.bufferViews.size() - 1);
        a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        a.count = idx.size();
        a.type = TINYGLTF_TYPE_SCALAR;
        gltf.accessors.push_back(a);
        return static_cast<int>(gltf.accessors.size() - 1);
    }

    // The one buffer is made on first use. No second one is added, so the returned reference stays
    // valid while views and accessors are appended.
    std::vector<unsigned char>& Bytes() {
        if (gltf.buffers.empty()) gltf.buffers.emplace_back();
        return gltf.buffers[0].data;
    }

    int Material(const Part& p) {
        // The key has the colour as well as the name, so one name in two colours gives two
        // materials.
        const auto key =
            std::make_pair(p.material, std::vector<float>{p.color.r, p.color.g, p.color.b, p.color.a});
        if (auto it = materials_.find(key); it != materials_.end()) return it->second;
        tinygltf::Material m;
        m.name = p.material;
        m.pbrMetallicRoughness.baseColorFactor = {Tidy(p.color.r), Tidy(p.color.g), Tidy(p.color.b),
                                                  Tidy(p.color.a)};
        m.pbrMetallicRoughness.metallicFactor = 0.0;
        m.pbrMetallicRoughness.roughnessFactor = 0.9;
        gltf.materials.push_back(m);
        const int index = static_cast<int>(gltf.materials.size() - 1);
        materials_[key] = index;
        return index;
    }

    // Appends the floats as a view of their own and describes them with an accessor. The count is
    // in elements, not floats: 12 floats of VEC3 are 4. Bounds are passed for positions, where
    // glTF requires them.
    int Accessor(const std::vector<float>& data, size_t count, int type, const glm::vec3* lo,
                 const glm::vec3* hi) {
        std::vector<unsigned char>& bytes = Bytes();
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bytes.size();
        view.byteLength = data.size() * sizeof(float);
        view.target = TINYGLTF_TARGET_ARRAY_BUFFER;
        const size_t at = bytes.size();
        bytes.resize(at + view.byteLength);
        std::memcpy(bytes.data() + at, data.data(), view.byteLength);
        gltf.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(gltf.bufferViews.size() - 1);
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.count = count;
        a.type = type;
        if (lo && hi) {
            a.minValues = {lo->x, lo->y, lo->z};
            a.maxValues = {hi->x, hi->y, hi->z};
        }
        gltf.accessors.push_back(a);
        return static_cast<int>(gltf.accessors.size() - 1);
    }

    // Kept for the whole model, so meshes of different nodes share a material.
    std::map<std::pair<std::string, std::vector<float>>, int> materials_;
};

}  // namespace

void WriteGltf(const Model& model, const std::filesystem::path& file) {
    Writer w;
    w.compact = model.compact;
    w.gltf.asset.version = "2.0";
    w.gltf.asset.generator = kGenerator;
    tinygltf::Scene scene;
    scene.name = model.file;
    for (const Node& n : model.roots) scene.nodes.push_back(w.AddNode(n));
    w.gltf.scenes.push_back(scene);
    w.gltf.defaultScene = 0;
    std::filesystem::create_directories(file.parent_path());
    tinygltf::TinyGLTF out;
    std::ostringstream text;
    // The flags ask for indented text and no binary container. The text is complete in memory
    // before the file is opened, so a failure here leaves an existing file as it was.
    if (!out.WriteGltfSceneToStream(&w.gltf, text, true, false))
        throw std::runtime_error(file.string() + ": tinygltf could not write the model");
    std::string s = text.str();
    if (s.empty() || s.back() != '\n') s += '\n';
    // Binary mode keeps line ends the same on every platform; text mode on Windows would expand
    // them.
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << s;
    if (!f) throw std::runtime_error(file.string() + ": cannot write the file");
}

std::string GeneratorOf(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    if (!f) return "";
    std::stringstream ss;
    ss << f.rdbuf();
    std::string s = ss.str();
    // A .glb holds its JSON in the first chunk, after a 12-byte header and the chunk's 8-byte one.
    if (s.size() >= 20 && s.compare(0, 4, "glTF") == 0) {
        uint32_t length = 0;
        std::memcpy(&length, s.data() + 12, 4);
        // The chunk's stated length is cut to the bytes that are there, so a shortened file gives
        // partial JSON, not a read past the end.
        s = s.substr(20, std::min<size_t>(length, s.size() - 20));
    }
    // With exceptions turned off, bad JSON gives a discarded value, which fails the object test
    // below and returns an empty string.
    const nlohmann::json j = nlohmann::json::parse(s, nullptr, false);
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_object()) return "";
    const nlohmann::json& g = j["asset"].value("generator", nlohmann::json());
    return g.is_string() ? g.get<std::string>() : "";
}

}  // namespace modelgen
