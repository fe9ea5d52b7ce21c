// Fixtures of the maps: the Town's parked cars and garden walls, and the River's jetty. Built, like the other
// props, in the kit's space and on its pieces.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "ModelMesh.h"

namespace modelgen {

namespace {

const glm::vec4 kBrick = Rgb(0x8e4a36), kConcrete = Rgb(0xa3a39c), kPaint = Rgb(0x2e5e9e),
                kGlass = Rgb(0x2a3c50), kTire = Rgb(0x1b1b1b), kMetal = Rgb(0x6d7378), kLamp = Rgb(0xffe9a0),
                kRed = Rgb(0xb03a2e), kPlank = Rgb(0xa0703c), kWood = Rgb(0x8b5a2b);

// A closed hull through cross-sections (points round the section, counter-clockwise seen from +Z) at
// stations along Z, each scaled across and up: the car's body with a lower bonnet and boot.
struct Station {
    float z, across, up;
};
void Hull(Part& p, const std::vector<glm::vec2>& section, const std::vector<Station>& stations) {
    auto at = [&](size_t s, size_t k) {
        return glm::vec3(section[k].x * stations[s].across, section[k].y * stations[s].up, stations[s].z);
    };
    const size_t n = section.size();
    for (size_t s = 0; s + 1 < stations.size(); ++s)
        for (size_t k = 0; k < n; ++k)
            p.Quad(at(s, k), at(s, (k + 1) % n), at(s + 1, (k + 1) % n), at(s + 1, k));
    const size_t last = stations.size() - 1;
    for (size_t k = 1; k + 1 < n; ++k) {
        p.Triangle(at(0, 0), at(0, k + 1), at(0, k));
        p.Triangle(at(last, 0), at(last, k), at(last, k + 1));
    }
}

Model Car() {
    Node n = KitNode("Car");
    Node far = KitNode("Car.lod1");
    // The body: a rounded box from the sills up to the waist, the bonnet and boot drawn in and lower.
    const std::vector<glm::vec2> section = {{0.9f, 0.22f}, {0.9f, 0.74f},  {0.8f, 0.9f},
                                            {-0.8f, 0.9f}, {-0.9f, 0.74f}, {-0.9f, 0.22f}};
    Part& body = n.Add("paint", kPaint);
    Hull(body, section, {{-2.1f, 0.93f, 0.86f}, {-1.85f, 1, 1}, {1.55f, 1, 1}, {2.1f, 0.92f, 0.82f}});
    ShadeFrom(body, 0, [](glm::vec3 q, glm::vec3 nn) {
        return (q.y < 0.35f ? 0.7f : 1.0f) * (nn.y < -0.5f ? 0.5f : 1.0f);
    });
    // The cabin: glass all round, sloping to the roof, which is painted.
    Part& glass = n.Add("glass", kGlass);
    const glm::vec3 b0(-0.78f, 0.9f, -1.25f), b1(0.78f, 0.9f, 0.85f), t0(-0.68f, 1.48f, -0.95f),
        t1(0.68f, 1.48f, 0.4f);
    auto corner = [](glm::vec3 lo, glm::vec3 hi, int x, int z) {
        return glm::vec3(x ? hi.x : lo.x, lo.y, z ? hi.z : lo.z);
    };
    const glm::vec3 c[4] = {corner(b0, b1, 0, 0), corner(b0, b1, 1, 0), corner(b0, b1, 1, 1),
                            corner(b0, b1, 0, 1)};
    const glm::vec3 d[4] = {corner(t0, t1, 0, 0), corner(t0, t1, 1, 0), corner(t0, t1, 1, 1),
                            corner(t0, t1, 0, 1)};
    for (int k = 0; k < 4; ++k) glass.Quad(c[k], d[k], d[(k + 1) % 4], c[(k + 1) % 4]);
    Part& roof = n.Add("paint", kPaint);
    roof.Quad(d[0], d[3], d[2], d[1]);
    // Wheels with hubs, bumpers and lamps.
    Part& tire = n.Add("tire", kTire);
    Part* hub = nullptr;
    std::vector<glm::mat4> wheels;
    for (float x : {-0.9f, 0.9f})
        for (float z : {-1.3f, 1.3f})
            wheels.push_back(glm::translate(glm::mat4(1), {x, 0.32f, z}) *
                             glm::rotate(glm::mat4(1), glm::radians(90.0f), {0, 0, 1}));
    // Capped on the outside only: the inner side of a wheel is never seen.
    for (size_t i = 0; i < wheels.size(); ++i)
        Loft(tire, {{-0.12f, 0.32f, 0.32f}, {0.12f, 0.32f, 0.32f}}, 6, i >= 2, i < 2, wheels[i]);
    hub = &n.Add("metal", kMetal);
    for (size_t i = 0; i < wheels.size(); ++i) {
        const float side = i < 2 ? -1.0f : 1.0f;
        const glm::vec3 at(side * 0.905f, 0.32f, i % 2 ? 1.3f : -1.3f);
        // A hub cap on the outside of each wheel.
        Loft(*hub, {{0.03f, 0.15f, 0.15f}}, 6, false, true,
             glm::translate(glm::mat4(1), at + glm::vec3(side * 0.12f, 0, 0)) *
                 glm::rotate(glm::mat4(1), glm::radians(-90.0f * side), {0, 0, 1}));
    }
    for (float z : {-2.12f, 2.1f}) Box(*hub, {-0.88f, 0.26f, z - 0.04f}, {0.88f, 0.38f, z + 0.04f});
    Part& lamps = n.Add("lamp", kLamp);
    for (float x : {-0.6f, 0.6f}) BoxFaces(lamps, {x - 0.16f, 0.5f, 2.06f}, {x + 0.16f, 0.62f, 2.12f}, kPosZ);
    Part& rear = n.Add("awning", kRed);
    for (float x : {-0.65f, 0.65f})
        BoxFaces(rear, {x - 0.14f, 0.55f, -2.1f}, {x + 0.14f, 0.66f, -2.04f}, kNegZ);

    Box(far.Add("paint", kPaint), {-0.9f, 0.22f, -2.1f}, {0.9f, 0.9f, 2.1f});
    Box(far.Add("glass", kGlass), {-0.74f, 0.9f, -1.1f}, {0.74f, 1.45f, 0.65f});
    Part& ft = far.Add("tire", kTire);
    for (const glm::mat4& w : wheels)
        Loft(ft, {{-0.12f, 0.32f, 0.32f}, {0.12f, 0.32f, 0.32f}}, 4, false, false, w);
    return KitModel("car", std::move(n), std::move(far));
}

// The jetty: boards across two stringers on six piles.
Model Dock() {
    Node n = KitNode("Dock");
    Node far = KitNode("Dock.lod1");
    Part& deck = n.Add("plank", kPlank);
    for (int b = 0; b < 16; ++b) {
        deck.tone = 0.78f + 0.22f * Hash01(401, static_cast<uint32_t>(b));
        const float z0 = -5.0f + 10.0f / 16 * static_cast<float>(b);
        BoxFaces(deck, {-1.5f, 0.27f, z0 + 0.02f}, {1.5f, 0.4f, z0 + 10.0f / 16 - 0.02f}, kSides | kPosY);
    }
    deck.tone = 0.6f;
    for (float x : {-1.3f, 1.3f})
        BoxFaces(deck, {x - 0.08f, 0.2f, -5}, {x + 0.08f, 0.27f, 5}, kSides | kNegY);
    deck.tone = 1.0f;
    Box(far.Add("plank", kPlank), {-1.5f, 0.2f, -5}, {1.5f, 0.4f, 5});
    Part& piles = n.Add("wood", kWood);
    Part& fp = far.Add("wood", kWood);
    for (float x : {-1.3f, 1.3f})
        for (float z : {-4.0f, 0.0f, 4.0f}) {
            Loft(piles, {{-2.6f, 0.15f, 0.15f, x, z}, {0.45f, 0.14f, 0.14f, x, z}}, 6, false, true);
            Loft(fp, {{-2.6f, 0.15f, 0.15f, x, z}, {0.4f, 0.14f, 0.14f, x, z}}, 4, false, true);
        }
    ShadeFrom(piles, 0, [](glm::vec3 q, glm::vec3) { return q.y < -1.2f ? 0.6f : 1.0f; });
    return KitModel("dock", std::move(n), std::move(far));
}

// A garden wall in running bond: each brick two cells long, every other course shifted by one cell, with
// a concrete coping on top.
Model Wall() {
    Node n = KitNode("Wall");
    Node far = KitNode("Wall.lod1");
    Part& brick = n.Add("brick", kBrick);
    auto bond = [](int i, int j) {
        const int b = (i + (j % 2)) / 2;
        return 0.78f + 0.22f * Hash01(501 + static_cast<uint32_t>(j), static_cast<uint32_t>(b));
    };
    Courses(brick, {-3, 0, 0.2f}, {6, 0, 0}, {0, 2, 0}, 0.5f, 0.333f, bond);
    Courses(brick, {3, 0, -0.2f}, {-6, 0, 0}, {0, 2, 0}, 0.5f, 0.333f, bond);
    Courses(brick, {3, 0, 0.2f}, {0, 0, -0.4f}, {0, 2, 0}, 0.4f, 0.333f, bond);
    Courses(brick, {-3, 0, -0.2f}, {0, 0, 0.4f}, {0, 2, 0}, 0.4f, 0.333f, bond);
    ShadeFrom(brick, 0, [](glm::vec3 q, glm::vec3) { return q.y < 0.3f ? 0.8f : 1.0f; });
    Part& cap = n.Add("concrete", kConcrete);
    BoxFaces(cap, {-3.05f, 2.0f, -0.25f}, {3.05f, 2.1f, 0.25f}, kSides | kPosY | kNegY);
    BoxFaces(far.Add("brick", kBrick), {-3, 0, -0.2f}, {3, 2, 0.2f}, kSides);
    Box(far.Add("concrete", kConcrete), {-3.05f, 2.0f, -0.25f}, {3.05f, 2.1f, 0.25f});
    return KitModel("wall", std::move(n), std::move(far));
}

}  // namespace

std::vector<Model> FixtureModels() {
    return {Car(), Dock(), Wall()};
}

}  // namespace modelgen
