#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mission/content/LayoutSight.h"
#include "platform/core/Transform.h"
#include "player/AimRigGeometry.h"

using namespace ls;

namespace {

MapPiece Box(glm::vec3 at, glm::vec3 size, glm::vec3 euler = {}) {
    MapPiece p;
    p.name = "Box";
    p.position = at;
    p.size = size;
    p.rotation = Quat::Euler(euler);
    return p;
}

// A flat ground with the post at the south and one enemy 40 m north.
struct SightCheckTest : ::testing::Test {
    MapData map;
    LayoutData layout;
    void SetUp() override {
        map.pieces.push_back(Box({0, -0.5f, 20}, {200, 1, 200}));
        map.pieces.back().name = "Ground";
        map.pieces.push_back(Box({0, 5, -5}, {4, 10, 4}));
        map.pieces.back().name = "PostTower";
        layout.player = {{0, 10, -5}, 0};
        layout.enemies.push_back({{{0, 0, 40}, 180}, {}});
    }
};

TEST_F(SightCheckTest, AClearFieldHasNoFaults) {
    EXPECT_TRUE(LayoutSight::Check(map, layout, 1.2f).empty());
}

struct BlockCase {
    const char* what;
    MapPiece piece;
    const char* fault;
};

class SightBlockTest : public SightCheckTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(SightBlockTest, APieceInTheWayIsNamed) {
    const BlockCase c = GetParam();
    map.pieces.push_back(c.piece);
    map.pieces.back().name = c.what;
    auto faults = LayoutSight::Check(map, layout, 1.2f);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
}

// A wall across the line, a tilted slab, a round rock, a wall through the figure.
INSTANTIATE_TEST_SUITE_P(
    Blockers, SightBlockTest,
    ::testing::Values(BlockCase{"Wall", Box({0, 2, 30}, {6, 4, 0.5f}),
                                "enemy 0 at (0, 1.2, 40) is hidden by Wall"},
                      BlockCase{"Slab", Box({0, 5.8f, 20}, {6, 0.2f, 6}, {30, 0, 0}), "is hidden by Slab"},
                      BlockCase{"Rock",
                                [] {
                                    MapPiece p = Box({0, 5, 20}, {3, 3, 3});
                                    p.shape = PrimitiveType::Sphere;
                                    return p;
                                }(),
                                "is hidden by Rock"},
                      BlockCase{"Pillar", Box({0, 1, 40}, {0.5f, 2, 0.5f}), "stands inside Pillar"}));

TEST_F(SightCheckTest, PiecesWithoutCollidersAndRoundRocksBesideTheLineDoNotBlock) {
    MapPiece glass = Box({0, 2, 30}, {6, 4, 0.5f});
    glass.collider = false;
    map.pieces.push_back(glass);
    // Beside the aiming camera's line at 20 m, 1.2 m off across and up: the line passes through the
    // rock's box, 1.7 m from its centre, so outside the sphere of radius 1.5.
    const glm::vec3 torso = LayoutSight::Torso(layout.enemies[0].at.position);
    const glm::vec3 eye = LayoutSight::AimCamera(layout.player, torso);
    const glm::vec3 onLine = glm::mix(eye, torso, (20.0f - eye.z) / (torso.z - eye.z));
    MapPiece rock = Box(onLine + glm::vec3(1.2f, 1.2f, 0), {3, 3, 3});
    rock.shape = PrimitiveType::Sphere;  // its box would touch the line; the sphere does not
    map.pieces.push_back(rock);
    EXPECT_TRUE(LayoutSight::Check(map, layout, 1.2f).empty());
}

// The shot leaves the zoomed camera over the right shoulder, not the eye: a pole that the eye looks past
// but that stands in the camera's line hides the enemy.
TEST_F(SightCheckTest, SightIsFromTheAimingCameraNotTheEye) {
    const glm::vec3 torso = LayoutSight::Torso(layout.enemies[0].at.position);
    const glm::vec3 camera = LayoutSight::AimCamera(layout.player, torso);
    // Straight ahead of the post: the pivot's side offset across, the aiming camera's lead along.
    EXPECT_NEAR(glm::distance(glm::vec2(camera.x, camera.z), glm::vec2(0, -5)),
                glm::length(glm::vec2(AimRigGeometry::kPivot.x, AimRigGeometry::kAimCameraAhead)), 0.05f)
        << "beside the eye, over the shoulder";
    EXPECT_GT(camera.x, 0.5f) << "over the right shoulder";
    const glm::vec3 near = glm::mix(camera, torso, 0.1f);
    map.pieces.push_back(Box({near.x, near.y, near.z}, {0.2f, 6, 0.2f}));
    map.pieces.back().name = "LampPole";
    ASSERT_EQ(LayoutSight::FirstBlocker(map, LayoutSight::Eye(layout), torso - glm::vec3(0, 0, 0.3f)),
              nullptr)
        << "the eye sees past the pole";
    auto faults = LayoutSight::Check(map, layout, 1.2f);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("enemy 0 at (0, 1.2, 40) is hidden by LampPole"), std::string::npos)
        << faults[0];
}

// Cases the old sight lines let through: a body seen only beside a post, a barrel behind a figure, a
// walker out of sight for most of its round.
TEST_F(SightCheckTest, BodiesBarrelsAndRoundsMustShow) {
    struct Case {
        const char* what;
        std::function<void(MapData&, LayoutData&)> build;
        const char* fault;
    };
    const Case cases[] = {
        {"a post beside the torso's centre on each side",
         [](MapData& m, LayoutData&) {
             for (float x : {-0.2f, 0.2f}) {
                 m.pieces.push_back(Box({x, 1.5f, 39}, {0.15f, 3, 0.15f}));
                 m.pieces.back().name = "Post";
             }
         },
         "enemy 0 at (0, 1.2, 40) is mostly hidden by Post"},
        {"a barrel behind an enemy",
         [](MapData&, LayoutData& l) {
             l.barrels.push_back({{0, 0, 42}, 0});
         },
         "barrel 0 at (0, 0.45, 42) is hidden by enemy 0"},
        {"a round behind a long wall",
         [](MapData& m, LayoutData& l) {
             l.points.push_back({"a", {{10, 0, 60}, 0}});
             l.points.push_back({"b", {{-10, 0, 60}, 0}});
             l.enemies[0].route = {"a", "b"};
             m.pieces.push_back(Box({0, 2, 55}, {14, 4, 0.5f}));
             m.pieces.back().name = "LongWall";
         },
         "enemy 0 is hidden for"},
    };
    for (const Case& c : cases) {
        MapData m = map;
        LayoutData l = layout;
        c.build(m, l);
        const auto faults = LayoutSight::Check(m, l, 1.2f);
        bool found = false;
        for (const std::string& f : faults) found = found || f.find(c.fault) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": " << ::testing::PrintToString(faults);
    }
}

TEST_F(SightCheckTest, FiguresAndPropsInTheLineCount) {
    layout.civilians.push_back({{{0, 0, 38}, 0}, {}});
    auto faults = LayoutSight::Check(map, layout, 1.2f);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("hidden by civilian 0"), std::string::npos) << faults[0];
}

TEST_F(SightCheckTest, RoutePointsMustBeSeenAndStoodOn) {
    layout.points.push_back({"far", {{0, 0, 60}, 0}});
    layout.points.push_back({"air", {{10, 5, 40}, 0}});
    layout.enemies[0].route = {"far", "air"};
    map.pieces.push_back(Box({0, 2, 55}, {6, 4, 0.5f}));
    map.pieces.back().name = "Fence";
    auto faults = LayoutSight::Check(map, layout, 1.2f);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("walking to far"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("point air at (10, 5, 40) has nothing to stand on"), std::string::npos)
        << faults[1];
}

TEST_F(SightCheckTest, ATrapMustShowItsLockToThePost) {
    layout.traps.push_back({{5, 0, 35}, 180});
    EXPECT_TRUE(LayoutSight::Check(map, layout, 1.2f).empty());
    layout.traps[0].yaw = 0;  // the lock on the far side of the cage
    auto faults = LayoutSight::Check(map, layout, 1.2f);
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults.back().find("trap 0's lock faces away from the post"), std::string::npos)
        << faults.back();
}

}  // namespace
