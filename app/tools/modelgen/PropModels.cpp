// The maps' small props: trees, rocks, crates, drums, tents, fences, sandbags, the boat and the street lamp.
// Each is built in its kit's own space (metres, standing on the origin) and stays inside the kit's pieces,
// which keep the colliders: a shot that visibly hits a prop hits its collider. Materials are the maps'
// material names; the game paints them from the map, so the colours here only show in a model viewer.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "ModelMesh.h"

namespace modelgen {

namespace {

// Filled by calls to Rgb at start-up, so the builders below must not run from another file's
// static initialiser, where these could still be zero.
const glm::vec4 kBark = Rgb(0x5a3d22), kPine = Rgb(0x2f5d2a), kLeaf = Rgb(0x4f8a34), kRock = Rgb(0x807e77),
                kDarkRock = Rgb(0x5c5b56), kWood = Rgb(0x8b5a2b), kPlank = Rgb(0xa0703c),
                kRust = Rgb(0x8a4b2a), kMetal = Rgb(0x6d7378), kCanvas = Rgb(0x7b7a4e),
                kSandbag = Rgb(0xb8a77a), kStone = Rgb(0xa7a398), kLamp = Rgb(0xffe9a0);

// Darker towards the ground and on faces turned down, as light under a canopy or at a foot is.
float Foot(glm::vec3 p, glm::vec3 n, float low, float high) {
    // 0 at `low` and below, 1 at `high` and above; the floor of 0.01 keeps a flat range from
    // dividing by zero.
    const float up = std::clamp((p.y - low) / std::max(high - low, 0.01f), 0.0f, 1.0f);
    // Runs from 0.72 at the bottom to 1 at the top, and a face turned down takes a further 0.8, so
    // the darkest result is about 0.58.
    return (0.72f + 0.28f * up) * (n.y < -0.3f ? 0.8f : 1.0f);
}

// A trunk: a tapering tube from the ground, darker at its foot.
void Trunk(Node& n, float r0, float r1, float top, int sides) {
    Part& p = n.Add("bark", kBark);
    const size_t first = p.positions.size();
    // The foot flares to 1.25 times r0 and is back to r0 at 0.3 m. It stands on the ground, so
    // only the top is capped.
    Loft(p, {{0, r0 * 1.25f, r0 * 1.25f}, {0.3f, r0, r0}, {top, r1, r1}}, sides, false, true);
    // 0.35 lies just above the ring at 0.3, so both lower rings darken while the top one keeps its
    // full shade.
    ShadeFrom(p, first, [](glm::vec3 q, glm::vec3) { return q.y < 0.35f ? 0.8f : 1.0f; });
}

// A pine's bough tier: a cone with a short skirt under it, its rim a little uneven.
void Tier(Part& p, float base, float r, float top, int sides, uint32_t seed) {
    const size_t first = p.positions.size();
    // The first ring sits above the rim, not below it: going from it out and down to the rim makes
    // the underside, which faces down, and the last step climbs to the tip. The bottom cap closes
    // the small inner ring, and the tip needs none.
    std::vector<Ring> rings = {{base + 0.25f * r, 0.35f * r, 0.35f * r}, {base, r, r}, {top, 0, 0}};
    Loft(p, rings, sides, true, false);
    for (size_t i = first; i < p.positions.size(); ++i) {
        glm::vec3& q = p.positions[i];
        // Only rim corners lie at `base`, and each sags by up to 6 cm. The hash index comes from x
        // and z, which do not change here, so every triangle sharing a corner lowers it by the
        // same amount and the rim stays joined.
        if (std::fabs(q.y - base) < 1e-4f)
            q.y -= 0.06f * Hash01(seed, static_cast<uint32_t>(std::lround((q.x + 9) * 97 + (q.z + 9) * 13)));
    }
    // Runs after the sag; the clamp holds the lowered rim at 0.8 rather than letting it go darker,
    // and the tip reaches 1. Undersides take 0.62 on top of that. `top` must be above `base`, as
    // the division is not guarded.
    ShadeFrom(p, first, [&](glm::vec3 q, glm::vec3 nn) {
        return (nn.y < 0 ? 0.62f : 1.0f) *
               (0.8f + 0.2f * std::clamp((q.y - base) / (top - base), 0.0f, 1.0f));
    });
}

Model Pine() {
    Node n = KitNode("Pine");
    Trunk(n, 0.16f, 0.1f, 4.4f, 6);
    Part& b = n.Add("pine", kPine);
    // Each tier starts below the tip of the one under it (4.35 against 5.3, then 5.55 against
    // 6.3), so no gap shows between them. The trunk ends at 4.4, inside this first cone.
    Tier(b, 3.55f, 0.95f, 5.3f, 7, 1);
    Tier(b, 4.35f, 1.18f, 6.3f, 7, 2);
    Tier(b, 5.55f, 0.92f, 7.85f, 7, 3);
    Node far = KitNode("Pine.lod1");
    Loft(far.Add("bark", kBark), {{0, 0.16f, 0.16f}, {3.6f, 0.1f, 0.1f}}, 4, false, true);
    Part& fb = far.Add("pine", kPine);
    // Two tiers of five sides stand in for three of seven, and the upper one ends at the same
    // 7.85, so the tree keeps its height when the models swap.
    Tier(fb, 3.6f, 1.15f, 6.2f, 5, 1);
    Tier(fb, 5.5f, 0.9f, 7.85f, 5, 3);
    return KitModel("pine", std::move(n), std::move(far));
}

// A broadleaf crown as a cluster of lumps, lighter on top, darker underneath.
struct Blob {
    glm::vec3 at, radii;
    int detail;
};
// All the blobs go into one part and are shaded as one crown, so a low blob is darker than a high
// one instead of each having its own light top.
void Crown(Node& n, const std::vector<Blob>& blobs, uint32_t seed) {
    Part& p = n.Add("leaf", kLeaf);
    const size_t first = p.positions.size();
    float low = 1e9f, high = -1e9f;
    for (size_t i = 0; i < blobs.size(); ++i) {
        // Each blob takes the next seed and so its own dents; reordering the list changes the
        // shapes. Seeds 11, 21 and 31 for the three crowns leave room for their blobs without
        // sharing any.
        Lump(p, blobs[i].at, blobs[i].radii, blobs[i].detail, 0.22f, seed + static_cast<uint32_t>(i));
        // Taken from the undented radii, which no corner goes beyond. The oak's near crown runs
        // from 4.0 - 0.85 = 3.15 to 5.3 + 0.95 = 6.25.
        low = std::min(low, blobs[i].at.y - blobs[i].radii.y);
        high = std::max(high, blobs[i].at.y + blobs[i].radii.y);
    }
    ShadeFrom(p, first, [&](glm::vec3 q, glm::vec3 nn) {
        return Foot(q, nn, low, high) *
               (0.9f + 0.1f * Hash01(seed, static_cast<uint32_t>(q.x * 31 + q.z * 7)));
    });
}

// Both models get a trunk of the same radius, taper and height, so only the number of sides, the
// flared foot and the crown change with distance.
Model Broadleaf(const char* kit, const char* node, const std::vector<Blob>& crown,
                const std::vector<Blob>& farCrown, float trunkR, float trunkTop, uint32_t seed) {
    Node n = KitNode(node);
    Trunk(n, trunkR, trunkR * 0.6f, trunkTop, 6);
    Crown(n, crown, seed);
    Node far = KitNode(std::string(node) + ".lod1");
    // No caps: the foot is on the ground and the top must end inside the far crown. For the oak
    // that is 3.6, with the main blob reaching down to about 3.0.
    Loft(far.Add("bark", kBark), {{0, trunkR, trunkR}, {trunkTop, trunkR * 0.6f, trunkR * 0.6f}}, 4, false,
         false);
    Crown(far, farCrown, seed);
    return KitModel(kit, std::move(n), std::move(far));
}

// A blob is its centre, its radii and its detail. The main one is split once for 80 triangles and
// the other four have 20 each, so the crown has 160 near and 40 far.
Model Oak() {
    return Broadleaf(
        "oak", "Oak",
        {{{0, 4.45f, 0}, {1.6f, 1.25f, 1.6f}, 1},
         {{-0.85f, 4.1f, 0.55f}, {0.95f, 0.85f, 0.95f}, 0},
         {{0.75f, 4.0f, -0.8f}, {0.95f, 0.85f, 0.95f}, 0},
         {{0.8f, 5.3f, 0.5f}, {1.05f, 0.95f, 1.05f}, 0},
         {{-0.5f, 5.15f, -0.4f}, {0.9f, 0.75f, 0.9f}, 0}},
        {{{0, 4.4f, 0}, {1.75f, 1.4f, 1.75f}, 0}, {{0.8f, 5.3f, 0.5f}, {1.05f, 0.95f, 1.05f}, 0}}, 0.25f,
        3.6f, 11);
}

// Same build as the oak but with no blob split, which brings the crown to 100 triangles near and
// 20 far.
Model TownTree() {
    return Broadleaf("tree", "Tree",
                     {{{0, 4.45f, 0}, {1.6f, 1.25f, 1.6f}, 0},
                      {{-0.85f, 4.1f, 0.55f}, {0.95f, 0.85f, 0.95f}, 0},
                      {{0.8f, 4.0f, -0.7f}, {0.95f, 0.85f, 0.95f}, 0},
                      {{0.3f, 5.1f, 0.45f}, {0.9f, 0.7f, 0.9f}, 0},
                      {{-0.4f, 5.05f, -0.45f}, {0.85f, 0.7f, 0.85f}, 0}},
                     {{{0, 4.4f, 0}, {1.75f, 1.4f, 1.75f}, 0}}, 0.25f, 3.6f, 21);
}

Model Planter() {
    Node n = KitNode("Planter");
    Part& box = n.Add("stone", kStone);
    // The body stops at 0.52, and the four boxes after it raise a rim to 0.6 round its top. Two
    // run the full width and two fit between them at 0.68, so they do not overlap at the corners.
    GridBox(box, {-0.8f, 0, -0.8f}, {0.8f, 0.52f, 0.8f}, 0.8f, false);
    Box(box, {-0.8f, 0.52f, -0.8f}, {0.8f, 0.6f, -0.68f});
    Box(box, {-0.8f, 0.52f, 0.68f}, {0.8f, 0.6f, 0.8f});
    Box(box, {-0.8f, 0.52f, -0.68f}, {-0.68f, 0.6f, 0.68f});
    Box(box, {0.68f, 0.52f, -0.68f}, {0.8f, 0.6f, 0.68f});
    // Starts from 0 because the part holds nothing but the body and rim. It has to come before the
    // next Add, which may move the part that `box` refers to.
    ShadeFrom(box, 0, [](glm::vec3 q, glm::vec3 nn) { return Foot(q, nn, 0, 0.6f); });
    // Not Trunk, which starts at the ground: this one begins at 0.5, just under the body's top at
    // 0.52, so no gap shows at its foot. It ends at 3.2, inside the crown.
    Loft(n.Add("bark", kBark), {{0.5f, 0.15f, 0.15f}, {3.2f, 0.1f, 0.1f}}, 6, false, true);
    Crown(n,
          {{{0, 3.85f, 0}, {1.1f, 1.0f, 1.1f}, 1},
           {{-0.55f, 3.6f, 0.4f}, {0.7f, 0.6f, 0.7f}, 0},
           {{0.5f, 3.7f, -0.45f}, {0.7f, 0.6f, 0.7f}, 0},
           {{0.2f, 4.4f, 0.2f}, {0.7f, 0.55f, 0.7f}, 0}},
          31);
    Node far = KitNode("Planter.lod1");
    // One box of the full 0.6 m takes the place of body and rim, so the far trunk starts at 0.6.
    Box(far.Add("stone", kStone), {-0.8f, 0, -0.8f}, {0.8f, 0.6f, 0.8f});
    Loft(far.Add("bark", kBark), {{0.6f, 0.14f, 0.14f}, {3.0f, 0.1f, 0.1f}}, 4, false, false);
    Crown(far, {{{0, 3.8f, 0}, {1.3f, 1.2f, 1.3f}, 0}}, 31);
    return KitModel("planter", std::move(n), std::move(far));
}

// A rock: a dented ball, lit faces lighter and a few facets darker.
void Stone(Node& n, const char* material, glm::vec4 c, glm::vec3 at, glm::vec3 radii, int detail,
           uint32_t seed) {
    Part& p = n.Add(material, c);
    const size_t first = p.positions.size();
    Lump(p, at, radii, detail, 0.28f, seed);
    // Steps by whole triangles, relying on a part storing three corners for each. All three get
    // one shade, so a facet is evenly lit and differs from its neighbours.
    for (size_t t = first; t + 2 < p.positions.size(); t += 3) {
        // The random part is 0.82 to 1; seed + 7 keeps it apart from the numbers that made the
        // dents. A facet looking up gains 6 percent and is capped at 1 below, so 0.95 becomes
        // 1.007 and then 1.
        const float k = (0.82f + 0.18f * Hash01(seed + 7, static_cast<uint32_t>(t))) *
                        (p.normals[t].y > 0.5f ? 1.06f : 1.0f) * (p.normals[t].y < -0.3f ? 0.75f : 1.0f);
        for (size_t v = t; v < t + 3; ++v) p.shades[v] = std::min(k, 1.0f);
    }
}

Model Rock() {
    Node n = KitNode("Rock");
    // The centre is at 0.2 with a half-height of 0.55, so the rock's lower part is sunk in the
    // ground.
    Stone(n, "rock", kRock, {0, 0.2f, 0}, {0.8f, 0.55f, 0.65f}, 1, 41);
    Node far = KitNode("Rock.lod1");
    // The same seed as the near rock matters: the ball's first 12 corners are dented alike at both
    // details, so the far rock is the near one without its in-between corners. Change both seeds
    // together.
    Stone(far, "rock", kRock, {0, 0.2f, 0}, {0.8f, 0.55f, 0.65f}, 0, 41);
    return KitModel("rock", std::move(n), std::move(far));
}

Model Boulder() {
    Node n = KitNode("Boulder");
    Stone(n, "rock", kRock, {0, 0.6f, 0}, {1.5f, 1.1f, 1.3f}, 1, 51);
    // Its centre lies about on the large stone's surface (0.64 + 0.07 + 0.38 = 1.09, where 1 is
    // the undented ellipsoid), so the two read as one heap.
    Stone(n, "darkrock", kDarkRock, {1.2f, 0.3f, 0.8f}, {0.7f, 0.5f, 0.6f}, 1, 52);
    Node far = KitNode("Boulder.lod1");
    Stone(far, "rock", kRock, {0, 0.6f, 0}, {1.5f, 1.1f, 1.3f}, 0, 51);
    Stone(far, "darkrock", kDarkRock, {1.2f, 0.3f, 0.8f}, {0.7f, 0.5f, 0.6f}, 0, 52);
    return KitModel("boulder", std::move(n), std::move(far));
}

// A wooden crate one metre across: on each face three planks set a little into a frame of edge boards,
// corner posts and a diagonal brace on each side.
void Crate(Node& n, const glm::mat4& place) {
    Part& p = n.Add("wood", kWood);
    const float a = 0.5f, b = 0.1f, inset = 0.03f;
    for (int face = 0; face < 6; ++face) {
        // Faces go in pairs, +X, -X, +Y, -Y, +Z, -Z. Taking u and v as the next two axes in turn
        // makes cross(u, v) point along +axis.
        const int axis = face / 2;
        const float s = face % 2 ? -1.0f : 1.0f;
        glm::vec3 nrm(0), u(0), v(0);
        nrm[axis] = s;
        u[(axis + 1) % 3] = 2 * a;
        v[(axis + 2) % 3] = 2 * a;
        // For the negative side the cross has to point the other way. Face 3 is -Y: u = Z and v =
        // X become u = X and v = Z, whose cross is -Y.
        if (s < 0) std::swap(u, v);
        // The face's corner from which u and v run; the last term lifts the crate so that it
        // stands on y = 0 and not round the origin.
        const glm::vec3 o = nrm * a - (u + v) * 0.5f + glm::vec3(0, a, 0);
        // The frame: strips along the face's edges, a fraction b of it wide.
        p.tone = 0.72f;
        // Two strips run the full width and the next two only the 0.8 between them, so the frame's
        // corners are not covered twice.
        Panel(p, o, u, v * b, 1, 1, place);
        Panel(p, o + v * (1 - b), u, v * b, 1, 1, place);
        Panel(p, o + v * b, u * b, v * (1 - 2 * b), 1, 1, place);
        Panel(p, o + v * b + u * (1 - b), u * b, v * (1 - 2 * b), 1, 1, place);
        for (int k = 0; k < 3; ++k) {
            // The seed depends on the face and plank only, so every crate has the same pattern of
            // shades.
            p.tone = 0.8f + 0.2f * Hash01(61 + static_cast<uint32_t>(face), static_cast<uint32_t>(k));
            const float w = (1 - 2 * b) / 3;
            Panel(p, o - nrm * inset + u * b + v * (b + w * static_cast<float>(k)), u * (1 - 2 * b), v * w, 1,
                  1, place);
        }
    }
    // A diagonal brace over each side face.
    p.tone = 0.66f;
    // The diagonal of the opening inside the frame: 0.8 times the root of 2, about 1.13.
    const float len = std::sqrt(2.0f) * (2 * a - 2 * b);
    for (int side = 0; side < 4; ++side) {
        const glm::mat4 turn =
            glm::rotate(glm::mat4(1), glm::radians(90.0f * static_cast<float>(side)), {0, 1, 0});
        // Read from the right: tilt the bar 45 degrees in its plane, push it out to the planks at
        // 0.47, turn it to its side, lift it to mid-height, then place the crate.
        const glm::mat4 m = place * glm::translate(glm::mat4(1), {0, a, 0}) * turn *
                            glm::translate(glm::mat4(1), {0, 0, a - inset}) *
                            glm::rotate(glm::mat4(1), glm::radians(45.0f), {0, 0, 1});
        // As thick as the planks are set in, so its front is level with the frame at 0.5. The back
        // lies on the planks and is left out, as are the two ends.
        BoxFaces(p, {-len * 0.5f, -0.045f, 0}, {len * 0.5f, 0.045f, inset}, kPosZ | kPosY | kNegY, m);
    }
    p.tone = 1.0f;
}

void FarCrate(Node& n, const glm::mat4& place) {
    Part& p = n.Add("wood", kWood);
    Box(p, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, place);
    // The normals are those of the placed box, so the test for the lid holds because crates are
    // only ever turned about the vertical here.
    ShadeFrom(p, 0, [](glm::vec3, glm::vec3 nn) { return nn.y > 0.5f ? 1.0f : 0.82f; });
}

Model OneCrate() {
    Node n = KitNode("Crate");
    Crate(n, glm::mat4(1));
    Node far = KitNode("Crate.lod1");
    FarCrate(far, glm::mat4(1));
    return KitModel("crate", std::move(n), std::move(far));
}

Model Crates() {
    // Each is turned about its own middle and then moved. The third stands at y = 1, the height of
    // a crate, across the two below.
    const glm::mat4 places[] = {glm::mat4(1),
                                glm::translate(glm::mat4(1), {1.05f, 0, 0.1f}) *
                                    glm::rotate(glm::mat4(1), glm::radians(12.0f), {0, 1, 0}),
                                glm::translate(glm::mat4(1), {0.5f, 1, 0.05f}) *
                                    glm::rotate(glm::mat4(1), glm::radians(-8.0f), {0, 1, 0})};
    Node n = KitNode("Crates");
    Node far = KitNode("Crates.lod1");
    for (const glm::mat4& m : places) {
        Crate(n, m);
        FarCrate(far, m);
    }
    return KitModel("crates", std::move(n), std::move(far));
}

// An oil drum 0.9 m tall: rolled rims at both ends, two ribs round the middle and a lid set in.
void Drum(Node& n, const char* material, glm::vec4 c, glm::vec3 at, bool detailed) {
    Part& p = n.Add(material, c);
    const size_t first = p.positions.size();
    const float r = 0.3f, in = 0.285f;
    std::vector<Ring> rings;
    if (detailed)
        rings = {{0, in, in},   {0.04f, r, r},   {0.08f, in, in}, {0.31f, r, r},
                 {0.59f, r, r}, {0.82f, in, in}, {0.87f, r, r},   {0.88f, 0.25f, 0.25f}};
    else
        rings = {{0, r, r}, {0.9f, r, r}};
    // Moving the rings themselves puts the drum in its place without a matrix.
    for (Ring& k : rings) k.cx = at.x, k.cz = at.z;
    Loft(p, rings, detailed ? 8 : 6, false, true);
    // Starting the ramp 0.3 below the ground keeps the foot from the darkest shade: at y = 0 it is
    // a quarter up, so 0.79 before the 0.88 for sides.
    ShadeFrom(p, first, [](glm::vec3 q, glm::vec3 nn) {
        return (nn.y > 0.5f ? 1.0f : 0.88f) * Foot(q, nn, -0.3f, 0.9f);
    });
}

Model Drums() {
    Node n = KitNode("Drums");
    Node far = KitNode("Drums.lod1");
    const struct {
        const char* mat;
        glm::vec4 c;
        glm::vec3 at;
    } drums[] = {
        {"rust", kRust, {0, 0, 0}}, {"metal", kMetal, {0.65f, 0, 0.1f}}, {"rust", kRust, {0.3f, 0, 0.65f}}};
    for (const auto& d : drums) {
        Drum(n, d.mat, d.c, d.at, true);
        Drum(far, d.mat, d.c, d.at, false);
    }
    return KitModel("drums", std::move(n), std::move(far));
}

// A ridge tent: two canvas sheets on a ridge pole, in panels with seams, darker inside.
Model Tent() {
    Node n = KitNode("Tent");
    Node far = KitNode("Tent.lod1");
    for (float s : {-1.0f, 1.0f}) {
        // A half-length of 1.15 leaning 34.4 degrees spans 0.65 across and 0.95 up, so from this
        // centre the sheet's top meets the other's at x = 0, y = 1.9 and its foot is on the ground
        // at 1.3 to the side.
        const glm::mat4 slab = glm::translate(glm::mat4(1), {s * 0.65f, 0.95f, 0}) *
                               glm::rotate(glm::mat4(1), glm::radians(s * 34.4f), {0, 0, 1});
        Part& p = n.Add("canvas", kCanvas);
        const size_t first = p.positions.size();
        const float x = 0.04f * s;  // the outer face
        for (int k = 0; k < 4; ++k) {
            p.tone = k % 2 ? 0.9f : 1.0f;
            const float z0 = -1.7f + 0.85f * static_cast<float>(k);
            // A panel faces cross(u, v), so the left sheet runs v backwards from the strip's far
            // end to face out. The inner faces below swap the directions the same way.
            if (s > 0)
                Panel(p, {x, -1.15f, z0}, {0, 2.3f, 0}, {0, 0, 0.85f}, 2, 1, slab);
            else
                Panel(p, {x, -1.15f, z0 + 0.85f}, {0, 2.3f, 0}, {0, 0, -0.85f}, 2, 1, slab);
        }
        p.tone = 0.6f;
        if (s > 0)
            Panel(p, {-x, -1.15f, 1.7f}, {0, 2.3f, 0}, {0, 0, -3.4f}, 1, 1, slab);
        else
            Panel(p, {-x, -1.15f, -1.7f}, {0, 2.3f, 0}, {0, 0, 3.4f}, 1, 1, slab);
        p.tone = 0.8f;
        // The sheet's thickness at the two ends and along the foot; the top edge is hidden at the
        // ridge and left out.
        BoxFaces(p, {-0.04f, -1.15f, -1.7f}, {0.04f, 1.15f, 1.7f}, kPosZ | kNegZ | kNegY, slab);
        p.tone = 1.0f;
        // Positions are already placed, so this measures height above the ground and darkens just
        // the foot of the sheet.
        ShadeFrom(p, first, [](glm::vec3 q, glm::vec3) { return q.y < 0.25f ? 0.8f : 1.0f; });
        Box(far.Add("canvas", kCanvas), {-0.04f, -1.15f, -1.7f}, {0.04f, 1.15f, 1.7f}, slab);
    }
    // Lofts rise along y; this quarter turn lays the pole along z, where its 1.8 reaches 0.1
    // beyond the canvas at each end.
    const glm::mat4 ridge = glm::translate(glm::mat4(1), {0, 1.9f, 0}) *
                            glm::rotate(glm::mat4(1), glm::radians(90.0f), {1, 0, 0});
    Loft(n.Add("wood", kWood), {{-1.8f, 0.05f, 0.05f}, {1.8f, 0.05f, 0.05f}}, 5, true, true, ridge);
    return KitModel("tent", std::move(n), std::move(far));
}

// Three pointed posts and two rails of rough boards.
Model Fence() {
    Node n = KitNode("Fence");
    Node far = KitNode("Fence.lod1");
    Part& p = n.Add("wood", kWood);
    Part& fp = far.Add("wood", kWood);
    for (int i = 0; i < 3; ++i) {
        const float x = -2.0f + 2.0f * static_cast<float>(i);
        p.tone = 0.8f + 0.15f * Hash01(71, static_cast<uint32_t>(i));
        // The ring at 1.4 has no radius, which draws the post to a point, so no cap is needed. The
        // far post stays blunt and is capped.
        Loft(p, {{0, 0.075f, 0.075f, x, 0}, {1.3f, 0.07f, 0.07f, x, 0}, {1.4f, 0.0f, 0.0f, x, 0}}, 5, false,
             false);
        Loft(fp, {{0, 0.075f, 0.075f, x, 0}, {1.4f, 0.06f, 0.06f, x, 0}}, 4, false, true);
    }
    // Each rail is two boards meeting at the middle post. The darker one is on the left below and
    // on the right above, and the right-hand boards are slightly thinner.
    for (float y : {0.5f, 1.1f}) {
        p.tone = y < 1 ? 0.92f : 1.0f;
        Box(p, {-2.05f, y - 0.05f, -0.03f}, {0.0f, y + 0.05f, 0.03f});
        p.tone = y < 1 ? 1.0f : 0.9f;
        Box(p, {0.0f, y - 0.045f, -0.03f}, {2.05f, y + 0.05f, 0.03f});
        Box(fp, {-2.05f, y - 0.05f, -0.03f}, {2.05f, y + 0.05f, 0.03f});
    }
    p.tone = 1.0f;
    return KitModel("fence", std::move(n), std::move(far));
}

// Two courses of filled bags and a shorter one on top: each bag a pillow, flat on top and bottom and
// drawn in at its ends.
Model Sandbags() {
    Node n = KitNode("Sandbags");
    Node far = KitNode("Sandbags.lod1");
    Part& p = n.Add("sandbag", kSandbag);
    uint32_t bag = 0;
    // Turns the loft's y to the world's x and its x to the world's -y. That is why the rings are
    // centred on -y: a bag at height 0.15 has cx = -0.15.
    const glm::mat4 alongX = glm::rotate(glm::mat4(1), glm::radians(-90.0f), {0, 0, 1});
    auto row = [&](int count, float y, float width, float ry, float rz, float shift) {
        const float w = width / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            const float x = -0.5f * width + w * (static_cast<float>(i) + 0.5f) + shift;
            // `bag` counts on through all the rows, so each bag draws its own number, which sets
            // both how full its middle is and how light it is.
            const float k = 0.9f + 0.1f * Hash01(81, bag++);
            const size_t first = p.positions.size();
            // Lofted along the bag's length: the loft's y is the world's x once turned.
            Loft(p,
                 {{x - 0.5f * w, 0.6f * ry, 0.6f * rz, -y, 0},
                  {x, ry * k, rz * k, -y, 0},
                  {x + 0.5f * w, 0.6f * ry, 0.6f * rz, -y, 0}},
                 4, true, true, alongX);
            ShadeFrom(p, first, [&](glm::vec3 q, glm::vec3 nn) { return Foot(q, nn, y - ry, y + ry) * k; });
        }
    };
    // A loft of four sides is about 0.71 of its radius high, so 0.2 gives a bag 0.14 up and down
    // from its middle. Rows 0.3 apart therefore just about touch. The shift of 0.1 moves the
    // second row's joints off the first's.
    row(5, 0.15f, 2.95f, 0.2f, 0.34f, 0);
    row(5, 0.45f, 2.85f, 0.2f, 0.33f, 0.1f);
    row(4, 0.75f, 2.55f, 0.2f, 0.29f, 0);
    Part& fp = far.Add("sandbag", kSandbag);
    // The lower box stands for the two long rows up to 0.6 and the upper one for the short row up
    // to 0.9.
    Box(fp, {-1.5f, 0, -0.35f}, {1.5f, 0.6f, 0.35f});
    Box(fp, {-1.3f, 0.6f, -0.3f}, {1.3f, 0.9f, 0.3f});
    return KitModel("sandbags", std::move(n), std::move(far));
}

// A rowing boat: a planked hull open at the top, a bench and an oar, inside the hull's box.
Model Boat() {
    Node n = KitNode("Boat");
    Node far = KitNode("Boat.lod1");
    // Stations along the keel: (z, half-beam); the hull's section from the gunwale down to the keel.
    const std::vector<glm::vec2> stations = {
        {-2.0f, 0.5f}, {-1.2f, 0.68f}, {0.6f, 0.68f}, {1.5f, 0.42f}, {1.98f, 0.02f}};
    const std::vector<glm::vec2> section = {{-1.0f, 0.5f},  {-0.86f, 0.24f}, {-0.42f, 0.03f},
                                            {0.42f, 0.03f}, {0.86f, 0.24f},  {1.0f, 0.5f}};
    Part& hull = n.Add("wood", kWood);
    // The section's x is a share of the station's half-beam and its y a height in metres, so the
    // hull narrows towards the bow without getting shallower.
    auto outer = [&](size_t s, size_t k) {
        return glm::vec3(section[k].x * stations[s].y, section[k].y, stations[s].x);
    };
    // The inner skin is narrower, 4 cm higher and a little shorter. The cap at 0.5 keeps its top
    // edge level with the outer one, so the gunwale strips come out flat.
    auto inner = [&](size_t s, size_t k) {
        return glm::vec3(section[k].x * stations[s].y * 0.9f, std::min(section[k].y + 0.04f, 0.5f),
                         stations[s].x * 0.97f);
    };
    for (size_t s = 0; s + 1 < stations.size(); ++s)
        for (size_t k = 0; k + 1 < section.size(); ++k) {
            // Planks in two shades; the inside, facing up and in, darker.
            hull.tone = 0.82f + 0.18f * static_cast<float>(k % 2);
            // The outer quad goes across and then along, to face out; the inner one goes along and
            // then across, to face into the boat.
            hull.Quad(outer(s, k), outer(s, k + 1), outer(s + 1, k + 1), outer(s + 1, k));
            hull.tone *= 0.8f;
            hull.Quad(inner(s, k), inner(s + 1, k), inner(s + 1, k + 1), inner(s, k + 1));
        }
    // The gunwale's top edge on both sides, and the transom seen from outside and in.
    hull.tone = 0.7f;
    const size_t last = section.size() - 1;
    for (size_t s = 0; s + 1 < stations.size(); ++s) {
        hull.Quad(outer(s, 0), outer(s + 1, 0), inner(s + 1, 0), inner(s, 0));
        hull.Quad(outer(s, last), inner(s, last), inner(s + 1, last), outer(s + 1, last));
    }
    const glm::vec3 stern(0, 0.3f, -2.0f);
    // A fan from a point on the centreline to each strip of the section. Nothing joins the last
    // corner to the first, so the top edge dips from 0.5 at the sides to 0.3 in the middle. The
    // bow has no such face, as its half-beam is only 0.02.
    for (size_t k = 0; k < last; ++k) {
        hull.Triangle(outer(0, k + 1), outer(0, k), stern);
        hull.Triangle(inner(0, k), inner(0, k + 1), stern + glm::vec3(0, 0, 0.02f));
    }
    hull.tone = 1.0f;
    Part& boards = n.Add("plank", kPlank);
    // The bench lies across the gunwale: its ends at 0.65 are between the inner edge at 0.61 and
    // the outer at 0.68.
    Box(boards, {-0.65f, 0.51f, 0.2f}, {0.65f, 0.59f, 0.6f});
    boards.tone = 0.85f;
    Box(boards, {-0.3f, 0.03f, -1.5f}, {0.3f, 0.07f, 1.2f});
    // The oar is built upright along y, tipped 80 degrees so that it nearly lies down, swung 20
    // degrees sideways and then moved. Over its 1.2 m half-length it still rises about 0.2.
    const glm::mat4 oar = glm::translate(glm::mat4(1), {0.6f, 0.6f, -0.3f}) *
                          glm::mat4_cast(glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)) *
                                         glm::angleAxis(glm::radians(80.0f), glm::vec3(1, 0, 0)));
    Part& o = n.Add("bark", kBark);
    Loft(o, {{-1.2f, 0.03f, 0.03f}, {0.6f, 0.03f, 0.03f}}, 5, true, false, oar);
    Box(o, {-0.09f, 0.6f, -0.015f}, {0.09f, 1.2f, 0.015f}, oar);
    Part& fh = far.Add("wood", kWood);
    Box(fh, {-0.66f, 0.05f, -1.95f}, {0.66f, 0.5f, 1.6f});
    Box(far.Add("plank", kPlank), {-0.65f, 0.51f, 0.2f}, {0.65f, 0.59f, 0.6f});
    return KitModel("boat", std::move(n), std::move(far));
}

// A street lamp: a footed, tapering post, a curved arm and a hooded light.
Model Lamp() {
    Node n = KitNode("Lamp");
    Node far = KitNode("Lamp.lod1");
    Part& m = n.Add("metal", kMetal);
    Loft(m, {{0, 0.13f, 0.13f}, {0.3f, 0.11f, 0.11f}, {0.36f, 0.075f, 0.075f}, {4.0f, 0.05f, 0.05f}}, 6,
         false, true);
    Box(m, {0.0f, 3.92f, -0.03f}, {0.72f, 3.98f, 0.03f});
    // The bracket under the arm.
    const glm::mat4 brace = glm::translate(glm::mat4(1), {0.2f, 3.82f, 0}) *
                            glm::rotate(glm::mat4(1), glm::radians(40.0f), {0, 0, 1});
    Box(m, {-0.2f, -0.015f, -0.015f}, {0.2f, 0.015f, 0.015f}, brace);
    Loft(m,
         {{3.88f, 0.17f, 0.17f, 0.75f, 0}, {3.93f, 0.16f, 0.16f, 0.75f, 0}, {4.0f, 0.06f, 0.06f, 0.75f, 0}},
         6, true, true);
    Part& light = n.Add("lamp", kLamp);
    // Open at the top because it ends at 3.88 against the hood's bottom cap, which is wider, 0.17
    // to 0.15. Both are centred on 0.75, near the arm's end.
    Loft(light,
         {{3.76f, 0.06f, 0.06f, 0.75f, 0}, {3.8f, 0.12f, 0.12f, 0.75f, 0}, {3.88f, 0.15f, 0.15f, 0.75f, 0}},
         6, true, false);
    Part& fm = far.Add("metal", kMetal);
    Loft(fm, {{0, 0.1f, 0.1f}, {4.0f, 0.05f, 0.05f}}, 4, false, true);
    Box(fm, {0.0f, 3.92f, -0.03f}, {0.75f, 3.98f, 0.03f});
    // Centred on the same 0.75 as the near light, so the lamp does not jump when the models swap.
    Box(far.Add("lamp", kLamp), {0.62f, 3.76f, -0.13f}, {0.88f, 3.9f, 0.13f});
    return KitModel("lamp", std::move(n), std::move(far));
}

}  // namespace

std::vector<Model> PropModels() {
    std::vector<Model> out;
    // A new prop is shipped only once its builder is in this list, whose order is that of the
    // result. The builders take no input and use fixed seeds, so each run gives the same models.
    for (Model (*make)() : {Pine, Oak, TownTree, Planter, Rock, Boulder, OneCrate, Crates, Drums, Tent, Fence,
                            Sandbags, Boat, Lamp})
        out.push_back(make());
    return out;
}

}  // namespace modelgen
