/*
 * Checks that PoseOffset turns a transform about a pivot, relative to a rest pose it remembers.
 * Turning back to identity must restore that rest pose, unless somebody else has moved the
 * transform in the meantime.
 */
#include <gtest/gtest.h>

#include "platform/anim/PoseOffset.h"
#include "platform/core/Engine.h"

using namespace ls;

namespace {

// The tolerance absorbs the rounding of the rotation and scale arithmetic.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(a, b) < 1e-4f;
}

TEST(PoseOffsetTest, TurnsAboutItsPivotAndBackToRest) {
    Engine engine;
    GameObject* body = GameObject::Create("Body");
    GameObject* arm = GameObject::Create("Arm", &body->transform());
    arm->transform().SetLocalPosition({0.3f, 1.2f, 0});
    arm->transform().SetLocalScale({0.1f, 0.6f, 0.1f});
    auto* pose = arm->AddComponent<PoseOffset>();
    pose->pivot = {0, 0.5f, 0};  // the shoulder: the top of the arm
    // Pivot and hand are in the arm's local space, so the 0.6 scale applies: the shoulder lies at
    // 1.2 + 0.3 = 1.5 and the hand at 1.2 - 0.3 = 0.9. They are 0.6 apart, which is the forward
    // reach expected after the turn.
    const glm::vec3 shoulder = arm->transform().TransformPoint(pose->pivot);
    const glm::vec3 hand = arm->transform().TransformPoint({0, -0.5f, 0});

    pose->SetTurn(Quat::Euler(-90, 0, 0));  // forward, along +Z
    EXPECT_TRUE(Near(arm->transform().TransformPoint(pose->pivot), shoulder));
    EXPECT_TRUE(Near(arm->transform().TransformPoint({0, -0.5f, 0}), shoulder + glm::vec3(0, 0, 0.6f)));

    pose->SetTurn(Quat::identity);
    EXPECT_TRUE(Near(arm->transform().TransformPoint({0, -0.5f, 0}), hand));
    EXPECT_TRUE(Near(arm->transform().localPosition(), {0.3f, 1.2f, 0}));
}

TEST(PoseOffsetTest, AWriteByAnyoneElseBecomesTheRestPose) {
    Engine engine;
    GameObject* part = GameObject::Create("Part");
    auto* pose = part->AddComponent<PoseOffset>();
    // A turn is already applied when the outside write comes, so the component must tell that
    // write from its own.
    pose->SetTurn(Quat::Euler(0, 0, 30));
    part->transform().SetLocalPosition({5, 0, 0});  // e.g. the game puts it somewhere else
    part->transform().SetLocalRotation(Quat::identity);
    pose->SetTurn(Quat::identity);
    EXPECT_TRUE(Near(part->transform().localPosition(), {5, 0, 0}));
    EXPECT_TRUE(Near(pose->restPosition(), {5, 0, 0}));
}

TEST(PoseOffsetTest, AnUnchangedTurnWritesNothing) {
    Engine engine;
    GameObject* part = GameObject::Create("Part");
    auto* pose = part->AddComponent<PoseOffset>();
    pose->SetTurn(Quat::Euler(10, 0, 0));
    // Taken after the first turn, which does write to the transform.
    const uint64_t v = part->transform().version();
    pose->SetTurn(Quat::Euler(10, 0, 0));
    EXPECT_EQ(part->transform().version(), v) << "a held pose costs the physics nothing";
}

}  // namespace
