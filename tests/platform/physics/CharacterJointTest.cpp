#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/FixedClock.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsScene.h"

using namespace ls;
using namespace physics_test;

namespace {

struct CharacterJointTest : ::testing::Test {
    CharacterJointTest() { engine.SetClock(std::make_unique<FixedClock>(0.02)); }
    HeadlessEngine engine;
};

// An upper and a lower part, one above the other, touching at y = 1; the lower one hangs on the upper.
struct TwoParts {
    Rigidbody* upper;
    Rigidbody* lower;
    CharacterJoint* joint = nullptr;
    explicit TwoParts(bool joined) {
        Engine& e = Engine::Get();
        e.BeginBuild();
        GameObject* root = GameObject::Create("figure");
        upper = BodyBox("upper", {0, 1.5f, 0}, true, 1.0f, {0.3f, 0.9f, 0.3f}, &root->transform());
        lower = BodyBox("lower", {0, 0.5f, 0}, true, 1.0f, {0.3f, 0.9f, 0.3f}, &upper->transform());
        if (joined) {
            joint = lower->gameObject()->AddComponent<CharacterJoint>();
            joint->SetConnectedBody(upper);
            joint->anchor = {0, 0.5f, 0};  // the lower part's top
        }
        e.EndBuild();
    }
    void Release() {
        upper->SetKinematic(false);
        lower->SetKinematic(false);
    }
    // Over `steps` frames, the widest the lower part swings away from hanging straight down, in degrees.
    float WidestSwing(Engine& e, int steps) const {
        float widest = 0.0f;
        for (int i = 0; i < steps; ++i) {
            e.Step();
            const glm::vec3 down = lower->transform().rotation() * glm::vec3(0, -1, 0);
            widest = std::max(widest, Vec::Angle(down, {0, -1, 0}));
        }
        return widest;
    }
    // Where the joint's two sides are: the lower part's top and the upper part's bottom.
    float Gap() const {
        return glm::length(lower->transform().TransformPoint({0, 0.5f, 0}) -
                           upper->transform().TransformPoint({0, -0.5f, 0}));
    }
};

TEST_F(CharacterJointTest, JointKeepsReleasedPartsTogether) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    TwoParts parts(true);
    engine.StepFor(0.5);
    EXPECT_EQ(PhysicsWorld::Get().GetStats().activeJoints, 0u);  // both kinematic: nothing to hold
    ASSERT_NEAR(parts.Gap(), 0.0f, 1e-4f);

    parts.Release();
    EXPECT_EQ(PhysicsWorld::Get().GetStats().activeJoints, 1u);
    parts.upper->AddForce({4, 0, 0}, ForceMode::Impulse);
    float worst = 0.0f;
    for (int i = 0; i < 150; ++i) {
        engine.Step();
        worst = std::max(worst, parts.Gap());
    }
    EXPECT_LT(worst, 0.05f);
    // It did fall over rather than stand still.
    EXPECT_LT(parts.upper->transform().position().y, 1.0f);
}

TEST_F(CharacterJointTest, WithoutTheJointThePartsComeApart) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    TwoParts parts(false);
    engine.Step();
    parts.Release();
    parts.upper->AddForce({4, 0, 0}, ForceMode::Impulse);
    engine.StepFor(3.0);
    EXPECT_GT(parts.Gap(), 0.3f);
}

TEST_F(CharacterJointTest, LimitsKeepTheBend) {
    // Hanging from a fixed upper part, the lower one is kicked sideways: it swings, but no further
    // than the swing limit from where it started.
    TwoParts parts(true);
    parts.joint->SetLimits(20.0f, 10.0f);
    engine.Step();
    parts.lower->SetKinematic(false);
    parts.lower->AddForce({6, 0, 0}, ForceMode::Impulse);
    const float widest = parts.WidestSwing(engine, 100);
    EXPECT_GT(widest, 10.0f);
    EXPECT_LT(widest, 26.0f);
    EXPECT_NEAR(parts.Gap(), 0.0f, 0.03f);
}

TEST_F(CharacterJointTest, RagdollOfTenPartsFallsAsOne) {
    Box("ground", {0, -0.5f, 0}, {40, 1, 40});
    engine.BeginBuild();
    GameObject* figure = GameObject::Create("enemy");
    figure->transform().SetPosition({0, 0.1f, 0});
    // A chain of ten parts standing up, each hung on the one below.
    std::vector<Rigidbody*> parts;
    Transform* parent = &figure->transform();
    for (int i = 0; i < 10; ++i) {
        Rigidbody* rb = BodyBox("part" + std::to_string(i), {0, 0.3f + 0.4f * static_cast<float>(i), 0}, true,
                                1.0f, {0.3f, 0.38f, 0.3f}, parent);
        if (!parts.empty()) {
            auto* j = rb->gameObject()->AddComponent<CharacterJoint>();
            j->SetConnectedBody(parts.back());
            j->anchor = {0, -0.2f, 0};
        }
        parts.push_back(rb);
        parent = &rb->transform();
    }
    engine.EndBuild();
    engine.StepFor(0.3);
    for (Rigidbody* rb : parts) rb->SetKinematic(false);
    EXPECT_EQ(PhysicsWorld::Get().GetStats().activeJoints, 9u);
    parts.back()->AddForce({3, 0, 0}, ForceMode::Impulse);
    engine.StepFor(4.0);
    for (size_t i = 1; i < parts.size(); ++i) {
        const glm::vec3 bottom = parts[i]->transform().TransformPoint({0, -0.2f, 0});
        const glm::vec3 top = parts[i - 1]->transform().TransformPoint({0, 0.2f, 0});
        EXPECT_LT(glm::length(bottom - top), 0.08f) << i;
    }
    // Down on the ground.
    EXPECT_LT(parts.back()->transform().position().y, 1.0f);
    // The figure's root did not move; the parts are where the simulation put them.
    EXPECT_EQ(figure->transform().position(), glm::vec3(0, 0.1f, 0));
}

// An enemy's life: it walks with its kinematic parts, is struck where it stands, falls as one ragdoll
// and is removed.
TEST_F(CharacterJointTest, WalkingFigureIsHitWhereItIsThenFallsAndGoes) {
    Box("ground", {0, -0.5f, 0}, {40, 1, 40});
    engine.BeginBuild();
    GameObject* enemy = GameObject::Create("enemy");
    Rigidbody* hips = BodyBox("hips", {0, 1.0f, 0}, true, 1.0f, {0.35f, 0.3f, 0.25f}, &enemy->transform());
    Rigidbody* chest = BodyBox("chest", {0, 1.4f, 0}, true, 1.0f, {0.35f, 0.4f, 0.25f}, &hips->transform());
    Rigidbody* head = BodyBox("head", {0, 1.8f, 0}, true, 1.0f, {0.25f, 0.25f, 0.25f}, &chest->transform());
    for (auto [part, to, anchorY] : {std::tuple{chest, hips, -0.2f}, std::tuple{head, chest, -0.15f}}) {
        auto* j = part->gameObject()->AddComponent<CharacterJoint>();
        j->SetConnectedBody(to);
        j->anchor = {0, anchorY, 0};
    }
    engine.EndBuild();
    auto walkTo = [enemy](float x) {
        glm::vec3 p = enemy->transform().localPosition();
        p.x = x;
        enemy->transform().SetLocalPosition(p);
    };
    for (int frame = 0; frame < 60; ++frame) {
        engine.Step();
        const float x = 0.05f * static_cast<float>(frame);
        RaycastHit h;
        ASSERT_TRUE(Physics::Raycast({x, 1.8f, -5}, {0, 0, 1}, h));
        EXPECT_EQ(h.rigidbody, head);
        // Walking on within the frame: the next query sees the new place too.
        walkTo(x + 0.025f);
        ASSERT_TRUE(Physics::Raycast({x + 0.025f, 1.8f, -5}, {0, 0, 1}, h));
        EXPECT_EQ(h.rigidbody, head);
        EXPECT_NEAR(h.point.z, -0.125f, 1e-4f);
        walkTo(x + 0.05f);
    }
    for (Rigidbody* rb : {hips, chest, head}) rb->SetKinematic(false);
    head->AddForce({0, 0, 3}, ForceMode::Impulse);
    engine.StepFor(2.0);
    EXPECT_LT(head->transform().position().y, 0.8f);
    const glm::vec3 neck = head->transform().TransformPoint({0, -0.15f, 0});
    EXPECT_LT(glm::length(neck - chest->transform().TransformPoint({0, 0.25f, 0})), 0.05f);

    Destroy(enemy);
    engine.Step();
    const auto stats = PhysicsWorld::Get().GetStats();
    EXPECT_EQ(stats.colliders, 1u);  // the ground
    EXPECT_EQ(stats.bodies, 0u);
    EXPECT_EQ(stats.joints, 0u);
    EXPECT_EQ(stats.bulletObjects, 1u);
}

TEST_F(CharacterJointTest, RemovedJointsAndPartsLeaveNoConstraintBehind) {
    TwoParts parts(true);
    engine.Step();
    parts.Release();
    ASSERT_EQ(PhysicsWorld::Get().GetStats().activeJoints, 1u);
    Destroy(parts.joint);
    parts.upper->SetKinematic(true);  // held up, while the lower part is free now and drops away
    engine.StepFor(1.0);
    EXPECT_EQ(PhysicsWorld::Get().GetStats().joints, 0u);
    EXPECT_GT(parts.Gap(), 2.0f);

    TwoParts again(true);
    engine.Step();
    again.Release();
    Destroy(again.upper->gameObject());  // the lower part goes with it, being its child
    engine.Step();
    const auto stats = PhysicsWorld::Get().GetStats();
    EXPECT_EQ(stats.activeJoints, 0u);
    EXPECT_EQ(stats.bodies, 2u);  // the first pair is still there
}

// The fixed step notices where the handle points, including a body that goes without ever joining the
// world: its handle reads null then, and a joint without a connected body hangs from the world.
TEST_F(CharacterJointTest, AJointFollowsItsConnectedBodyAtTheNextFixedStep) {
    TwoParts parts(true);
    GameObject* shelf = GameObject::Create("shelf");
    shelf->AddComponent<Rigidbody>()->SetKinematic(true);
    shelf->SetActive(false);
    Rigidbody* away = shelf->GetComponent<Rigidbody>();
    parts.joint->SetConnectedBody(away);
    engine.Step();
    parts.lower->SetKinematic(false);
    auto active = [&] {
        engine.StepFor(0.1);
        return PhysicsWorld::Get().GetStats().activeJoints;
    };
    EXPECT_EQ(active(), 0u);  // its connected body is not in the world: idle
    parts.joint->SetConnectedBody(parts.upper);
    EXPECT_EQ(active(), 1u);
    parts.joint->SetConnectedBody(away);
    EXPECT_EQ(active(), 0u);
    Destroy(shelf);
    EXPECT_EQ(active(), 1u);
    EXPECT_EQ(parts.joint->connectedBody(), nullptr);
}

// Limits set on a joint that already holds its parts reach the constraint: kicked as in the test above,
// the lower part stops at the new, narrower swing instead of the default 40 degrees.
TEST_F(CharacterJointTest, LimitsSetOnAHoldingJointTakeEffect) {
    TwoParts parts(true);
    engine.Step();
    parts.lower->SetKinematic(false);
    engine.Step();
    ASSERT_EQ(PhysicsWorld::Get().GetStats().activeJoints, 1u);
    parts.joint->SetLimits(20.0f, 10.0f);
    EXPECT_EQ(parts.joint->swingLimit(), 20.0f);
    EXPECT_EQ(parts.joint->twistLimit(), 10.0f);
    parts.lower->AddForce({6, 0, 0}, ForceMode::Impulse);
    const float widest = parts.WidestSwing(engine, 100);
    EXPECT_GT(widest, 10.0f);
    EXPECT_LT(widest, 26.0f);
}

// However its connected body was when it was destroyed, the joint's handle reads null without being
// written, and the lower part then hangs from the world where it is instead of dropping away.
TEST(CharacterJointEnd, ADestroyedConnectedBodyLeavesThePartHangingFromTheWorld) {
    enum class Was { InTheWorld, Disabled, NeverJoined };
    for (auto [name, was, heldBefore] : {std::tuple{"in the world", Was::InTheWorld, 1u},
                                         {"disabled", Was::Disabled, 0u},
                                         {"never joined", Was::NeverJoined, 0u}}) {
        SCOPED_TRACE(name);
        HeadlessEngine local;
        local.SetClock(std::make_unique<FixedClock>(0.02));
        TwoParts parts(true);
        local.BeginBuild();
        GameObject* shelf = GameObject::Create("shelf");
        shelf->transform().SetPosition({3, 1.5f, 0});
        if (was == Was::NeverJoined) shelf->SetActive(false);
        auto* held = shelf->AddComponent<Rigidbody>();
        held->SetKinematic(true);
        local.EndBuild();
        if (was == Was::Disabled) shelf->SetActive(false);
        parts.joint->SetConnectedBody(held);
        local.Step();
        parts.lower->SetKinematic(false);
        local.StepFor(0.1);
        ASSERT_EQ(PhysicsWorld::Get().GetStats().activeJoints, heldBefore);

        const float gap = parts.Gap();  // an idle joint let the part start to drop
        Destroy(shelf);
        local.StepFor(1.0);
        EXPECT_EQ(parts.joint->connectedBody(), nullptr);
        EXPECT_EQ(PhysicsWorld::Get().GetStats().activeJoints, 1u);
        EXPECT_NEAR(parts.Gap(), gap, 0.05f);
    }
}

}  // namespace
