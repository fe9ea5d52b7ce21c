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

glm::vec3 Joint(const GameObject* part) {
    return part->transform().TransformPoint(part->GetComponent<PoseOffset>()->pivot);
}

struct FigurePoseTest : FigureMission {
    static GameObject* PartOf(Component* figure, const char* name) {
        Transform* t = figure->transform().Find(name);
        return t ? t->gameObject() : nullptr;
    }
    // The wrist of side 'L' or 'R', where the hand hangs from the lower arm; the ankle likewise.
    static glm::vec3 Wrist(Component* figure, char side) {
        const std::string s(1, side);
        return figure->transform().Find("LowerArm" + s + "/Hand" + s)->position();
    }
    static glm::vec3 Ankle(Component* figure, char side) {
        const std::string s(1, side);
        return figure->transform().Find("LowerLeg" + s + "/Boot" + s)->position();
    }
    static glm::vec3 Shoulder(Component* figure, char side) {
        return Joint(PartOf(figure, side == 'L' ? "UpperArmL" : "UpperArmR"));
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
    // The head's object sits on the neck; its crown is about a quarter metre higher.
    const float crown = FigurePoseTest::PartOf(ai, "Head")->transform().position().y + 0.25f;
    for (char side : {'L', 'R'}) EXPECT_GT(FigurePoseTest::Wrist(ai, side).y, crown) << name << " " << side;
}

glm::vec3 GunForward(Component* ai) {
    return ai->transform().Find("GunHolder")->forward();
}

INSTANTIATE_TEST_SUITE_P(
    Cues, FigurePoseCases,
    ::testing::Values(
        PoseCase{"alerted enemy", false,
                 [](Component* ai) { static_cast<EnemyAi*>(ai)->SetEnemyAlert(true); }, FigurePose::Pose::Aim,
                 [](Component* ai, const char* name) {
                     // The rifle shouldered: the right hand out in front at shoulder height, the barrel
                     // along the figure's forward.
                     const glm::vec3 reach =
                         FigurePoseTest::Wrist(ai, 'R') - FigurePoseTest::Shoulder(ai, 'R');
                     EXPECT_GT(glm::dot(reach, ai->transform().forward()), 0.25f) << name;
                     EXPECT_LT(std::abs(reach.y), 0.15f) << name;
                     EXPECT_GT(glm::dot(GunForward(ai), ai->transform().forward()), 0.95f) << name;
                     const glm::vec3 grip = ai->transform().Find("GunHolder")->position();
                     EXPECT_LT(glm::distance(grip, FigurePoseTest::Wrist(ai, 'R')), 0.12f)
                         << name << ": in the hand";
                 }},
        PoseCase{"scared civilian", true, [](Component* ai) { static_cast<CiviAi*>(ai)->IsScared = true; },
                 FigurePose::Pose::Scared, HandsOverHead},
        PoseCase{"cheering civilian", true,
                 [](Component*) { GameManager::instance->gameplayState = GameplayState::Won; },
                 FigurePose::Pose::Cheer, HandsOverHead},
        PoseCase{
            "calm enemy", false, [](Component*) {}, FigurePose::Pose::Idle,
            [](Component* ai, const char* name) {
                // The rifle held low in both hands, pointing ahead and down.
                for (char side : {'L', 'R'})
                    EXPECT_LT(FigurePoseTest::Wrist(ai, side).y, FigurePoseTest::Shoulder(ai, side).y - 0.25f)
                        << name << " " << side;
                const glm::vec3 gun = GunForward(ai);
                EXPECT_GT(glm::dot(gun, ai->transform().forward()), 0.5f) << name;
                EXPECT_LT(gun.y, -0.3f) << name;
            }},
        PoseCase{
            "calm civilian", true, [](Component*) {}, FigurePose::Pose::Idle,
            [](Component* ai, const char* name) {
                for (char side : {'L', 'R'})
                    EXPECT_LT(FigurePoseTest::Wrist(ai, side).y, FigurePoseTest::Shoulder(ai, side).y - 0.45f)
                        << name << ": the arms hang " << side;
            }}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(FigurePoseTest, TheHitBoxFollowsTheRaisedArm) {
    EnemyAi* e = SpawnEnemy(25);
    GameObject* arm = PartOf(e, "LowerArmR");
    Frames(2);
    const glm::vec3 restCentre = arm->GetComponent<Collider>()->WorldCenter();
    e->SetEnemyAlert(true);
    Run(1.5);
    const glm::vec3 forward = e->transform().forward();
    const Collider* box = arm->GetComponent<Collider>();
    ASSERT_NE(box, nullptr);
    // A shot from in front at the raised forearm strikes it...
    const glm::vec3 hand = arm->transform().TransformPoint({0, -0.15f, 0});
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
    e->GetComponent<FigurePose>()->animator()->SetBool("Move", true);
    const GameObject* legL = PartOf(e, "UpperLegL");
    const glm::vec3 hip = Joint(legL);
    const glm::vec3 forward = e->transform().forward();
    float widest = 0;
    for (int i = 0; i < 120; ++i) {
        engine.Step();
        if (i < 30) continue;  // settling in
        EXPECT_LT(glm::distance(Joint(legL), hip), 1e-3f);
        const float l = glm::dot(Ankle(e, 'L') - Joint(legL), forward);
        const float r = glm::dot(Ankle(e, 'R') - Joint(PartOf(e, "UpperLegR")), forward);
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
    const GameObject* arm = PartOf(e, "UpperArmR");
    const uint64_t held = arm->transform().version();
    Frames(10);
    EXPECT_EQ(arm->transform().version(), held) << "a settled aim writes nothing";
    e->SetEnemyAlert(false);
    Frames(2);
    EXPECT_EQ(e->GetComponent<FigurePose>()->pose(), FigurePose::Pose::Idle);
    EXPECT_NE(arm->transform().version(), held) << "the arm starts down at the next cue";
    Run(1.5);
    EXPECT_LT(Wrist(e, 'R').y, Shoulder(e, 'R').y - 0.25f) << "and holds the rifle low again";
}

// Someone else placing a part of a settled figure gives it a new rest pose, and the pose goes on top.
TEST_F(FigurePoseTest, APartPlacedByOthersWhileThePoseIsHeldIsPosedAgain) {
    EnemyAi* e = SpawnEnemy(25);
    e->SetEnemyAlert(true);
    Run(1.5);
    GameObject* arm = PartOf(e, "UpperArmR");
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
    auto* leg = PartOf(e, "UpperLegL")->GetComponent<Rigidbody>();
    leg->SetKinematic(false);
    Frames(1);
    EXPECT_EQ(pose->pose(), FigurePose::Pose::Loose);
    Destroy(leg);
    Frames(2);
    EXPECT_EQ(pose->pose(), FigurePose::Pose::Aim) << "a body that is gone no longer counts";
}

// A part with no body going away moves no body count, only the figure's hierarchy: the held pose must
// let go of it (its memory is freed) and keep posing the rest.
TEST_F(FigurePoseTest, APartWithoutABodyDestroyedWhileThePoseIsHeldIsLetGo) {
    EnemyAi* e = SpawnEnemy(25);
    e->SetEnemyAlert(true);
    Run(1.5);
    GameObject* forearm = PartOf(e, "LowerArmL");
    Destroy(forearm->GetComponent<Rigidbody>());
    Frames(3);
    Destroy(forearm);
    Frames(3);
    EXPECT_EQ(PartOf(e, "LowerArmL"), nullptr);
    e->SetEnemyAlert(false);
    Run(1.5);
    EXPECT_EQ(e->GetComponent<FigurePose>()->pose(), FigurePose::Pose::Idle);
    EXPECT_LT(Wrist(e, 'R').y, Shoulder(e, 'R').y - 0.25f) << "the other arm still takes the cue";
}

// A settled figure does not read its animator while nothing on its object changed; a cue from someone
// else, or the animator going, is such a change.
TEST_F(FigurePoseTest, AnAnimatorTouchedWhileThePoseIsHeldIsReadAgain) {
    EnemyAi* e = SpawnEnemy(25);
    e->SetEnemyAlert(true);
    Run(1.5);
    auto* pose = e->GetComponent<FigurePose>();
    ASSERT_EQ(pose->pose(), FigurePose::Pose::Aim);
    pose->animator()->SetBool("Scared", true);
    Frames(1);
    EXPECT_EQ(pose->pose(), FigurePose::Pose::Scared);
    Destroy(pose->animator());
    Frames(1);
    const PoseOffset* arm = PartOf(e, "UpperArmR")->GetComponent<PoseOffset>();
    const glm::quat held = arm->turn();
    Run(1.0);
    EXPECT_EQ(arm->turn(), held) << "without an animator the figure is left as it is";
}

TEST_F(FigurePoseTest, ADeadFigureIsLeftToThePhysics) {
    EnemyAi* e = SpawnEnemy(25);
    e->SetEnemyAlert(true);
    Run(1.0);
    Part(e, "Torso")->GetDamage(false);
    Frames(1);
    const PoseOffset* arm = PartOf(e, "UpperArmR")->GetComponent<PoseOffset>();
    const glm::quat held = arm->turn();
    Run(1.0);
    EXPECT_EQ(arm->turn(), held);
}

}  // namespace
