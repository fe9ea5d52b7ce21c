#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace modelgen {

// Triangles of one material, faceted: every triangle has its own three vertices and its face's normal.
// Built in the game's frame (left-handed, +Y up, the model facing +Z); the writer turns it into glTF's.
struct Part {
    std::string material;
    glm::vec4 color{1.0f};
    std::vector<glm::vec3> positions, normals;
    // A shade per vertex, multiplied into the material's colour (darker edges, plank and brick bands);
    // written only when some vertex is not 1.
    std::vector<float> shades;
    // The shade the next triangles take.
    float tone = 1.0f;

    // Counter-clockwise seen from outside in the game's frame: the cross of (b - a) and (c - a) points out.
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);
};

// One cross-section of a loft: an ellipse of half-widths rx, rz at height y, centred at (cx, cz).
struct Ring {
    float y, rx, rz, cx = 0, cz = 0;
};

// A closed tube through the rings (bottom to top) with `sides` flat faces round it, capped at both ends
// unless told otherwise. `turn` places it (for lofts along another axis).
void Loft(Part& p, const std::vector<Ring>& rings, int sides, bool capBottom = true, bool capTop = true,
          const glm::mat4& place = glm::mat4(1.0f));
// A box between two corners, then placed.
void Box(Part& p, glm::vec3 min, glm::vec3 max, const glm::mat4& place = glm::mat4(1.0f));
// Only some faces of a box (a sill seen from above and in front, a band round a wall), as kFaces bits.
enum Faces : unsigned {
    kPosX = 1,
    kNegX = 2,
    kPosY = 4,
    kNegY = 8,
    kPosZ = 16,
    kNegZ = 32,
    kSides = 1 | 2 | 16 | 32
};
void BoxFaces(Part& p, glm::vec3 min, glm::vec3 max, unsigned faces,
              const glm::mat4& place = glm::mat4(1.0f));

// A flat grid of quads from `origin` along `u` (nu cells) and `v` (nv cells); it faces cross(u, v). Enough
// vertices over a wall or a roof for the game's colour variation to show.
void Panel(Part& p, glm::vec3 origin, glm::vec3 u, glm::vec3 v, int nu, int nv,
           const glm::mat4& place = glm::mat4(1.0f));
// A box whose faces are grids of cells about `cell` metres across; the bottom is left out when `bottom` is
// false (it stands on the ground).
void GridBox(Part& p, glm::vec3 min, glm::vec3 max, float cell, bool bottom = true,
             const glm::mat4& place = glm::mat4(1.0f));
// A faceted ball: an icosahedron split `detail` times, its corners pulled in by up to `dent` of the radius
// (never pushed out, so it stays inside the ellipsoid of `radii`), the same for the same `seed`.
void Lump(Part& p, glm::vec3 centre, glm::vec3 radii, int detail, float dent, uint32_t seed,
          const glm::mat4& place = glm::mat4(1.0f));
// A number in [0, 1) from a seed and an index, the same on every build (no library distribution).
float Hash01(uint32_t seed, uint32_t i);
// Multiplies the shade of the part's vertices from `first` on by what `f` says for each position.
template <class F>
void ShadeFrom(Part& p, size_t first, F f) {
    for (size_t i = first; i < p.positions.size(); ++i) p.shades[i] *= f(p.positions[i], p.normals[i]);
}

// A wall face from `o` along `u` (across) and `v` (up), in cells of about `cell` x `row` metres, each cell
// taking the shade `tone(column, row)` gives it. It faces cross(u, v).
template <class F>
void Courses(Part& p, glm::vec3 o, glm::vec3 u, glm::vec3 v, float cell, float row, F tone) {
    const int nu = std::max(1, static_cast<int>(std::lround(glm::length(u) / cell)));
    const int nv = std::max(1, static_cast<int>(std::lround(glm::length(v) / row)));
    const glm::vec3 du = u / static_cast<float>(nu), dv = v / static_cast<float>(nv);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            p.tone = tone(i, j);
            Panel(p, o + du * static_cast<float>(i) + dv * static_cast<float>(j), du, dv, 1, 1);
        }
    p.tone = 1.0f;
}

inline float Flat(int, int) {
    return 1.0f;
}

struct Node {
    std::string name;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    std::vector<Part> parts;
    std::vector<Node> children;

    Part& Add(const std::string& material, glm::vec4 color);
    Node& Child(const std::string& name, glm::vec3 at);
};

struct Model {
    std::string file;  // below the content folder, e.g. "models/human.gltf"
    std::vector<Node> roots;
    // A node's parts of one material written as one primitive, and corners that agree written once, with
    // indices: a third fewer vertices for the game to keep and light per placement.
    bool compact = false;
};

glm::vec4 Rgb(uint32_t hex);

// A prop's model, written to models/props/<kit>.gltf: the node drawn near and its coarser one for far away.
inline Node KitNode(const std::string& name) {
    Node n;
    n.name = name;
    return n;
}
inline Model KitModel(const std::string& kit, Node full, Node far) {
    Model m;
    m.file = "models/props/" + kit + ".gltf";
    m.roots.push_back(std::move(full));
    m.roots.push_back(std::move(far));
    m.compact = true;
    return m;
}

// Every model the game ships when nobody has modelled it yet: the figures', the props' and the
// buildings'. A prop's model has a node named after its kit and a coarser "<node>.lod1" for far away.
std::vector<Model> FigureModels();
std::vector<Model> PropModels();
std::vector<Model> BuildingModels();
std::vector<Model> LandmarkModels();
std::vector<Model> FixtureModels();

}  // namespace modelgen
