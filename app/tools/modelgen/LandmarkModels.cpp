// The two landmarks that stand alone: the River camp's watchtower, where the player's post is, and the
// Town's hall with its clock tower and spire. Each kit is placed at the map's origin, so its pieces keep
// the map's own numbers; the model's node sits at the building, so its far version is chosen by the
// distance to the building.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "BuildingParts.h"
#include "ModelMesh.h"

namespace modelgen {

namespace {

const glm::vec4 kWood = Rgb(0x8b5a2b), kPlank = Rgb(0xa0703c), kTin = Rgb(0x8a949a), kStone = Rgb(0xa7a398),
                kRoof = Rgb(0x6e6a64), kTile = Rgb(0x8c3a2a), kWhite = Rgb(0xf2f0ea), kDoor = Rgb(0x5a3b22),
                kMetal = Rgb(0x6d7378);

glm::mat4 At(glm::vec3 p, glm::vec3 eulerDegrees = glm::vec3(0)) {
    // The game's Euler order: Z, then X, then Y.
    const glm::vec3 r = glm::radians(eulerDegrees);
    return glm::translate(glm::mat4(1), p) *
           glm::mat4_cast(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

// The watchtower: in its node's space, the platform's centre above the origin (the map's (0, 0, -8)).
Model Watchtower() {
    Node n = KitNode("Watchtower");
    n.translation = {0, 0, -8};
    Node far = KitNode("Watchtower.lod1");
    far.translation = n.translation;
    Part& wood = n.Add("wood", kWood);
    Part& fw = far.Add("wood", kWood);
    for (float x : {-1.4f, 1.4f})
        for (float z : {-1.4f, 1.4f}) {
            Loft(wood, {{0, 0.2f, 0.2f, x, z}, {0.4f, 0.17f, 0.17f, x, z}, {9.85f, 0.15f, 0.15f, x, z}}, 6,
                 false, true);
            Loft(fw, {{0, 0.17f, 0.17f, x, z}, {9.85f, 0.15f, 0.15f, x, z}}, 4, false, true);
        }
    ShadeFrom(wood, 0, [](glm::vec3 q, glm::vec3) { return q.y < 0.5f ? 0.75f : 1.0f; });
    // Cross braces, as the map's.
    wood.tone = 0.85f;
    for (float a : {35.0f, -35.0f}) {
        Box(wood, {-1.7f, -0.075f, -0.075f}, {1.7f, 0.075f, 0.075f}, At({0, 5, -1.4f}, {0, 0, a}));
        Box(fw, {-1.7f, -0.075f, -0.075f}, {1.7f, 0.075f, 0.075f}, At({0, 5, -1.4f}, {0, 0, a}));
    }
    for (float s : {-1.0f, 1.0f}) {
        Box(wood, {-0.075f, -0.075f, -1.7f}, {0.075f, 0.075f, 1.7f},
            At({s * 1.4f, 5, 0}, {-s * 35.0f, 0, 0}));
        Box(fw, {-0.075f, -0.075f, -1.7f}, {0.075f, 0.075f, 1.7f}, At({s * 1.4f, 5, 0}, {-s * 35.0f, 0, 0}));
    }
    // Rails, posts and the roof's poles.
    wood.tone = 1.0f;
    Box(wood, {-1.8f, 10.91f, -1.79f}, {1.8f, 10.99f, -1.71f});
    Box(wood, {-1.79f, 10.91f, -1.8f}, {-1.71f, 10.99f, 1.8f});
    Box(wood, {1.71f, 10.91f, -1.8f}, {1.79f, 10.99f, 1.8f});
    Box(wood, {-1.8f, 10.41f, 1.71f}, {1.8f, 10.49f, 1.79f});
    Box(fw, {-1.8f, 10.91f, -1.79f}, {1.8f, 10.99f, -1.71f});
    Box(fw, {-1.8f, 10.41f, 1.71f}, {1.8f, 10.49f, 1.79f});
    for (float x : {-1.75f, 1.75f}) {
        Loft(wood, {{10.0f, 0.05f, 0.05f, x, 1.75f}, {10.5f, 0.045f, 0.045f, x, 1.75f}}, 5, false, true);
        Loft(wood, {{10.0f, 0.06f, 0.06f, x, -1.75f}, {14.22f, 0.055f, 0.055f, x, -1.75f}}, 5, false, true);
        Loft(fw, {{10.0f, 0.06f, 0.06f, x, -1.75f}, {14.22f, 0.055f, 0.055f, x, -1.75f}}, 3, false, false);
    }
    // The ladder up the back: rails and rungs.
    for (float x : {-0.31f, 0.31f}) BoxFaces(wood, {x - 0.03f, 0, -2.13f}, {x + 0.03f, 10, -2.07f}, kSides);
    for (int r = 0; r < 32; ++r) {
        const float y = 0.3f + 0.3f * static_cast<float>(r);
        BoxFaces(wood, {-0.28f, y - 0.02f, -2.13f}, {0.28f, y + 0.02f, -2.08f}, kNegZ | kPosY);
    }
    Panel(fw, {-0.35f, 0, -2.12f}, {0, 10, 0}, {0.7f, 0, 0}, 1, 1);
    // The platform: boards over two joists, the boards in shades of their own.
    Part& deck = n.Add("plank", kPlank);
    for (int b = 0; b < 12; ++b) {
        deck.tone = 0.78f + 0.22f * Hash01(201, static_cast<uint32_t>(b));
        const float x0 = -1.8f + 0.3f * static_cast<float>(b);
        BoxFaces(deck, {x0 + 0.012f, 9.86f, -1.8f}, {x0 + 0.288f, 10.0f, 1.8f}, kSides | kPosY);
    }
    deck.tone = 0.6f;
    Panel(deck, {-1.8f, 9.86f, -1.8f}, {3.6f, 0, 0}, {0, 0, 3.6f}, 1, 1);
    for (float z : {-1.2f, 1.2f})
        BoxFaces(deck, {-1.8f, 9.7f, z - 0.1f}, {1.8f, 9.86f, z + 0.1f}, kSides | kNegY);
    deck.tone = 1.0f;
    Box(far.Add("plank", kPlank), {-1.8f, 9.7f, -1.8f}, {1.8f, 10.0f, 1.8f});
    // A tin roof in ribs down its slope, high and far enough back that looking up from the post shows
    // little of its underside.
    Part& tin = n.Add("tin", kTin);
    const glm::mat4 roof = At({0, 14.3f, -1.6f}, {-6, 0, 0});
    constexpr float kHalfW = 1.95f, kHalfD = 1.15f;
    for (int c = 0; c < 12; ++c) {
        tin.tone = c % 2 ? 0.8f : 1.0f;
        const float x0 = -kHalfW + 2 * kHalfW / 12 * static_cast<float>(c);
        Panel(tin, {x0, 0.06f, kHalfD}, {2 * kHalfW / 12, 0, 0}, {0, 0, -2 * kHalfD}, 1, 1, roof);
    }
    tin.tone = 0.55f;
    Panel(tin, {-kHalfW, -0.06f, -kHalfD}, {2 * kHalfW, 0, 0}, {0, 0, 2 * kHalfD}, 1, 1, roof);
    tin.tone = 0.75f;
    BoxFaces(tin, {-kHalfW, -0.06f, -kHalfD}, {kHalfW, 0.06f, kHalfD}, kSides, roof);
    tin.tone = 1.0f;
    Box(far.Add("tin", kTin), {-kHalfW, -0.06f, -kHalfD}, {kHalfW, 0.06f, kHalfD}, roof);
    return KitModel("watchtower", std::move(n), std::move(far));
}

// Ashlar: courses of stone blocks in shades of their own, every other course offset.
float Ashlar(int i, int j) {
    return 0.82f + 0.18f * Hash01(301, static_cast<uint32_t>(i * 31 + j * 17 + (j % 2) * 7));
}

// The hall: in its node's space, the body's centre of the ground floor at the origin (the map's
// (0, 0, 112)), its front towards -Z, the tower before it.
Model Hall() {
    const float hx = 13, front = -7, back = 7, h = 12;
    Node n = KitNode("Hall");
    n.translation = {0, 0, 112};
    Node far = KitNode("Hall.lod1");
    far.translation = n.translation;
    Part& stone = n.Add("stone", kStone);
    Courses(stone, {hx, 0, front}, {-2 * hx, 0, 0}, {0, h, 0}, 3.25f, 1.5f, Ashlar);
    Courses(stone, {-hx, 0, back}, {2 * hx, 0, 0}, {0, h, 0}, 3.25f, 1.5f, Ashlar);
    Courses(stone, {hx, 0, back}, {0, 0, front - back}, {0, h, 0}, 3.5f, 1.5f, Ashlar);
    Courses(stone, {-hx, 0, front}, {0, 0, back - front}, {0, h, 0}, 3.5f, 1.5f, Ashlar);
    Weather(stone, 0, hx, back);
    stone.tone = 0.85f;
    // A plinth and a cornice round the body.
    BoxFaces(stone, {-hx - 0.06f, 0, front - 0.06f}, {hx + 0.06f, 0.6f, back + 0.06f}, kSides | kPosY);
    BoxFaces(stone, {-hx - 0.1f, h - 0.4f, front - 0.1f}, {hx + 0.1f, h, back + 0.1f}, kSides | kNegY);
    // The tower: x +-2.5, z -8.5..-3.5, from the body's roof line to 22 m, with a belfry and a cornice.
    const float tz0 = -8.5f, tz1 = -3.5f, tx = 2.5f, top = 22;
    stone.tone = 1.0f;
    // In front of the body it stands from the portico up; behind, from the roof.
    const float base = 6;
    Courses(stone, {tx, base, tz0}, {-2 * tx, 0, 0}, {0, top - base, 0}, 2.5f, 1.25f, Ashlar);
    Courses(stone, {-tx, h, tz1}, {2 * tx, 0, 0}, {0, top - h, 0}, 2.5f, 1.25f, Ashlar);
    Courses(stone, {tx, base, tz1}, {0, 0, tz0 - tz1}, {0, top - base, 0}, 2.5f, 1.25f, Ashlar);
    Courses(stone, {-tx, base, tz0}, {0, 0, tz1 - tz0}, {0, top - base, 0}, 2.5f, 1.25f, Ashlar);
    stone.tone = 0.85f;
    BoxFaces(stone, {-tx - 0.08f, top - 0.35f, tz0 - 0.08f}, {tx + 0.08f, top, tz1 + 0.08f},
             kSides | kPosY | kNegY);
    BoxFaces(stone, {-tx - 0.05f, 16.5f, tz0 - 0.05f}, {tx + 0.05f, 16.7f, tz1 + 0.05f}, kSides | kPosY);
    stone.tone = 1.0f;
    // The steps, in three treads.
    for (int k = 0; k < 3; ++k) {
        stone.tone = 0.8f + 0.07f * static_cast<float>(k);
        const float y = 0.5f * static_cast<float>(k + 1) / 3;
        BoxFaces(stone, {-7 + 0.2f * static_cast<float>(k), y - 0.5f / 3, -9 + 0.55f * static_cast<float>(k)},
                 {7 - 0.2f * static_cast<float>(k), y, -7}, kPosY | kNegZ | kPosX | kNegX);
    }
    stone.tone = 1.0f;
    // Tall windows on the sides and the back, shorter ones over the portico, a belfry opening each side.
    for (float z : {-3.5f, 0.0f, 3.5f}) {
        FlatWindow(n, {hx, 6, z}, {1, 0, 0}, {0, 0, -1}, 1.6f, 5.0f, "stone", kStone);
        FlatWindow(n, {-hx, 6, z}, {-1, 0, 0}, {0, 0, 1}, 1.6f, 5.0f, "stone", kStone);
    }
    for (float x : {-9.75f, -3.25f, 3.25f, 9.75f})
        FlatWindow(n, {x, 6, back}, {0, 0, 1}, {1, 0, 0}, 1.6f, 5.0f, "stone", kStone);
    for (float x : {-10.0f, -5.5f, 5.5f, 10.0f}) {
        FlatWindow(n, {x, 3.2f, front}, {0, 0, -1}, {-1, 0, 0}, 1.3f, 3.0f, "stone", kStone);
        FlatWindow(n, {x, 9.0f, front}, {0, 0, -1}, {-1, 0, 0}, 1.3f, 2.2f, "stone", kStone);
    }
    FlatWindow(n, {0, 20, tz0}, {0, 0, -1}, {-1, 0, 0}, 1.4f, 2.2f, "stone", kStone);
    FlatWindow(n, {0, 20, tz1}, {0, 0, 1}, {1, 0, 0}, 1.4f, 2.2f, "stone", kStone);
    FlatWindow(n, {tx, 20, -6}, {1, 0, 0}, {0, 0, -1}, 1.4f, 2.2f, "stone", kStone);
    FlatWindow(n, {-tx, 20, -6}, {-1, 0, 0}, {0, 0, 1}, 1.4f, 2.2f, "stone", kStone);
    // The portico: four columns with bases and capitals under a white beam, the door behind.
    Part& white = n.Add("white", kWhite);
    for (float x : {-7.0f, -3.5f, 3.5f, 7.0f}) {
        Loft(white,
             {{0.5f, 0.46f, 0.46f, x, -7.6f},
              {0.75f, 0.4f, 0.4f, x, -7.6f},
              {5.5f, 0.35f, 0.35f, x, -7.6f},
              {5.75f, 0.46f, 0.46f, x, -7.6f},
              {6.0f, 0.46f, 0.46f, x, -7.6f}},
             8, false, false);
    }
    ShadeFrom(white, 0, [](glm::vec3 q, glm::vec3) { return q.y < 1 ? 0.85f : 1.0f; });
    white.tone = 0.95f;
    BoxFaces(white, {-8, 6.0f, -8.8f}, {8, 6.4f, -6.4f}, kSides | kPosY | kNegY);
    white.tone = 1.0f;
    // The clock on the tower's front: a white face with its hands.
    const glm::mat4 clock = At({0, 18, -8.55f}, {90, 0, 0});
    Loft(white, {{-0.05f, 1.2f, 1.2f}, {0.05f, 1.2f, 1.2f}}, 12, true, true, clock);
    Part& hands = n.Add("metal", kMetal);
    BoxFaces(hands, {-0.04f, -0.05f, -8.62f}, {0.04f, 0.85f, -8.6f}, kNegZ,
             glm::translate(glm::mat4(1), {0, 18, 0}));
    BoxFaces(hands, {-0.04f, -0.04f, -8.62f}, {0.6f, 0.04f, -8.6f}, kNegZ,
             glm::translate(glm::mat4(1), {0, 18, 0}));
    Part& door = n.Add("door", kDoor);
    Courses(door, {1.3f, 0, -7.04f}, {-2.6f, 0, 0}, {0, 3.6f, 0}, 0.65f, 3.6f,
            [](int i, int) { return i % 2 ? 0.85f : 1.0f; });
    // The roof in strips, and the spire as the map has it, in rows of tiles.
    Part& roof = n.Add("roof", kRoof);
    Courses(roof, {-13.2f, 12.2f, 7.2f}, {26.4f, 0, 0}, {0, 0, -14.4f}, 2.2f, 14.4f,
            [](int i, int) { return i % 2 ? 0.88f : 1.0f; });
    roof.tone = 0.6f;
    BoxFaces(roof, {-13.2f, 12.0f, -7.2f}, {13.2f, 12.2f, 7.2f}, kSides | kNegY);
    roof.tone = 1.0f;
    Part& tile = n.Add("tile", kTile);
    const glm::mat4 spire = At({0, 22.5f, -6}, {45, 45, 0});
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const float s = face % 2 ? -1.0f : 1.0f;
        glm::vec3 nrm(0), u(0), v(0);
        nrm[axis] = s;
        u[(axis + 1) % 3] = 3.6f;
        v[(axis + 2) % 3] = 3.6f;
        if (s < 0) std::swap(u, v);
        const glm::vec3 o = nrm * 1.8f - (u + v) * 0.5f;
        for (int r = 0; r < 6; ++r) {
            tile.tone = r % 2 ? 0.82f : 1.0f;
            Panel(tile, o + v * (static_cast<float>(r) / 6), u, v / 6.0f, 1, 1, spire);
        }
    }
    tile.tone = 1.0f;

    Part& fs = far.Add("stone", kStone);
    BoxFaces(fs, {-hx, 0, front}, {hx, h, back}, kSides);
    BoxFaces(fs, {-tx, 6, tz0}, {tx, top, tz1}, kSides | kPosY);
    BoxFaces(fs, {-7, 0, -9}, {7, 0.5f, -7}, kPosY | kNegZ);
    Part& fwhite = far.Add("white", kWhite);
    for (float x : {-7.0f, -3.5f, 3.5f, 7.0f})
        Loft(fwhite, {{0.5f, 0.4f, 0.4f, x, -7.6f}, {6.0f, 0.4f, 0.4f, x, -7.6f}}, 4, false, false);
    BoxFaces(fwhite, {-8, 6.0f, -8.8f}, {8, 6.4f, -6.4f}, kSides | kPosY | kNegY);
    Loft(fwhite, {{-0.05f, 1.2f, 1.2f}, {0.05f, 1.2f, 1.2f}}, 8, true, false, clock);
    Panel(far.Add("door", kDoor), {1.3f, 0, -7.04f}, {-2.6f, 0, 0}, {0, 3.6f, 0}, 1, 1);
    Box(far.Add("roof", kRoof), {-13.2f, 12.0f, -7.2f}, {13.2f, 12.2f, 7.2f});
    Box(far.Add("tile", kTile), {-1.8f, -1.8f, -1.8f}, {1.8f, 1.8f, 1.8f}, spire);
    return KitModel("hall", std::move(n), std::move(far));
}

}  // namespace

std::vector<Model> LandmarkModels() {
    std::vector<Model> out;
    out.push_back(Watchtower());
    out.push_back(Hall());
    return out;
}

}  // namespace modelgen
