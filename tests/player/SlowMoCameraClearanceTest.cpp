/*
 * Checks where the slow-motion camera ends up when the bullet flies on without it. A blocker is
 * placed first, then FlyAndLeave launches a bullet prefab and steps the engine until the follow
 * point is detached. The place it returns is probed with rays and an overlap sphere, which may
 * meet the target's box and nothing else. One engine serves the whole table, so a case removes its
 * bullet and blocker before the next one starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/SlowMoCameraClearance.h"
#include "player/SlowMotionBullet.h"
#include "player/effects/SlowMoBulletTemplate.h"

using namespace ls;

namespace {

// A bullet flies 40 m along +Z at a target; where the camera would be left behind, scenery may stand.
struct SlowMoCameraClearanceTest : ::testing::Test {
    HeadlessEngine engine;
    GameObject* target = nullptr;
    Collider* targetBox = nullptr;

    void SetUp() override {
        target = GameObject::Create("Enemy1");
        target->transform().SetPosition({0, 1, 40});
        GameObject* torso = GameObject::Create("Torso", &target->transform());
        targetBox = torso->AddComponent<BoxCollider>();
    }
    void TearDown() override { Time::SetTimeScale(1.0f); }

    static GameObject* Block(const std::string& name, glm::vec3 at, glm::vec3 size) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition(at);
        g->AddComponent<BoxCollider>()->SetSize(size);
        return g;
    }

    // Flies the bullet until it leaves the follow point behind, and a frame more; the point's place then.
    glm::vec3 FlyAndLeave(SlowMoCameraClearance*& clearance) {
        // Blocks are created and moved just before this call, so the colliders must catch up with
        // the transforms before any query runs.
        Physics::SyncTransforms();
        GameObject* obj = engine.Instantiate(SlowMoBulletPrefab(), glm::vec3(0, 1, 0), Quat::identity);
        auto* bullet = obj->GetComponent<SlowMotionBullet>();
        RaycastHit hit;
        hit.collider = targetBox;
        hit.point = {0, 1, 39.5f};
        // Target and hit are handed over before activation, so the first active frame already has
        // a course to fly.
        bullet->StartupSlowmoBullet(target->transform().position(), hit);
        obj->SetActive(true);
        Time::SetTimeScale(SlowMotionBullet::kSlowMoTimeScale);
        GameObject* follow = bullet->CameraFollowPos.get();
        clearance = follow->GetComponent<SlowMoCameraClearance>();
        // The cap ends the loop if the follow point is never dropped; the expectation below then
        // fails instead of the test hanging.
        for (int i = 0; i < 2000 && !bullet->CameraPosRemoveDone; ++i) engine.Step();
        engine.Step();
        EXPECT_TRUE(bullet->CameraPosRemoveDone);
        EXPECT_FALSE(bullet->BulletReached);
        return follow->transform().position();
    }
};

TEST_F(SlowMoCameraClearanceTest, TheCameraIsLeftWhereItIsWhenTheViewIsClearElsePulledInUntilItIs) {
    struct Case {
        const char* name;
        glm::vec3 at, size;  // the blocker, none when the size is zero
        bool moves;
    };
    // The follow point is left about 9 m short of the target (22.5 % of 40 m, 0.4 m behind the bullet).
    const Case cases[] = {
        {"nothing in the way", {}, {}, false},
        {"a lamp post between it and the target", {0, 1, 35}, {0.3f, 6, 0.3f}, true},
        {"a wall round the very spot", {0, 1, 31}, {4, 4, 1.5f}, true},
        {"a wall beside the line", {3, 1, 35}, {1, 4, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* block = c.size != glm::vec3(0) ? Block("Blocker", c.at, c.size) : nullptr;
        SlowMoCameraClearance* clearance = nullptr;
        const glm::vec3 end = FlyAndLeave(clearance);
        ASSERT_NE(clearance, nullptr);
        EXPECT_TRUE(clearance->Placed());
        EXPECT_EQ(clearance->PulledIn() > 0.0f, c.moves) << "pulled in by " << clearance->PulledIn();
        EXPECT_GT(end.z, 25.0f) << "still behind the bullet's last stretch";
        EXPECT_LT(end.z, 40.0f - clearance->ClosestToTarget + 1e-3f);
        const glm::vec3 to = target->transform().position() - end;
        // The mask ~0 takes in all layers, so scenery on any layer counts as blocking the view.
        for (const RaycastHit& h : Physics::RaycastAll(end, glm::normalize(to), glm::length(to), ~0))
            EXPECT_EQ(h.collider, targetBox) << "sees " << h.collider->gameObject()->name;
        for (const Collider* inside : Physics::OverlapSphere(end, clearance->Room, ~0))
            EXPECT_EQ(inside, targetBox) << "inside " << inside->gameObject()->name;
        for (GameObject* root : engine.RootObjects())
            if (root->GetComponent<SlowMotionBullet>()) Destroy(root);
        if (block) Destroy(block);
        // The step lets the removals take effect before the next case launches.
        engine.Step();
        Time::SetTimeScale(1.0f);
    }
}

}  // namespace
