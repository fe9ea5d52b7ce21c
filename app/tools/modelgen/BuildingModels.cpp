// The maps' buildings: the Town's houses and cottages, the River's cabin, boathouse and watch post. Walls
// and roofs are grids of cells a metre or two across, so the game's colour variation has vertices to show
// on, with courses, planks and tile rows in shades of their own and darker feet and corners. Each stays on
// its kit's pieces (the colliders): trims and sills stand out of a wall by a few centimetres at most.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "BuildingParts.h"
#include "ModelMesh.h"

namespace modelgen {

namespace {

const glm::vec4 kPlaster = Rgb(0xd9cbb0), kRoof = Rgb(0x6e6a64), kParapet = Rgb(0xa89f90),
                kTile = Rgb(0x8c3a2a), kGlass = Rgb(0x2a3c50), kFrame = Rgb(0xece8de), kStone = Rgb(0xa7a398),
                kBrick = Rgb(0x8e4a36), kConcrete = Rgb(0xa3a39c), kDoor = Rgb(0x5a3b22),
                kAwning = Rgb(0xb03a2e), kWood = Rgb(0x8b5a2b), kPlank = Rgb(0xa0703c), kTin = Rgb(0x8a949a),
                kRust = Rgb(0x8a4b2a), kMetal = Rgb(0x6d7378), kDarkRock = Rgb(0x5c5b56),
                kBark = Rgb(0x5a3d22);

// Far away the map's framed openings are left out: flat windows and a door stand for them on the front
// wall at z = `wall`. Each opening is (x, y, width, height); the door is painted `doorMaterial`.
void FarOpenings(Node& far, const std::vector<glm::vec4>& windows, glm::vec4 door, float wall,
                 const char* doorMaterial = "door", glm::vec4 doorColour = kDoor) {
    // Each part is filled before the next is added: adding one may move the others.
    Part& f = far.Add("frame", kFrame);
    for (const glm::vec4& w : windows)
        Panel(f, {w.x - w.z * 0.5f - 0.09f, w.y - w.w * 0.5f - 0.09f, wall + 0.03f}, {w.z + 0.18f, 0, 0},
              {0, w.w + 0.18f, 0}, 1, 1);
    Panel(f, {door.x - door.z * 0.5f - 0.09f, door.y - door.w * 0.5f, wall + 0.02f}, {door.z + 0.18f, 0, 0},
          {0, door.w + 0.09f, 0}, 1, 1);
    Part& g = far.Add("glass", kGlass);
    for (const glm::vec4& w : windows) {
        const size_t first = g.positions.size();
        Panel(g, {w.x - w.z * 0.5f, w.y - w.w * 0.5f, wall + 0.06f}, {w.z, 0, 0}, {0, w.w, 0}, 1, 1);
        ShadeFrom(g, first, [&](glm::vec3 q, glm::vec3) { return q.y < w.y ? 0.7f : 1.0f; });
    }
    Panel(far.Add(doorMaterial, doorColour), {door.x - door.z * 0.5f, door.y - door.w * 0.5f, wall + 0.04f},
          {door.z, 0, 0}, {0, door.w, 0}, 1, 1);
}

// A corner pilaster of alternating quoin shades, standing `out` proud of both faces.
void Quoins(Part& p, float x, float z, float h, float out) {
    const float sx = x < 0 ? -1.0f : 1.0f, sz = z < 0 ? -1.0f : 1.0f, w = 0.32f;
    const glm::vec3 c(x + sx * out, 0, z + sz * out);
    auto tone = [](int, int j) { return j % 2 ? 0.8f : 0.95f; };
    // The face along X and the face along Z, each turned outwards.
    if (sx * sz > 0) {
        Courses(p, {c.x - sx * w, 0, c.z}, {sx * w, 0, 0}, {0, h, 0}, w, 1.5f, tone);
        Courses(p, {c.x, 0, c.z}, {0, 0, -sz * w}, {0, h, 0}, w, 1.5f, tone);
    } else {
        Courses(p, {c.x, 0, c.z}, {-sx * w, 0, 0}, {0, h, 0}, w, 1.5f, tone);
        Courses(p, {c.x, 0, c.z - sz * w}, {0, 0, sz * w}, {0, h, 0}, w, 1.5f, tone);
    }
}

// A flat-roofed town house, 10 x 10 m, three metres a storey: plinth, string courses, quoins, window
// surrounds, windows drawn on the sides and the back, a cornice and a coped parapet, the striped awning.
Model House(int storeys) {
    const float h = 3.0f * static_cast<float>(storeys), hx = 5, hz = 5;
    const std::string name = "House" + std::to_string(storeys);
    Node n = KitNode(name);
    Part& walls = n.Add("plaster", kPlaster);
    Walls(walls, hx, hz, h, 3.4f, 3.0f, Flat);
    Weather(walls, 0, hx, hz);
    walls.tone = 0.86f;
    for (int k = 1; k < storeys; ++k) {
        const float y = 3.0f * static_cast<float>(k);
        BoxFaces(walls, {-hx - 0.05f, y - 0.09f, -hz - 0.05f}, {hx + 0.05f, y + 0.09f, hz + 0.05f},
                 kSides | kPosY);
    }
    walls.tone = 1.0f;
    // Quoins on the street corners.
    for (float x : {-hx, hx}) Quoins(walls, x, hz, h - 0.01f, 0.04f);
    Part& stone = n.Add("stone", kStone);
    stone.tone = 0.8f;
    BoxFaces(stone, {-hx - 0.05f, 0, -hz - 0.05f}, {hx + 0.05f, 0.5f, hz + 0.05f}, kSides | kPosY);
    stone.tone = 0.95f;
    for (int k = 0; k < storeys; ++k) {
        const float y = k == 0 ? 1.6f : 4.3f + 2.7f * static_cast<float>(k - 1);
        for (float x : k == 0 ? std::vector<float>{-3, 3} : std::vector<float>{-3, 0, 3})
            Surround(stone, {x, y, 0}, 1.3f, 1.4f, hz);
    }
    BoxFaces(stone, {-0.75f, 2.3f, hz}, {0.75f, 2.42f, hz + 0.06f}, kPosZ | kNegY);  // over the door
    // Windows the kit does not frame: two a storey on the sides, one on the back.
    for (int k = 0; k < storeys; ++k) {
        const float y = 1.7f + 3.0f * static_cast<float>(k);
        for (float a : {-2.5f, 2.5f}) {
            FlatWindow(n, {hx, y, a}, {1, 0, 0}, {0, 0, -1}, 1.1f, 1.3f, "stone", kStone);
            FlatWindow(n, {-hx, y, a}, {-1, 0, 0}, {0, 0, 1}, 1.1f, 1.3f, "stone", kStone);
        }
        FlatWindow(n, {0, y, -hz}, {0, 0, -1}, {-1, 0, 0}, 1.1f, 1.3f, "stone", kStone);
    }
    // The roof: tarred strips, a cornice round it in the shade of its underside, and the parapet.
    Part& roof = n.Add("roof", kRoof);
    Courses(roof, {-hx - 0.2f, h + 0.2f, hz + 0.2f}, {2 * hx + 0.4f, 0, 0}, {0, 0, -2 * hz - 0.4f}, 1.3f,
            3.6f, [](int i, int) { return i % 2 ? 0.88f : 1.0f; });
    Part& cornice = n.Add("parapet", kParapet);
    cornice.tone = 0.9f;
    Box(cornice, {-hx - 0.2f, h, -hz - 0.2f}, {hx + 0.2f, h + 0.2f, hz + 0.2f});
    ShadeFrom(cornice, 0, [](glm::vec3, glm::vec3 nn) { return nn.y < -0.5f ? 0.6f : 1.0f; });
    const size_t parapet = cornice.positions.size();
    cornice.tone = 1.0f;
    const float py = h + 0.2f, pt = h + 0.6f;
    // The parapet's outer faces, its inner faces and its coping on top.
    BoxFaces(cornice, {-hx - 0.2f, py, -hz - 0.2f}, {hx + 0.2f, pt, hz + 0.2f}, kSides);
    BoxFaces(cornice, {hx, py, -hz}, {-hx, pt, hz}, kSides);
    cornice.tone = 1.0f;
    for (float s : {-1.0f, 1.0f}) {
        Panel(cornice, {-hx - 0.2f, pt, s > 0 ? hz : -hz - 0.2f}, {0, 0, 0.2f}, {2 * hx + 0.4f, 0, 0}, 1, 1);
        Panel(cornice, {s > 0 ? hx : -hx - 0.2f, pt, -hz}, {0, 0, 2 * hz}, {0.2f, 0, 0}, 1, 1);
    }
    ShadeFrom(cornice, parapet, [&](glm::vec3 q, glm::vec3 nn) {
        const bool inward = glm::dot(glm::vec3(q.x, 0, q.z), glm::vec3(nn.x, 0, nn.z)) < 0;
        return inward ? 0.75f : 1.0f;
    });
    cornice.tone = 1.0f;
    // The awning over the door: a sloping striped sheet with a valance.
    Part& aw = n.Add("awning", kAwning);
    for (int i = 0; i < 5; ++i) {
        aw.tone = i % 2 ? 0.72f : 1.0f;
        const float x0 = -1.1f + 0.44f * static_cast<float>(i), x1 = x0 + 0.44f;
        const glm::vec3 a(x0, 2.58f, hz), b(x1, 2.58f, hz), c(x1, 2.44f, hz + 1.0f), d(x0, 2.44f, hz + 1.0f);
        aw.Quad(b, a, d, c);
        aw.Quad(c, d, d - glm::vec3(0, 0.1f, 0), c - glm::vec3(0, 0.1f, 0));
    }
    aw.tone = 1.0f;

    Node far = KitNode(name + ".lod1");
    BoxFaces(far.Add("plaster", kPlaster), {-hx, 0, -hz}, {hx, h, hz}, kSides);
    Box(far.Add("roof", kRoof), {-hx - 0.2f, h, -hz - 0.2f}, {hx + 0.2f, h + 0.2f, hz + 0.2f});
    Part& fp = far.Add("parapet", kParapet);
    BoxFaces(fp, {-hx - 0.2f, py, -hz - 0.2f}, {hx + 0.2f, pt, hz + 0.2f}, kSides);
    BoxFaces(fp, {hx, py, -hz}, {-hx, pt, hz}, kSides);
    std::vector<glm::vec4> front = {{-3, 1.6f, 1.3f, 1.4f}, {3, 1.6f, 1.3f, 1.4f}};
    for (int k = 1; k < storeys; ++k)
        for (float x : {-3.0f, 0.0f, 3.0f})
            front.push_back({x, 4.3f + 2.7f * static_cast<float>(k - 1), 1.3f, 1.4f});
    FarOpenings(far, front, {0, 1.1f, 1.2f, 2.2f}, hz);
    return KitModel(storeys == 2 ? "house2" : "house3", std::move(n), std::move(far));
}

// One slope of a pitched roof from the ridge down to the eave, in rows (`rows` across its fall) that each
// stand a little proud at their lower edge, like courses of tiles or shingles, and `cols` cells along it.
void Slope(Part& p, glm::vec3 ridge0, glm::vec3 ridge1, glm::vec3 eave0, int rows, int cols, float lift) {
    const glm::vec3 along = ridge1 - ridge0, fall = eave0 - ridge0;
    glm::vec3 out = glm::normalize(glm::cross(fall, along));
    if (out.y < 0) out = -out;
    const bool flip = glm::dot(glm::cross(along, fall), out) < 0;
    for (int r = 0; r < rows; ++r) {
        p.tone = r % 2 ? 0.86f : 1.0f;
        const glm::vec3 top = ridge0 + fall * (static_cast<float>(r) / static_cast<float>(rows));
        const glm::vec3 bottom =
            ridge0 + fall * (static_cast<float>(r + 1) / static_cast<float>(rows)) + out * lift;
        for (int c = 0; c < cols; ++c) {
            const glm::vec3 a0 = along * (static_cast<float>(c) / static_cast<float>(cols));
            const glm::vec3 a1 = along * (static_cast<float>(c + 1) / static_cast<float>(cols));
            if (flip)
                p.Quad(top + a0, bottom + a0, bottom + a1, top + a1);
            else
                p.Quad(top + a0, top + a1, bottom + a1, bottom + a0);
        }
    }
    p.tone = 1.0f;
}

// A gable's triangle on the plane z = `z`, facing `s` along Z, from the wall top to the ridge.
void Gable(Part& p, float z, float s, float half, float wallTop, float ridge) {
    const glm::vec3 a(-half, wallTop, z), b(half, wallTop, z), c(0, ridge, z);
    if (s > 0)
        p.Triangle(a, b, c);
    else
        p.Triangle(b, a, c);
}

// The cottage: 8 x 8 m and 5 m to the eaves, a steep tiled roof over gables, a brick chimney, shutters.
Model Cottage() {
    const float hx = 4, hz = 4, h = 5, ridge = 9, over = 4.3f;
    Node n = KitNode("Cottage");
    Part& walls = n.Add("plaster", kPlaster);
    Walls(walls, hx, hz, h, 2.7f, 1.7f, Flat);
    for (float s : {-1.0f, 1.0f}) Gable(walls, s * hz, s, hx, h, ridge - 0.1f);
    Weather(walls, 0, hx, hz);
    for (float x : {-hx, hx})
        for (float z : {-hz, hz}) Quoins(walls, x, z, h - 0.01f, 0.04f);
    Part& stone = n.Add("stone", kStone);
    stone.tone = 0.8f;
    BoxFaces(stone, {-hx - 0.05f, 0, -hz - 0.05f}, {hx + 0.05f, 0.45f, hz + 0.05f}, kSides | kPosY);
    stone.tone = 0.95f;
    for (float x : {-2.4f, 2.4f}) Surround(stone, {x, 2.2f, 0}, 1.2f, 1.2f, hz);
    Part& shutters = n.Add("door", kDoor);
    for (float x : {-2.4f, 2.4f})
        for (float s : {-1.0f, 1.0f}) {
            const float x0 = x + s * 0.7f, x1 = x + s * 1.15f;
            Courses(shutters, {std::min(x0, x1), 1.55f, hz + 0.04f}, {0.45f, 0, 0}, {0, 1.3f, 0}, 0.45f, 1.3f,
                    [](int, int) { return 0.9f; });
        }
    for (float z : {-1.5f, 1.5f}) {
        FlatWindow(n, {hx, 2.2f, z}, {1, 0, 0}, {0, 0, -1}, 1.0f, 1.1f, "stone", kStone);
        FlatWindow(n, {-hx, 2.2f, z}, {-1, 0, 0}, {0, 0, 1}, 1.0f, 1.1f, "stone", kStone);
    }
    FlatWindow(n, {0, 6.4f, -hz}, {0, 0, -1}, {-1, 0, 0}, 0.8f, 0.9f, "stone", kStone);
    FlatWindow(n, {0, 6.4f, hz}, {0, 0, 1}, {1, 0, 0}, 0.8f, 0.9f, "stone", kStone);
    // Tiles in rows over both slopes, the eaves a little past the walls; the undersides in shadow.
    Part& tiles = n.Add("tile", kTile);
    for (float s : {-1.0f, 1.0f}) {
        const glm::vec3 r0(0, ridge, -over), r1(0, ridge, over), e0(s * (hx + 0.05f), h - 0.05f, -over);
        Slope(tiles, r0, r1, e0, 9, 3, 0.035f);
        tiles.tone = 0.55f;
        const glm::vec3 d(0, -0.07f, 0);
        if (s > 0)
            tiles.Quad(r0 + d, e0 + d, e0 + d + glm::vec3(0, 0, 2 * over), r1 + d);
        else
            tiles.Quad(r0 + d, r1 + d, e0 + d + glm::vec3(0, 0, 2 * over), e0 + d);
        tiles.tone = 0.75f;
        // The verges: the roof's cut edge at each end.
        for (float z : {-over, over}) {
            const glm::vec3 a(0, ridge, z), b(s * (hx + 0.05f), h - 0.05f, z);
            if ((s > 0) == (z > 0))
                tiles.Quad(b, a, a + d, b + d);
            else
                tiles.Quad(a, b, b + d, a + d);
        }
        tiles.tone = 1.0f;
    }
    Part& brick = n.Add("brick", kBrick);
    const glm::vec3 cl(1.85f, 6.2f, -1.85f), ch(2.55f, 8.2f, -1.15f);
    auto bond = [](int i, int j) {
        return 0.8f + 0.2f * Hash01(91, static_cast<uint32_t>(i * 7 + j * 13 + (j % 2) * 3));
    };
    Courses(brick, {cl.x, cl.y, ch.z}, {ch.x - cl.x, 0, 0}, {0, ch.y - cl.y, 0}, 0.7f, 0.4f, bond);
    Courses(brick, {ch.x, cl.y, cl.z}, {cl.x - ch.x, 0, 0}, {0, ch.y - cl.y, 0}, 0.7f, 0.4f, bond);
    Courses(brick, {ch.x, cl.y, ch.z}, {0, 0, cl.z - ch.z}, {0, ch.y - cl.y, 0}, 0.7f, 0.4f, bond);
    Courses(brick, {cl.x, cl.y, cl.z}, {0, 0, ch.z - cl.z}, {0, ch.y - cl.y, 0}, 0.7f, 0.4f, bond);
    brick.tone = 0.45f;
    Panel(brick, {cl.x, ch.y, cl.z}, {0, 0, ch.z - cl.z}, {ch.x - cl.x, 0, 0}, 1, 1);
    brick.tone = 1.0f;
    Box(n.Add("concrete", kConcrete), {cl.x - 0.05f, ch.y - 0.1f, cl.z - 0.05f},
        {ch.x + 0.05f, ch.y, ch.z + 0.05f});

    Node far = KitNode("Cottage.lod1");
    Part& fw = far.Add("plaster", kPlaster);
    Box(fw, {-hx, 0, -hz}, {hx, h, hz});
    for (float s : {-1.0f, 1.0f}) Gable(fw, s * hz, s, hx, h, ridge - 0.1f);
    Part& ft = far.Add("tile", kTile);
    for (float s : {-1.0f, 1.0f})
        Slope(ft, {0, ridge, -over}, {0, ridge, over}, {s * (hx + 0.05f), h - 0.05f, -over}, 1, 1, 0);
    Box(far.Add("brick", kBrick), cl, ch);
    FarOpenings(far, {{-2.4f, 2.2f, 1.2f, 1.2f}, {2.4f, 2.2f, 1.2f, 1.2f}}, {0, 1.1f, 1.1f, 2.2f}, hz);
    return KitModel("cottage", std::move(n), std::move(far));
}

// The River's log cabin: log walls with corner posts, a tin roof over gables, a stone chimney.
Model Cabin() {
    const float hx = 3, hz = 2.25f, h = 3, ridge = 5.4f, eave = 2.4f, end = 3.2f;
    Node n = KitNode("Cabin");
    Part& logs = n.Add("wood", kWood);
    Walls(logs, hx, hz, h, 3.0f, 0.3f, [](int, int j) { return j % 2 ? 0.84f : 1.0f; });
    logs.tone = 0.9f;
    // Boards up the gables at both ends, under the ridge.
    auto top = [&](float z) { return h + (ridge - 0.15f - h) * (1 - std::fabs(z) / hz); };
    for (float s : {-1.0f, 1.0f})
        for (int i = 0; i < 9; ++i) {
            const float z0 = -hz + static_cast<float>(i) * (2 * hz / 9), z1 = z0 + 2 * hz / 9;
            logs.tone = i % 2 ? 0.8f : 0.92f;
            const glm::vec3 a(s * hx, h, z0), b(s * hx, h, z1), c(s * hx, top(z1), z1),
                d(s * hx, top(z0), z0);
            if (s > 0)
                logs.Quad(b, a, d, c);
            else
                logs.Quad(a, b, c, d);
        }
    logs.tone = 1.0f;
    Weather(logs, 0, hx, hz);
    Part& posts = n.Add("bark", kBark);
    for (float x : {-hx, hx})
        for (float z : {-hz, hz})
            BoxFaces(posts, {x - 0.1f, 0, z - 0.1f}, {x + 0.1f, h + 0.05f, z + 0.1f}, kSides);
    BoxFaces(posts, {-hx - 0.06f, 0, -hz - 0.06f}, {hx + 0.06f, 0.25f, hz + 0.06f}, kSides | kPosY);
    Part& sills = n.Add("frame", kFrame);
    for (float x : {-1.9f, 1.9f})
        BoxFaces(sills, {x - 0.55f, 1.22f, hz}, {x + 0.55f, 1.3f, hz + 0.1f}, kPosY | kPosZ);
    // Tin in ridges down the slopes, the eaves over the walls.
    Part& tin = n.Add("tin", kTin);
    for (float s : {-1.0f, 1.0f}) {
        const glm::vec3 r0(-end, ridge, 0), r1(end, ridge, 0), e0(-end, h + 0.02f, s * eave);
        const glm::vec3 along = r1 - r0, fall = e0 - r0;
        const int strips = 16;
        for (int c = 0; c < strips; ++c) {
            tin.tone = c % 2 ? 0.82f : 1.0f;
            const glm::vec3 a0 = along * (static_cast<float>(c) / strips),
                            a1 = along * (static_cast<float>(c + 1) / strips);
            for (int r = 0; r < 3; ++r) {
                const glm::vec3 f0 = fall * (static_cast<float>(r) / 3),
                                f1 = fall * (static_cast<float>(r + 1) / 3);
                if (s > 0)
                    tin.Quad(r0 + a0 + f0, r0 + a0 + f1, r0 + a1 + f1, r0 + a1 + f0);
                else
                    tin.Quad(r0 + a0 + f0, r0 + a1 + f0, r0 + a1 + f1, r0 + a0 + f1);
            }
        }
        tin.tone = 0.55f;
        const glm::vec3 d(0, -0.08f, 0);
        if (s > 0)
            tin.Quad(r0 + d, r1 + d, r1 + fall + d, r0 + fall + d);
        else
            tin.Quad(r0 + d, r0 + fall + d, r1 + fall + d, r1 + d);
    }
    tin.tone = 0.7f;
    Box(tin, {-end, ridge - 0.05f, -0.12f}, {end, ridge + 0.04f, 0.12f});
    tin.tone = 1.0f;
    Part& chimney = n.Add("darkrock", kDarkRock);
    Courses(chimney, {1.7f, 3.4f, -0.3f}, {0.6f, 0, 0}, {0, 1.6f, 0}, 0.6f, 0.4f,
            [](int i, int j) { return 0.78f + 0.22f * Hash01(101, static_cast<uint32_t>(i + j * 5)); });
    Courses(chimney, {2.3f, 3.4f, -0.9f}, {-0.6f, 0, 0}, {0, 1.6f, 0}, 0.6f, 0.4f,
            [](int i, int j) { return 0.78f + 0.22f * Hash01(102, static_cast<uint32_t>(i + j * 5)); });
    Courses(chimney, {2.3f, 3.4f, -0.3f}, {0, 0, -0.6f}, {0, 1.6f, 0}, 0.6f, 0.4f,
            [](int i, int j) { return 0.78f + 0.22f * Hash01(103, static_cast<uint32_t>(i + j * 5)); });
    Courses(chimney, {1.7f, 3.4f, -0.9f}, {0, 0, 0.6f}, {0, 1.6f, 0}, 0.6f, 0.4f,
            [](int i, int j) { return 0.78f + 0.22f * Hash01(104, static_cast<uint32_t>(i + j * 5)); });
    chimney.tone = 0.4f;
    Panel(chimney, {1.7f, 5.0f, -0.9f}, {0, 0, 0.6f}, {0.6f, 0, 0}, 1, 1);

    Node far = KitNode("Cabin.lod1");
    Part& fw = far.Add("wood", kWood);
    Box(fw, {-hx, 0, -hz}, {hx, h, hz});
    for (float s : {-1.0f, 1.0f}) {
        const glm::vec3 a(s * hx, h, -hz), b(s * hx, h, hz), c(s * hx, ridge - 0.15f, 0);
        if (s > 0)
            fw.Triangle(b, a, c);
        else
            fw.Triangle(a, b, c);
    }
    Part& ft = far.Add("tin", kTin);
    for (float s : {-1.0f, 1.0f})
        Slope(ft, {-end, ridge, 0}, {end, ridge, 0}, {-end, h + 0.02f, s * eave}, 1, 1, 0);
    Box(far.Add("darkrock", kDarkRock), {1.7f, 3.4f, -0.9f}, {2.3f, 5.0f, -0.3f});
    // The River has no door paint: the cabin's door is bark, as its kit piece is.
    FarOpenings(far, {{-1.9f, 1.7f, 0.9f, 0.8f}, {1.9f, 1.7f, 0.9f, 0.8f}}, {0, 1, 1, 2}, hz, "bark", kBark);
    return KitModel("cabin", std::move(n), std::move(far));
}

// The boathouse: corrugated tin walls with trims at the corners, a rusty sloping roof, a ribbed door.
Model Boathouse() {
    const float hx = 2.5f, hz = 3, h = 3.2f;
    Node n = KitNode("Boathouse");
    Part& tin = n.Add("tin", kTin);
    Walls(tin, hx, hz, h, 0.5f, 3.2f, [](int i, int) { return i % 2 ? 0.84f : 1.0f; });
    Weather(tin, 0, hx, hz);
    tin.tone = 0.68f;
    for (float x : {-hx, hx})
        for (float z : {-hz, hz}) BoxFaces(tin, {x - 0.06f, 0, z - 0.06f}, {x + 0.06f, h, z + 0.06f}, kSides);
    tin.tone = 1.0f;
    const glm::mat4 slab = glm::translate(glm::mat4(1), {0, 3.35f, 0}) *
                           glm::rotate(glm::mat4(1), glm::radians(6.0f), {0, 0, 1});
    Part& rust = n.Add("rust", kRust);
    for (int c = 0; c < 11; ++c) {
        rust.tone = c % 2 ? 0.8f : 1.0f;
        const float z0 = -3.3f + 0.6f * static_cast<float>(c);
        Panel(rust, {-2.8f, 0.1f, z0}, {0, 0, 0.6f}, {5.6f, 0, 0}, 1, 1, slab);
    }
    rust.tone = 0.5f;
    Panel(rust, {-2.8f, -0.1f, -3.3f}, {5.6f, 0, 0}, {0, 0, 6.6f}, 1, 1, slab);
    rust.tone = 0.75f;
    Panel(rust, {-2.8f, -0.1f, 3.3f}, {5.6f, 0, 0}, {0, 0.2f, 0}, 1, 1, slab);
    Panel(rust, {2.8f, -0.1f, -3.3f}, {-5.6f, 0, 0}, {0, 0.2f, 0}, 1, 1, slab);
    Panel(rust, {2.8f, -0.1f, 3.3f}, {0, 0, -6.6f}, {0, 0.2f, 0}, 1, 1, slab);
    Panel(rust, {-2.8f, -0.1f, -3.3f}, {0, 0, 6.6f}, {0, 0.2f, 0}, 1, 1, slab);
    rust.tone = 1.0f;
    Part& door = n.Add("metal", kMetal);
    Courses(door, {-1.2f, 0, 3.03f}, {2.4f, 0, 0}, {0, 2.6f, 0}, 2.4f, 0.65f,
            [](int, int j) { return j % 2 ? 0.8f : 0.95f; });
    door.tone = 0.6f;
    Box(door, {-1.35f, 2.6f, 3.0f}, {1.35f, 2.7f, 3.06f});
    door.tone = 1.0f;

    Node far = KitNode("Boathouse.lod1");
    Box(far.Add("tin", kTin), {-hx, 0, -hz}, {hx, h, hz});
    Box(far.Add("rust", kRust), {-2.8f, -0.1f, -3.3f}, {2.8f, 0.1f, 3.3f}, slab);
    Panel(far.Add("metal", kMetal), {-1.2f, 0, 3.03f}, {2.4f, 0, 0}, {0, 2.6f, 0}, 1, 1);
    return KitModel("boathouse", std::move(n), std::move(far));
}

// The camp's watch post: four legs, a planked deck, the back rail and a ladder.
Model Watchpost() {
    Node n = KitNode("Watchpost");
    Node far = KitNode("Watchpost.lod1");
    Part& wood = n.Add("wood", kWood);
    Part& fw = far.Add("wood", kWood);
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) {
            Loft(wood, {{0, 0.13f, 0.13f, x, z}, {3.9f, 0.11f, 0.11f, x, z}}, 6, false, true);
            Loft(fw, {{0, 0.12f, 0.12f, x, z}, {3.9f, 0.11f, 0.11f, x, z}}, 4, false, true);
        }
    ShadeFrom(wood, 0, [](glm::vec3 q, glm::vec3) { return q.y < 0.4f ? 0.78f : 1.0f; });
    Box(wood, {-1.3f, 4.51f, 1.21f}, {1.3f, 4.59f, 1.29f});
    Box(fw, {-1.3f, 4.51f, 1.21f}, {1.3f, 4.59f, 1.29f});
    for (float x : {-0.27f, 0.27f}) BoxFaces(wood, {x - 0.03f, 0, -1.44f}, {x + 0.03f, 3.9f, -1.36f}, kSides);
    for (int r = 0; r < 12; ++r) {
        const float y = 0.3f + 0.3f * static_cast<float>(r);
        BoxFaces(wood, {-0.24f, y - 0.02f, -1.43f}, {0.24f, y + 0.02f, -1.37f}, kNegZ | kPosY);
    }
    Panel(fw, {-0.3f, 0, -1.44f}, {0, 3.9f, 0}, {0.6f, 0, 0}, 1, 1);
    Part& deck = n.Add("plank", kPlank);
    for (int b = 0; b < 9; ++b) {
        deck.tone = 0.8f + 0.2f * Hash01(111, static_cast<uint32_t>(b));
        const float x0 = -1.3f + 2.6f / 9 * static_cast<float>(b);
        BoxFaces(deck, {x0 + 0.01f, 3.8f, -1.3f}, {x0 + 2.6f / 9 - 0.01f, 4.0f, 1.3f},
                 kSides | kPosY | kNegY);
    }
    deck.tone = 1.0f;
    Box(far.Add("plank", kPlank), {-1.3f, 3.8f, -1.3f}, {1.3f, 4.0f, 1.3f});
    return KitModel("watchpost", std::move(n), std::move(far));
}

}  // namespace

std::vector<Model> BuildingModels() {
    std::vector<Model> out;
    out.push_back(House(2));
    out.push_back(House(3));
    out.push_back(Cottage());
    out.push_back(Cabin());
    out.push_back(Boathouse());
    out.push_back(Watchpost());
    return out;
}

}  // namespace modelgen
