/*
 * Loads a glTF file into a tree of nodes with engine-ready meshes, and measures that tree. Load
 * has tinygltf parse the file through the folder-bound callbacks, then walks the nodes: Reader
 * turns accessors into plain arrays, ReadPrimitive builds meshes from them, and both geometry and
 * node transforms pass through Mirror, which must stay in step or parts would sit on the wrong
 * side of their parents. Faults found on the way are thrown as MeshAssetError with the display
 * name in front. Bounds and Reach recurse over the finished tree and rely on Load having refused
 * loops.
 */
#include "platform/video/MeshAsset.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <system_error>

namespace ls {

namespace {

// glTF is right-handed with the model facing +Z, so its +X is the model's left; the engine is left-handed
// with +X to the right. Mirroring X turns one into the other (and turns each triangle's winding over).
glm::vec3 Mirror(const glm::vec3& v) {
    return {-v.x, v.y, v.z};
}
// Mirroring X keeps a turn about X and reverses those about Y and Z. The constructor takes w
// first.
glm::quat Mirror(const glm::quat& q) {
    return {q.w, q.x, -q.y, -q.z};
}

// Buffers are read only from inside the model's folder; a path is never expanded by a shell.
struct Sandbox {
    // Has to be canonical already, because Inside compares it piece by piece with a canonical
    // path.
    std::filesystem::path folder;
    bool Inside(const std::string& file) const {
        std::error_code ec;
        // Resolves ".." and links before the comparison, so neither can lead out of the folder
        // unnoticed.
        const std::filesystem::path p = std::filesystem::weakly_canonical(file, ec);
        if (ec) return false;
        // Whole path components are compared, not characters: for the folder "models/car",
        // "models/car/a.bin" is inside and "models/cart/a.bin" is not.
        auto [end, _] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
        return end == folder.end();
    }
};

// Existence alone is answered anywhere, so a buffer outside the folder is refused by name when read.
bool SandboxExists(const std::string& file, void*) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}
std::string SandboxExpand(const std::string& file, void*) {
    return file;
}
bool SandboxRead(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
    // The user pointer is the Sandbox that Load registered with the callbacks.
    if (!static_cast<Sandbox*>(user)->Inside(file)) {
        if (err) *err += "buffer \"" + file + "\" lies outside the model's folder";
        return false;
    }
    return tinygltf::ReadWholeFile(out, err, file, nullptr);
}
bool SandboxWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed";
    return false;
}
// Images are not drawn; they are not even decoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // Reporting success lets a model with textures load as usual.
    return true;
}

// A direction of any length made a unit one; a zero or unusable one points up.
glm::vec3 UnitOrUp(glm::vec3 n) {
    // Dividing by the largest component first keeps the squares in normalize within a float's
    // range; the square of 1e-30, for one, would vanish to zero.
    const float m = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
    // Written as a negation so that a NaN maximum is caught together with zero.
    if (!(m > 0.0f) || !std::isfinite(m)) return {0, 1, 0};
    return glm::normalize(n / m);
}

// Anything further out is an authoring slip, and keeps every sum the game makes from it well inside a float.
constexpr float kReach = 100000.0f;

// Puts a loader message on one line for the exception text; final line breaks become spaces first
// and are then trimmed.
std::string OneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class Reader {
public:
    // Only references are kept, so the model and the name must outlive the Reader.
    Reader(const tinygltf::Model& m, const std::string& display) : m_(m), display_(display) {}

    [[noreturn]] void Fail(const std::string& what) const { throw MeshAssetError(display_ + ": " + what); }

    // Every element of an accessor as up to four floats; integer components are scaled to 0..1 when the
    // accessor is normalised.
    std::vector<glm::vec4> Floats(int index, const char* what) const {
        const tinygltf::Accessor& a = At(m_.accessors, index, what);
        // Both lookups give -1 for an unknown type, which Data rejects before the values are used.
        const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        const unsigned char* data = Data(a, comps, size, what);
        const size_t stride = Stride(a);
        // Components the accessor lacks keep these defaults, so a three-part value gets w = 1.
        // Those past the fourth are not read.
        std::vector<glm::vec4> out(a.count, glm::vec4(0, 0, 0, 1));
        for (size_t i = 0; i < a.count; ++i)
            for (int c = 0; c < std::min(comps, 4); ++c)
                out[i][c] = Component(data + i * stride + static_cast<size_t>(c * size), a);
        return out;
    }

    std::vector<uint32_t> Indices(int index) const {
        const tinygltf::Accessor& a = At(m_.accessors, index, "indices");
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        // A float has four bytes too, so the size test alone would let it through.
        if (a.type != TINYGLTF_TYPE_SCALAR || (size != 1 && size != 2 && size != 4) ||
            a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
            Fail("indices must be unsigned integers");
        const unsigned char* data = Data(a, 1, size, "indices");
        const size_t stride = Stride(a);
        std::vector<uint32_t> out(a.count);
        for (size_t i = 0; i < a.count; ++i) {
            const unsigned char* p = data + i * stride;
            // The bytes are joined in glTF's little-endian order, whatever the machine's own order
            // or the data's alignment: 1 then 2 gives 513. The top byte is made unsigned before
            // its shift, as shifting it as an int could reach the sign bit.
            if (size == 1)
                out[i] = *p;
            else if (size == 2)
                out[i] = static_cast<uint32_t>(p[0] | (p[1] << 8));
            else
                out[i] = static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
                         (static_cast<uint32_t>(p[3]) << 24);
        }
        return out;
    }

    // Throws instead of returning null, so callers can use the reference at once. An index of -1,
    // which tinygltf uses for an absent entry, fails as well.
    template <class T>
    const T& At(const std::vector<T>& list, int index, const char* what) const {
        if (index < 0 || static_cast<size_t>(index) >= list.size())
            Fail(std::string(what) + " refers to a missing entry " + std::to_string(index));
        return list[static_cast<size_t>(index)];
    }

private:
    // Call only after Data has accepted the accessor: the view index is not checked here, and a
    // negative stride would turn into a huge size.
    size_t Stride(const tinygltf::Accessor& a) const {
        return static_cast<size_t>(a.ByteStride(m_.bufferViews[static_cast<size_t>(a.bufferView)]));
    }
    // Checks what the reading loops depend on, then returns the address of the first element. The
    // loops themselves do no bounds checks.
    const unsigned char* Data(const tinygltf::Accessor& a, int comps, int size, const char* what) const {
        if (comps <= 0 || size <= 0) Fail(std::string(what) + " has an unknown component type");
        if (a.sparse.isSparse) Fail(std::string(what) + " is sparse, which is not supported");
        const tinygltf::BufferView& v = At(m_.bufferViews, a.bufferView, what);
        const tinygltf::Buffer& b = At(m_.buffers, v.buffer, what);
        const int stride = a.ByteStride(v);
        if (stride <= 0) Fail(std::string(what) + " has a bad stride");
        const size_t start = v.byteOffset + a.byteOffset;
        // The last element needs only its own bytes, not a full stride: three elements of 12 bytes
        // at stride 16 need 2 * 16 + 12 = 44.
        const size_t need =
            a.count == 0 ? 0
                         : (a.count - 1) * static_cast<size_t>(stride) + static_cast<size_t>(comps * size);
        // The first test keeps the accessor within its view, the second keeps the view within the
        // buffer.
        if (start + need > v.byteOffset + v.byteLength || v.byteOffset + v.byteLength > b.data.size())
            Fail(std::string(what) + " reaches past the end of its buffer");
        return b.data.data() + start;
    }
    static float Component(const unsigned char* p, const tinygltf::Accessor& a) {
        auto u16 = [p] { return static_cast<uint16_t>(p[0] | (p[1] << 8)); };
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied rather than cast, since the pointer need not be aligned for a float. NaN
                // and infinity become 0, so neither gets into a mesh from the file.
                std::memcpy(&f, p, 4);
                return std::isfinite(f) ? f : 0.0f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return a.normalized ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return a.normalized ? static_cast<float>(u16()) / 65535.0f : static_cast<float>(u16());
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                return std::max(static_cast<float>(static_cast<int8_t>(*p)) / (a.normalized ? 127.0f : 1.0f),
                                -1.0f);
            case TINYGLTF_COMPONENT_TYPE_SHORT:
                return std::max(
                    static_cast<float>(static_cast<int16_t>(u16())) / (a.normalized ? 32767.0f : 1.0f),
                    -1.0f);
            default:
                return 0.0f;
        }
    }

    const tinygltf::Model& m_;
    const std::string& display_;
};

// A number of a node's transform as a float; one a float cannot hold is a fault, not a cast.
float Narrow(const Reader& r, double v, const std::string& node) {
    if (!std::isfinite(v) || std::fabs(v) > kReach)
        r.Fail("node \"" + node + "\" has a transform out of range");
    return static_cast<float>(v);
}

// Turns one triangle primitive into a mesh in engine space. The checks on lengths and indices come
// first because the building loops further down use p, n, c and idx without testing them.
MeshAsset::Part ReadPrimitive(const Reader& r, const tinygltf::Model& model, const tinygltf::Primitive& prim,
                              const std::string& where) {
    MeshAsset::Part part;
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) r.Fail(where + " has no POSITION");
    const std::vector<glm::vec4> p = r.Floats(pos->second, "POSITION");
    std::vector<glm::vec4> n, c;
    if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end())
        n = r.Floats(it->second, "NORMAL");
    if (auto it = prim.attributes.find("COLOR_0"); it != prim.attributes.end())
        c = r.Floats(it->second, "COLOR_0");
    // One index reads position, normal and colour together, so the arrays that are present must
    // match in length. An empty one counts as absent.
    if ((!n.empty() && n.size() != p.size()) || (!c.empty() && c.size() != p.size()))
        r.Fail(where + " has attributes of different lengths");
    std::vector<uint32_t> idx;
    if (prim.indices >= 0) {
        idx = r.Indices(prim.indices);
    } else {
        // Without indices the vertices are taken in file order, three to a triangle.
        idx.resize(p.size());
        for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint32_t>(i);
    }
    for (uint32_t i : idx)
        if (i >= p.size()) r.Fail(where + " has an index beyond its vertices");
    for (const glm::vec4& v : p)
        if (std::fabs(v.x) > kReach || std::fabs(v.y) > kReach || std::fabs(v.z) > kReach)
            r.Fail(where + " has a vertex more than 100 km from its node");
    // Drops an unfinished last triangle: 8 indices become 6.
    idx.resize(idx.size() - idx.size() % 3);

    auto mesh = std::make_shared<PrimitiveMesh>();
    if (prim.material >= 0) {
        const tinygltf::Material& mat = r.At(model.materials, prim.material, "material");
        part.material = mat.name;
        const std::vector<double>& f = mat.pbrMetallicRoughness.baseColorFactor;
        // A factor that is not a finite number becomes 1, since clamp would pass a NaN through.
        auto unit = [](double v) {
            return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 1.0f;
        };
        if (f.size() == 4) part.color = Color(unit(f[0]), unit(f[1]), unit(f[2]), unit(f[3]));
        // A single-sided material marks the mesh as closed. Without a material the mesh keeps its
        // default.
        mesh->closed = !mat.doubleSided;
    }
    const bool flat = n.empty();  // no normals in the file: faceted, one normal per triangle
    // A faceted mesh shares no vertices, as each corner carries its triangle's normal: a cube of
    // 12 triangles needs 36. The count is limited because indices are stored in 16 bits.
    const size_t count = flat ? idx.size() : p.size();
    if (count > 65535) r.Fail(where + " has more than 65535 vertices");
    auto colour = [&](size_t i) { return glm::vec3(c[i]); };
    if (flat) {
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec3 a = Mirror(p[idx[t]]), b = Mirror(p[idx[t + 1]]), d = Mirror(p[idx[t + 2]]);
            // Mirroring reverses a cross product, so the edges are taken in swapped order to keep
            // the normal on the outside. For file corners (0,0,0), (1,0,0), (0,1,0) the result is
            // (0,0,1), as in the file. A triangle without area gets the upward normal.
            const glm::vec3 nrm = UnitOrUp(glm::cross(d - a, b - a));  // the winding is turned over below
            // Swapping the last two corners restores the facing that the mirroring turned over.
            for (uint32_t k : {idx[t], idx[t + 2], idx[t + 1]}) {
                // The size before the push is the index the next vertex will get, so this line has
                // to come first.
                mesh->indices.push_back(static_cast<uint16_t>(mesh->vertices.size()));
                mesh->vertices.push_back({Mirror(glm::vec3(p[k])), nrm});
                if (!c.empty()) mesh->colors.push_back(colour(k));
            }
        }
    } else {
        // With normals given, vertices keep their file order, so the file's indices stay valid and
        // only each triangle's corner order changes.
        for (size_t i = 0; i < p.size(); ++i) {
            const glm::vec3 nrm = UnitOrUp(Mirror(glm::vec3(n[i])));
            mesh->vertices.push_back({Mirror(glm::vec3(p[i])), nrm});
            if (!c.empty()) mesh->colors.push_back(colour(i));
        }
        for (size_t t = 0; t + 2 < idx.size(); t += 3)
            for (uint32_t k : {idx[t], idx[t + 2], idx[t + 1]})
                mesh->indices.push_back(static_cast<uint16_t>(k));
    }
    // Has to wait until the vertex list is complete.
    mesh->MeasureBounds();
    part.mesh = std::move(mesh);
    return part;
}

}  // namespace

// Where several nodes share a name, the first in file order wins; null means there is none. The
// pointer leads into nodes, so it must not outlive the asset.
const MeshAsset::Node* MeshAsset::Find(std::string_view name) const {
    for (const Node& n : nodes)
        if (n.name == name) return &n;
    return nullptr;
}

glm::mat4 MeshAsset::Local(const Node& n) {
    // Applied from right to left: scale, then rotation, then translation.
    return glm::translate(glm::mat4(1), n.translation) * glm::mat4_cast(n.rotation) *
           glm::scale(glm::mat4(1), n.scale);
}

// Gives the box around a node and its descendants in the node's own space, leaving out the node's
// own transform. If there is no geometry, min comes out above max, and callers have to test for
// that.
void MeshAsset::Bounds(const Node& node, glm::vec3& min, glm::vec3& max) const {
    min = node.boundsMin;
    max = node.boundsMax;
    for (int c : node.children) {
        const Node& child = nodes[static_cast<size_t>(c)];
        glm::vec3 cmin, cmax;
        Bounds(child, cmin, cmax);
        // A branch without geometry is left out; transforming its inverted box would add points
        // that belong to nothing.
        if (cmin.x > cmax.x) continue;
        const glm::mat4 m = Local(child);
        // A rotated box can have its extremes at any corner, so all eight are transformed. The
        // bits of k pick the side on each axis: k = 5 takes max x, min y and max z. The result
        // encloses the child's box and can be larger than its geometry.
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 corner((k & 1) ? cmax.x : cmin.x, (k & 2) ? cmax.y : cmin.y,
                                   (k & 4) ? cmax.z : cmin.z);
            const glm::vec3 p(m * glm::vec4(corner, 1));
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
    }
}

// Gives the distance from the parent's origin to the farthest corner of the node's box, with the
// node's own transform applied. As corners are measured and not vertices, it can be more than the
// geometry reaches. Without geometry it is 0.
float MeshAsset::Reach(const Node& node) const {
    glm::vec3 lo, hi;
    Bounds(node, lo, hi);
    if (lo.x > hi.x) return 0.0f;
    const glm::mat4 m = Local(node);
    float reach = 0;
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
        reach = std::max(reach, glm::length(glm::vec3(m * glm::vec4(corner, 1))));
    }
    return reach;
}

// Either returns a complete asset or throws; a partly read one never gets out.
std::shared_ptr<const MeshAsset> MeshAsset::Load(const std::filesystem::path& file,
                                                 const std::string& displayName) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw MeshAssetError(displayName + ": the file is missing");
    Sandbox sandbox{std::filesystem::weakly_canonical(file.parent_path(), ec)};
    tinygltf::TinyGLTF loader;
    // The loader keeps the address of the local sandbox, which must therefore stay alive through
    // the load calls below.
    loader.SetFsCallbacks({&SandboxExists, &SandboxExpand, &SandboxRead, &SandboxWrite, &sandbox});
    loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // The extension alone picks the parser, and its case matters.
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                           : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    if (!ok)
        throw MeshAssetError(displayName + ": not a readable glTF file (" +
                             OneLine(err.empty() ? "no reason given" : err) + ")");

    Reader r(model, displayName);
    auto asset = std::make_shared<MeshAsset>();
    asset->file = displayName;
    asset->generator = model.asset.generator;
    // Sized before the loop, because a node sets the parent of children that may come later in the
    // list, and the references held below must not move.
    asset->nodes.resize(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const tinygltf::Node& src = model.nodes[i];
        Node& n = asset->nodes[i];
        n.name = src.name;
        if (src.matrix.size() == 16) {
            glm::mat4 m;
            // glTF lists matrices by column and glm indexes column first: k = 12, the X
            // translation, lands in m[3][0].
            for (int k = 0; k < 16; ++k)
                m[k / 4][k % 4] = Narrow(r, src.matrix[static_cast<size_t>(k)], n.name);
            // A Node has no place for skew or perspective, so both are discarded.
            glm::vec3 skew;
            glm::vec4 persp;
            glm::quat rot;
            glm::decompose(m, n.scale, rot, n.translation, skew, persp);
            n.rotation = rot;
        } else {
            auto f = [&](const std::vector<double>& v, size_t k) { return Narrow(r, v[k], n.name); };
            if (src.translation.size() == 3)
                n.translation = {f(src.translation, 0), f(src.translation, 1), f(src.translation, 2)};
            if (src.rotation.size() == 4) {
                // glTF stores x, y, z, w, while this constructor takes w first.
                const glm::quat q(f(src.rotation, 3), f(src.rotation, 0), f(src.rotation, 1),
                                  f(src.rotation, 2));
                // A rotation of almost no length cannot be normalised and becomes no rotation.
                n.rotation = glm::dot(q, q) > 1e-12f ? glm::normalize(q) : glm::quat(1, 0, 0, 0);
            }
            if (src.scale.size() == 3) n.scale = {f(src.scale, 0), f(src.scale, 1), f(src.scale, 2)};
        }
        // A matrix may take apart into anything.
        for (float v : {n.translation.x, n.translation.y, n.translation.z, n.scale.x, n.scale.y, n.scale.z,
                        n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w})
            if (!std::isfinite(v) || std::fabs(v) > kReach)
                r.Fail("node \"" + n.name + "\" has a transform out of range");
        // The scale needs no mirroring, since stretching along the axes is the same on both sides.
        n.translation = Mirror(n.translation);
        n.rotation = Mirror(n.rotation);
        for (int c : src.children) {
            // Called only for its check: the index must be valid before it is used on
            // asset->nodes.
            r.At(model.nodes, c, "a node's child");
            Node& child = asset->nodes[static_cast<size_t>(c)];
            // A parent that is already set also catches a child listed twice by one node; the
            // second test catches a node listing itself.
            if (child.parent >= 0 || c == static_cast<int>(i))
                r.Fail("node " + std::to_string(c) + " has two parents");
            child.parent = static_cast<int>(i);
            n.children.push_back(c);
        }
        if (src.mesh >= 0) {
            const tinygltf::Mesh& mesh = r.At(model.meshes, src.mesh, "a node's mesh");
            for (size_t p = 0; p < mesh.primitives.size(); ++p) {
                const tinygltf::Primitive& prim = mesh.primitives[p];
                // A mode of -1 means none was given, which counts as triangles. Points, lines,
                // strips and fans are skipped.
                if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
                n.parts.push_back(
                    ReadPrimitive(r, model, prim, "node \"" + n.name + "\" primitive " + std::to_string(p)));
                // These positions are already mirrored, so the box is in the same space as the
                // node's transform.
                for (const PrimitiveMesh::Vertex& v : n.parts.back().mesh->vertices) {
                    n.boundsMin = glm::min(n.boundsMin, v.position);
                    n.boundsMax = glm::max(n.boundsMax, v.position);
                }
            }
        }
    }
    // A node that is its own ancestor would loop for ever.
    for (size_t i = 0; i < asset->nodes.size(); ++i) {
        // Climbs from each node to its root. A path without repeats cannot have more steps than
        // there are nodes, so passing that number proves a loop.
        int at = asset->nodes[i].parent;
        for (size_t steps = 0; at >= 0; ++steps, at = asset->nodes[static_cast<size_t>(at)].parent)
            if (steps > asset->nodes.size()) r.Fail("the node tree has a loop");
    }
    // A file that names no default scene gets its first one.
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    // The scene's list decides the roots; nodes outside it stay in the asset, where Find still
    // sees them. Without scenes, each node that has no parent becomes a root.
    if (!model.scenes.empty())
        for (int root : r.At(model.scenes, scene, "the default scene").nodes) {
            r.At(model.nodes, root, "the scene");
            asset->roots.push_back(root);
        }
    else
        for (size_t i = 0; i < asset->nodes.size(); ++i)
            if (asset->nodes[i].parent < 0) asset->roots.push_back(static_cast<int>(i));
    return asset;
}

}  // namespace ls
