/*
 * Checks that a bone is turned on each engine step so that a gun hanging from it points at a
 * target. The fixture wires bone, gun and target into the component by hand; the tests then change
 * the target, step the engine and measure the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "player/AimControllerManager.h"

using namespace ls;

namespace {

// A bone with a gun held off its pivot, and a point to aim at.
struct AimBone : ::testing::Test {
    HeadlessEngine engine;
    AimControllerManager* aim = nullptr;
    GameObject* bone = nullptr;
    GameObject* gun = nullptr;
    GameObject* target = nullptr;
    void SetUp() override {
        bone = GameObject::Create("Spine");
        bone->transform().SetLocalPosition({0, 1, 0});
        gun = GameObject::Create("Gun", &bone->transform());
        gun->transform().SetLocalPosition({0.2f, 0.4f, 0.3f});
        target = GameObject::Create("Target");
        aim = GameObject::Create("Aim")->AddComponent<AimControllerManager>();
        aim->bone = bone;
        aim->aimTransform = gun;
        aim->targetTransform = target;
    }
    // Measured from the gun rather than from the bone's pivot, because the gun sits off to the
    // side and moves as the bone turns.
    float AimError() const {
        const Transform& g = gun->transform();
        return Vec::Angle(g.forward(), target->transform().position() - g.position());
    }
};

TEST_F(AimBone, BoneTurnsSoTheAimMeetsTheTarget) {
    EXPECT_EQ(AimControllerManager::instance.get(), aim);
    for (const glm::vec3 p : {glm::vec3(10, 3, 50), glm::vec3(-30, -4, 40), glm::vec3(5, 1, 80)}) {
        target->transform().SetLocalPosition(p);
        engine.Step();
        EXPECT_LT(AimError(), 0.5f) << p.x;
    }
}

TEST_F(AimBone, SweepingTheAimRoundLeavesNoTwist) {
    target->transform().SetLocalPosition({0, 1.4f, 60});
    engine.Step();
    const glm::quat first = bone->transform().rotation();
    for (int i = 0; i < 360; i += 5) {
        const float a = glm::radians(static_cast<float>(i));
        // Walks the target once round an ellipse at depth 60, centred at 1.4, the gun's resting
        // height of 1 plus 0.4.
        target->transform().SetLocalPosition({20 * std::sin(a), 1.4f + 15 * std::cos(a), 60});
        engine.Step();
    }
    target->transform().SetLocalPosition({0, 1.4f, 60});
    engine.Step();
    const glm::quat now = bone->transform().rotation();
    // A quaternion and its negative are the same rotation, so the nearer of the two counts.
    EXPECT_LT(std::min(glm::length(now - first), glm::length(now + first)), 1e-5f);
}

TEST_F(AimBone, MissingPartsLeaveTheBoneAlone) {
    aim->targetTransform = nullptr;
    bone->transform().SetLocalRotation(Quat::Euler(0, 10, 0));
    engine.Step();
    EXPECT_LT(Quat::Angle(bone->transform().localRotation(), Quat::Euler(0, 10, 0)), 1e-4f);
}

}  // namespace
