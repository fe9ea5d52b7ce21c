#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/FixedClock.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsScene.h"

using namespace ls;
using namespace physics_test;

namespace {

struct RigidbodyTest : ::testing::Test {
    RigidbodyTest() {
        // One fixed step per frame, so a frame is exactly one simulation step.
        engine.SetClock(std::make_unique<FixedClock>(0.02));
        engine.fixedDeltaTime = 0.02f;
    }
    ~RigidbodyTest() override { Physics::gravity = {0.0f, -9.81f, 0.0f}; }
    HeadlessEngine engine;
};

Rigidbody* Floating(const glm::vec3& pos, float mass = 1.0f) {
    Rigidbody* rb = BodyBox("floating", pos, false, mass);
    rb->useGravity = false;
    return rb;
}

TEST_F(RigidbodyTest, KinematicBodiesHoldReleasedOnesFallAndMoveTheirTransform) {
    Rigidbody* rb = BodyBox("part", {0, 10, 0}, true);
    engine.StepFor(1.0);
    EXPECT_EQ(rb->transform().position(), glm::vec3(0, 10, 0));
    EXPECT_TRUE(rb->isKinematic());

    rb->SetKinematic(false);
    engine.StepFor(1.0);  // 50 steps
    const glm::vec3 p = rb->transform().position();
    EXPECT_NEAR(p.y, 10.0f - 0.5f * 9.81f, 0.3f);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.25f);
    // The collider went along: a ray from above meets the box's top where the transform now is.
    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, h));
    EXPECT_NEAR(h.point.y, p.y + 0.5f, 1e-3f);
    EXPECT_EQ(h.rigidbody, rb);

    rb->SetKinematic(true);  // caught again: it stays where it is
    const glm::vec3 caught = rb->transform().position();
    engine.StepFor(0.5);
    EXPECT_EQ(rb->transform().position(), caught);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
}

TEST_F(RigidbodyTest, ABodyComesToRestOnTheGround) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* rb = BodyBox("crate", {0, 3, 0}, false);
    engine.StepFor(3.0);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);
}

TEST_F(RigidbodyTest, TimeScaleSlowsTheFall) {
    Rigidbody* rb = BodyBox("part", {0, 10, 0}, false);
    Time::SetTimeScale(0.001f);
    engine.StepFor(30.0);  // 0.03 s of game time: a single step
    const float slowDrop = 10.0f - rb->transform().position().y;
    EXPECT_GT(slowDrop, 0.0f);
    EXPECT_LT(slowDrop, 0.01f);
    Time::SetTimeScale(1.0f);
    engine.StepFor(0.5);
    EXPECT_GT(10.0f - rb->transform().position().y, 1.0f);
}

TEST_F(RigidbodyTest, ForceModes) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one 0.02 s step from a push of 10 on mass 2
    } cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody* rb = Floating({0, 0, 0}, 2.0f);
        rb->AddForce({10, 0, 0}, c.mode);
        engine.Step();
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        engine.Step();  // a push lasts one step
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        Destroy(rb->gameObject());
        engine.Step();
    }
}

TEST_F(RigidbodyTest, KinematicBodiesIgnorePushes) {
    Rigidbody* rb = BodyBox("part", {0, 0, 0}, true);
    rb->AddForce({10, 0, 0}, ForceMode::Impulse);
    rb->AddExplosionForce(50, {1, 0, 0}, 5, 0, ForceMode::Impulse);
    rb->SetVelocity({4, 0, 0});
    engine.StepFor(0.2);
    EXPECT_EQ(rb->transform().position(), glm::vec3(0.0f));
}

TEST_F(RigidbodyTest, ExplosionFallsOffLinearlyToTheRadius) {
    const float radius = 4.0f, strength = 10.0f;
    struct Case {
        float distance;
        float expectedSpeed;
    } cases[] = {
        {0.25f * radius, 0.75f * strength},
        {0.75f * radius, 0.25f * strength},
        {radius, 0.0f},
        {1.5f * radius, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Rigidbody* rb = Floating({c.distance, 0, 0});
        rb->AddExplosionForce(strength, {0, 0, 0}, radius, 0.0f, ForceMode::Impulse);
        const glm::vec3 v = rb->velocity();
        EXPECT_NEAR(v.x, c.expectedSpeed, 1e-4f);  // away from the centre
        EXPECT_NEAR(v.y, 0.0f, 1e-5f);
        Destroy(rb->gameObject());
        engine.Step();
    }
}

TEST_F(RigidbodyTest, ExplosionUpwardsModifierLiftsAndMassMatters) {
    Rigidbody* light = Floating({2, 0, 0}, 1.0f);
    Rigidbody* heavy = Floating({0, 0, 2}, 2.0f);
    for (Rigidbody* rb : {light, heavy}) rb->AddExplosionForce(10, {0, 0, 0}, 4, 1.0f, ForceMode::Impulse);
    // Half strength at half the radius, pushed from a point 1 below the centre.
    const glm::vec3 v = light->velocity();
    EXPECT_NEAR(glm::length(v), 5.0f, 1e-4f);
    EXPECT_NEAR(v.y / v.x, 0.5f, 1e-4f);
    EXPECT_NEAR(glm::length(heavy->velocity()), 2.5f, 1e-4f);
    EXPECT_GT(heavy->velocity().y, 0.0f);
}

TEST_F(RigidbodyTest, VelocityCanBeReadAndSet) {
    Rigidbody* rb = Floating({0, 0, 0});
    rb->SetVelocity({3, 0, -1});
    EXPECT_EQ(rb->velocity(), glm::vec3(3, 0, -1));
    for (int i = 0; i < 10; ++i) engine.Step();
    EXPECT_NEAR(rb->transform().position().x, 0.6f, 1e-4f);
    EXPECT_NEAR(rb->transform().position().z, -0.2f, 1e-4f);
    rb->SetAngularVelocity({0, 2, 0});
    engine.Step();
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f * (1.0f - 0.05f * 0.02f), 0.01f);  // angular drag
    EXPECT_GT(Quat::Angle(rb->transform().rotation(), Quat::identity), 1.0f);
}

TEST_F(RigidbodyTest, PushesGivenBeforeTheBodyJoinsAreKept) {
    engine.BeginBuild();
    GameObject* shell = Box("shell", {0, 0, 0}, glm::vec3(0.1f));
    auto* rb = shell->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->mass = 0.5f;
    rb->AddForce({0, 0, 2}, ForceMode::Impulse);
    engine.EndBuild();
    EXPECT_NEAR(rb->velocity().z, 4.0f, 1e-4f);
}

TEST_F(RigidbodyTest, DynamicBodyKeepsItsWorldPoseWhenItsParentMoves) {
    GameObject* figure = GameObject::Create("figure");
    Rigidbody* part = BodyBox("part", {0, 5, 0}, false, 1.0f, glm::vec3(1), &figure->transform());
    part->useGravity = false;
    engine.Step();
    figure->transform().SetPosition({10, 0, 0});
    engine.Step();
    EXPECT_NEAR(part->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(part->transform().position().y, 5.0f, 1e-4f);
    // Its own transform, though, moves it.
    part->transform().SetPosition({-3, 5, 0});
    engine.Step();
    EXPECT_NEAR(part->transform().position().x, -3.0f, 1e-4f);
    EXPECT_EQ(Physics::OverlapSphere({-3, 5, 0}, 0.1f).size(), 1u);
}

TEST_F(RigidbodyTest, BodyAddedToAnObjectWithAColliderTakesItOver) {
    GameObject* gun = Box("gun", {0, 5, 0}, {0.2f, 0.2f, 1.0f});
    engine.Step();
    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, h));
    EXPECT_EQ(h.rigidbody, nullptr);
    auto* rb = gun->AddComponent<Rigidbody>();
    engine.StepFor(0.5);
    EXPECT_LT(gun->transform().position().y, 4.0f);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, h));
    EXPECT_EQ(h.rigidbody, rb);
    EXPECT_NEAR(h.point.y, gun->transform().position().y + 0.1f, 1e-3f);
}

TEST_F(RigidbodyTest, GravitySwitches) {
    Rigidbody* still = Floating({0, 0, 0});
    Rigidbody* falling = BodyBox("falling", {5, 0, 0}, false);
    Physics::gravity = {0, -20, 0};
    engine.StepFor(0.5);
    EXPECT_EQ(still->transform().position(), glm::vec3(0.0f));
    EXPECT_NEAR(falling->velocity().y, -10.0f, 0.5f);
    falling->useGravity = false;
    engine.Step();
    const float v = falling->velocity().y;
    engine.StepFor(0.2);
    EXPECT_NEAR(falling->velocity().y, v, 1e-4f);
}

TEST_F(RigidbodyTest, InactiveBodiesAreNotSimulated) {
    Rigidbody* rb = BodyBox("part", {0, 10, 0}, false);
    rb->gameObject()->SetActive(false);
    engine.StepFor(0.5);
    EXPECT_EQ(rb->transform().position(), glm::vec3(0, 10, 0));
    EXPECT_EQ(PhysicsWorld::Get().GetStats().bodies, 0u);
    rb->gameObject()->SetActive(true);
    engine.StepFor(0.5);
    EXPECT_LT(rb->transform().position().y, 9.0f);
}

// A kinematic body left still sleeps and leaves the simulation's step; rays, overlaps and falling bodies
// must still meet it, and a write to its transform must bring it back where it was moved to.
TEST_F(RigidbodyTest, AStillKinematicBodyIsMetWhereItRestsAndWhereItIsMovedTo) {
    Rigidbody* platform = BodyBox("platform", {0, 0, 0}, true, 1.0f, {4, 1, 4});
    engine.StepFor(0.5);
    ASSERT_TRUE(platform->IsSleeping());
    EXPECT_EQ(PhysicsWorld::Get().GetStats().bulletObjects, 1u);
    RaycastHit h;
    ASSERT_TRUE(Physics::Raycast({1, 10, 1}, {0, -1, 0}, h));
    EXPECT_EQ(h.rigidbody, platform);
    EXPECT_NEAR(h.point.y, 0.5f, 1e-4f);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);

    // A crate dropped on it lands on it.
    Rigidbody* crate = BodyBox("crate", {0, 3, 0}, false);
    engine.StepFor(2.0);
    EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.05f);
    EXPECT_TRUE(platform->IsSleeping());

    // Moved while asleep: the next query meets it at its new place only, and it is awake again.
    crate->gameObject()->SetActive(false);
    engine.StepFor(0.5);
    platform->transform().SetPosition({20, 0, 0});
    ASSERT_TRUE(Physics::Raycast({21, 10, 1}, {0, -1, 0}, h));
    EXPECT_EQ(h.rigidbody, platform);
    EXPECT_FALSE(Physics::Raycast({1, 10, 1}, {0, -1, 0}, h));
    EXPECT_FALSE(platform->IsSleeping());
    // Still there after it has slept again, and a crate lands on it there.
    engine.StepFor(0.5);
    EXPECT_TRUE(platform->IsSleeping());
    crate->transform().SetPosition({20, 3, 0});
    crate->gameObject()->SetActive(true);
    engine.StepFor(2.0);
    EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.05f);
    EXPECT_NEAR(crate->transform().position().x, 20.0f, 0.05f);
    EXPECT_EQ(PhysicsWorld::Get().GetStats().bulletObjects, 2u);
}

// Moving again, a body that had gone to sleep takes part in the simulation as a moving one: what rests on
// it is carried along, not left behind while it slides away underneath.
TEST_F(RigidbodyTest, AKinematicBodyThatSleptCarriesWhatRestsOnItWhenItMovesAgain) {
    Rigidbody* platform = BodyBox("platform", {0, 0, 0}, true, 1.0f, {6, 1, 6});
    Rigidbody* crate = BodyBox("crate", {0, 1.5f, 0}, false);
    engine.StepFor(2.0);
    ASSERT_TRUE(platform->IsSleeping());
    ASSERT_NEAR(crate->transform().position().y, 1.0f, 0.05f);
    for (int i = 1; i <= 50; ++i) {
        platform->transform().SetPosition({0.02f * static_cast<float>(i), 0, 0});
        engine.Step();
    }
    EXPECT_GT(crate->transform().position().x, 0.5f);
}

TEST_F(RigidbodyTest, DumpShowsTheBody) {
    Rigidbody* rb = BodyBox("part", {0, 0, 0}, true, 3.0f);
    nlohmann::json j;
    rb->DumpState(j);
    EXPECT_EQ(j["mass"], 3.0f);
    EXPECT_EQ(j["isKinematic"], true);
    EXPECT_EQ(j["velocity"].size(), 3u);
}

// A small pile of boxes knocked over: two runs from the same start end bit for bit the same.
std::vector<glm::vec3> RunPile() {
    HeadlessEngine e;
    e.SetClock(std::make_unique<FixedClock>(0.02));
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < 6; ++i)
        boxes.push_back(BodyBox(
            "box", {0.1f * static_cast<float>(i % 2), 0.5f + 1.01f * static_cast<float>(i), 0}, false));
    boxes.back()->AddForce({3, 0, 1}, ForceMode::Impulse);
    e.StepFor(3.0);
    std::vector<glm::vec3> out;
    for (Rigidbody* rb : boxes) out.push_back(rb->transform().position());
    return out;
}

TEST(RigidbodyDeterminism, SameInputsSameRun) {
    const auto a = RunPile();
    const auto b = RunPile();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
    // The pile did fall over, or the comparison would prove little.
    EXPECT_LT(a.back().y, 5.0f);
}

}  // namespace
