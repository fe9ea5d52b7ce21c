/*
 * Builds small collider layouts in a fresh engine and checks which colliders
 * Physics::OverlapSphere returns for a given centre, radius and layer mask. The helpers place the
 * objects and the tests then compare the result by count, by owner or by order. Mostly no step
 * runs between building and asking, so the query itself has to see the new colliders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/app/HeadlessEngine.h"
#include "platform/physics/PhysicsScene.h"

using namespace ls;
using namespace physics_test;

namespace {

// gtest constructs the fixture anew for each test, so the exact result counts below start from an
// engine of their own.
struct OverlapSphereTest : ::testing::Test {
    HeadlessEngine engine;
};

// Matches by owning object, so a collider of whichever shape on `go` will do.
bool Contains(const std::vector<Collider*>& v, const GameObject* go) {
    return std::any_of(v.begin(), v.end(), [go](Collider* c) { return c->gameObject() == go; });
}

TEST_F(OverlapSphereTest, FindsTriggersAndRespectsTheMask) {
    // The three near shapes are centred 2 from the origin and reach in to 1.5, inside the sphere
    // of radius 2. The far box only starts at 9.5.
    GameObject* solid = Box("solid", {2, 0, 0});
    GameObject* trigger = Ball("trigger", {0, 2, 0});
    trigger->GetComponent<Collider>()->SetTrigger(true);
    GameObject* otherLayer = Box("other layer", {-2, 0, 0}, glm::vec3(1), 9);
    GameObject* far = Box("far", {10, 0, 0});

    auto all = Physics::OverlapSphere({0, 0, 0}, 2.0f);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_TRUE(Contains(all, solid));
    EXPECT_TRUE(Contains(all, trigger));
    EXPECT_TRUE(Contains(all, otherLayer));
    EXPECT_FALSE(Contains(all, far));

    // Clears only the bit of layer 9, so the two objects on layer 0 remain.
    auto masked = Physics::OverlapSphere({0, 0, 0}, 2.0f, ~(1 << 9));
    EXPECT_EQ(masked.size(), 2u);
    EXPECT_FALSE(Contains(masked, otherLayer));
    EXPECT_TRUE(Contains(Physics::OverlapSphere({0, 0, 0}, 2.0f, 1 << 9), otherLayer));
}

// The test is on the true shapes, not their bounds: a sphere off a box's corner does not touch it.
TEST_F(OverlapSphereTest, TouchingIsDecidedOnTheExactShape) {
    Box("cube", {0, 0, 0}, {2, 2, 2});
    GameObject* pill = GameObject::Create("pill");
    pill->transform().SetPosition({10, 0, 0});
    auto* cap = pill->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(4.0f);  // segment from y = -1.5 to 1.5
    const float corner = std::sqrt(3.0f);
    struct Case {
        const char* name;
        glm::vec3 centre;
        float radius;
        size_t found;
    } cases[] = {
        {"face, touching", {2.2f, 0, 0}, 1.25f, 1},
        {"face, short", {2.2f, 0, 0}, 1.15f, 0},
        {"corner, short", {2, 2, 2}, corner - 0.01f, 0},
        {"corner, touching", {2, 2, 2}, corner + 0.01f, 1},
        {"inside", {0.2f, 0.1f, 0}, 0.05f, 1},
        {"capsule side", {11, 1, 0}, 0.55f, 1},
        {"capsule past the cap", {10, 2.2f, 0}, 0.15f, 0},
        {"capsule cap", {10, 2.2f, 0}, 0.25f, 1},
    };
    // A count is enough because the cube and the capsule stand too far apart for one sphere to
    // reach both. The cube's face is 2.2 - 1 = 1.2 away, between the radii 1.15 and 1.25; the
    // capsule's tip at y = 2 is 0.2 away, between 0.15 and 0.25.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Physics::OverlapSphere(c.centre, c.radius).size(), c.found);
    }
}

TEST_F(OverlapSphereTest, EachColliderOnceNearestFirst) {
    // Two colliders on one body and one on its own.
    Rigidbody* rb = BodyBox("body", {3, 0, 0}, true);
    // Created before `single` but farther out. The near faces are at 0.5, 2.5 and 4.5, so creation
    // order would not pass for distance order.
    GameObject* second = Box("second part", {5, 0, 0}, glm::vec3(1), 0, &rb->transform());
    GameObject* single = Box("single", {1, 0, 0});
    const auto found = Physics::OverlapSphere({0, 0, 0}, 10.0f);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->gameObject(), single);
    EXPECT_EQ(found[1]->gameObject(), rb->gameObject());
    EXPECT_EQ(found[2]->gameObject(), second);
    EXPECT_EQ(found[2]->attachedRigidbody(), rb);
}

TEST_F(OverlapSphereTest, BadInputFindsNothing) {
    Box("cube", {0, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(Physics::OverlapSphere({nan, 0, 0}, 1.0f).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, nan).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, inf).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.0f).empty());
    // Zero is a valid radius, unlike the values above.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.0f).size(), 1u);  // a point inside
}

TEST_F(OverlapSphereTest, FollowsMovingKinematicBodies) {
    Rigidbody* rb = BodyBox("walker", {0, 0, 0}, true);
    engine.Step();
    // Each move of 3 exceeds the box's width, so the old and new places never overlap. Both
    // queries come before the step and must pick up the move themselves.
    for (int i = 1; i <= 5; ++i) {
        rb->transform().SetPosition({static_cast<float>(i) * 3.0f, 0, 0});
        EXPECT_EQ(Physics::OverlapSphere({static_cast<float>(i) * 3.0f, 0, 0}, 0.1f).size(), 1u) << i;
        EXPECT_TRUE(Physics::OverlapSphere({static_cast<float>(i - 1) * 3.0f, 0, 0}, 0.1f).empty()) << i;
        engine.Step();
    }
}

}  // namespace
