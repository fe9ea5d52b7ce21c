#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "actors/FigurePose.h"
#include "actors/GameLayers.h"
#include "actors/enemies/FigureMissionFixture.h"
#include "platform/anim/PoseOffset.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace ls;

namespace {

// Where a part's far end is: the hand of an arm, the foot of a leg (the bottom of its unit box).
glm::vec3 End(const GameObject* part) {
    return part->transform().TransformPoint({0, -0.5f, 0});
}
glm::vec3 Joint(const GameObject* part) {
    return part->transform().TransformPoint(part->GetComponent<PoseOffset>()->pivot);
}

struct FigurePoseTest : FigureMission {
    static GameObject* PartOf(Component* figure, const char* name) {
        Transform* t = figure->transform().Find(name);
        return t ? t->gameObject() : nullptr;
    }
};

struct PoseCase {
    const char* name;
    bool civilian;
    std::function<void(Component*)> cue;
    FigurePose::Pose pose;
    // Checked once the pose has settled.
    std::function<void(Component*, const char*)> check;
};

class FigurePoseCases : public FigurePoseTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(FigurePoseCases, TheBodyShowsWhatTheFigureIsDoing) {
    const PoseCase& c = GetParam();
    Component* ai = c.civilian ? static_cast<Component*>(Spawn<CiviAi>(CivilianPrefab(), {0, 0, 25}, 180))
                               : static_cast<Component*>(SpawnEnemy(25));
    ASSERT_NE(ai, nullptr);
    Frames(2);
    c.cue(ai);
    Run(1.5);
    EXPECT_EQ(ai->GetComponent<FigurePose>()->pose(), c.pose) << c.name;
    c.check(ai, c.name);
}

void HandsOverHead(Component* ai, const char* name) {
    const float head = FigurePoseTest::PartOf(ai, "Head")->transform().position().y;
    for (const char* arm : {"ArmL", "ArmR"})
        EXPECT_GT(End(FigurePoseTest::PartOf(ai, arm)).y, head) << name << " " << arm;
}

INSTANTIATE_TEST_SUITE_P(
    Cues, FigurePoseCases,
    ::testing::Values(
        PoseCase{"alerted enemy", false,
                 [](Component* ai) { static_cast<EnemyAi*>(ai)->SetEnemyAlert(true); }, FigurePose::Pose::Aim,
                 [](Component* ai, const char* name) {
                     // The rifle arm straight out in front at shoulder height.
                     const GameObject* arm = FigurePoseTest::PartOf(ai, "ArmR");
                     const glm::vec3 reach = End(arm) - Joint(arm);
                     EXPECT_GT(glm::dot(reach, ai->transform().forward()), 0.45f) << name;
                     EXPECT_LT(std::abs(reach.y), 0.1f) << name;
                 }},
        PoseCase{"scared civilian", true, [](Component* ai) { static_cast<CiviAi*>(ai)->IsScared = true; },
                 FigurePose::Pose::Scared, HandsOverHead},
        PoseCase{"cheering civilian", true,
                 [](Component*) { GameManager::instance->gameplayState = GameplayState::Won; },
                 FigurePose::Pose::Cheer, HandsOverHead},
        PoseCase{"calm enemy", false, [](Component*) {}, FigurePose::Pose::Idle,
                 [](Component* ai, const char* name) {
                     for (const char* arm : {"ArmL", "ArmR"}) {
                         const GameObject* a = FigurePoseTest::PartOf(ai, arm);
                         EXPECT_LT(End(a).y, Joint(a).y - 0.5f) << name << ": arms hang " << arm;
                     }
                 }}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(FigurePoseTest, TheHitBoxFollowsTheRaisedArm) {
    EnemyAi* e = SpawnEnemy(25);
    GameObject* arm = PartOf(e, "ArmR");
    Frames(2);
    const glm::vec3 restCentre = arm->transform().position();
    e->SetEnemyAlert(true);
    Run(1.5);
    const glm::vec3 forward = e->transform().forward();
    const Collider* box = arm->GetComponent<Collider>();
    ASSERT_NE(box, nullptr);
    // A shot from in front at the raised hand strikes the arm...
    const glm::vec3 hand = arm->transform().TransformPoint({0, -0.4f, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(hand + forward * 3.0f, -forward, hit, 10.0f, GameLayers::ShotMask));
    EXPECT_EQ(hit.collider, box);
    // ...and one where the arm hung before no longer does.
    const bool struck =
        Physics::Raycast(restCentre + forward * 3.0f, -forward, hit, 10.0f, GameLayers::ShotMask);
    EXPECT_TRUE(!struck || hit.collider != box);
}

TEST_F(FigurePoseTest, WalkingSwingsTheFeetInTurnAboutSteadyHips) {
    EnemyAi* e = SpawnEnemy(25);
    Frames(2);
    e->GetComponent<FigurePose>()->animator->SetBool("Move", true);
    const GameObject* legL = PartOf(e, "LegL");
    const GameObject* legR = PartOf(e, "LegR");
    const glm::vec3 hip = Joint(legL);
    const glm::vec3 forward = e->transform().forward();
    float widest = 0;
    for (int i = 0; i < 120; ++i) {
        engine.Step();
        if (i < 30) continue;  // settling in
        EXPECT_LT(glm::distance(Joint(legL), hip), 1e-3f);
        const float l = glm::dot(End(legL) - Joint(legL), forward);
        const float r = glm::dot(End(legR) - Joint(legR), forward);
        EXPECT_LE(l * r, 1e-4f) << "one foot forward, the other back, at frame " << i;
        widest = std::max(widest, std::abs(l));
    }
    EXPECT_GT(widest, 0.15f);
}

// A held pose stops writing once it has settled, yet takes up the next cue at once.
TEST_F(FigurePoseTest, ASettledPoseWritesNothingAndMovesAgainOnTheNextCue) {
    EnemyAi* e = SpawnEnemy(25);
    e->SetEnemyAlert(true);
    Run(1.5);
    const GameObject* arm = PartOf(e, "ArmR");
    const uint64_t held = arm->transform().version();
    Frames(10);
    EXPECT_EQ(arm->transform().version(), held) << "a settled aim writes nothing";
    e->SetEnemyAlert(false);
    Frames(2);
    EXPECT_EQ(e->GetComponent<FigurePose>()->pose(), FigurePose::Pose::Idle);
    EXPECT_NE(arm->transform().version(), held) << "the arm starts down at the next cue";
    Run(1.5);
    EXPECT_LT(End(arm).y, Joint(arm).y - 0.5f) << "and hangs again";
}

// Someone else placing a part of a settled figure gives it a new rest pose, and the pose goes on top.
TEST_F(FigurePoseTest, APartPlacedByOthersWhileThePoseIsHeldIsPosedAgain) {
    EnemyAi* e = SpawnEnemy(25);
    e->SetEnemyAlert(true);
    Run(1.5);
    GameObject* arm = PartOf(e, "ArmR");
    const PoseOffset* offset = arm->GetComponent<PoseOffset>();
    const glm::quat turn = offset->turn();
    const glm::quat placed = Quat::Euler(0, 0, 20);
    arm->transform().SetLocalRotation(placed);
    Frames(1);
    EXPECT_GT(std::abs(glm::dot(offset->restRotation(), placed)), 1.0f - 1e-5f);
    EXPECT_GT(std::abs(glm::dot(arm->transform().localRotation(), turn * placed)), 1.0f - 1e-5f);
}

// A settled figure still notices a part of its body going to the physics, and that part leaving it.
TEST_F(FigurePoseTest, ALooseBodyStopsTheHeldPoseUntilItIsGone) {
    EnemyAi* e = SpawnEnemy(25);
    e->SetEnemyAlert(true);
    Run(1.5);
    const FigurePose* pose = e->GetComponent<FigurePose>();
    ASSERT_EQ(pose->pose(), FigurePose::Pose::Aim);
    auto* leg = PartOf(e, "LegL")->GetComponent<Rigidbody>();
    leg->SetKinematic(false);
    Frames(1);
    EXPECT_EQ(pose->pose(), FigurePose::Pose::Loose);
    Destroy(leg);
    Frames(2);
    EXPECT_EQ(pose->pose(), FigurePose::Pose::Aim) << "a body that is gone no longer counts";
}

TEST_F(FigurePoseTest, ADeadFigureIsLeftToThePhysics) {
    EnemyAi* e = SpawnEnemy(25);
    e->SetEnemyAlert(true);
    Run(1.0);
    Part(e, "Torso")->GetDamage(false);
    Frames(1);
    const PoseOffset* arm = PartOf(e, "ArmR")->GetComponent<PoseOffset>();
    const glm::quat held = arm->turn();
    Run(1.0);
    EXPECT_EQ(arm->turn(), held);
}

}  // namespace
