/*
 * Checks which pose a figure takes from its Animator and how the poser turns that pose into a
 * matrix for each body part. The choice is tested by a table alone, while Apply is called frame by
 * frame on a figure of separate parts and fills a map owned by the test. A point on a limb
 * multiplied by the limb's matrix shows where the pose puts it, as the root stays at the origin.
 * Poses settle over several calls, so the tests run many frames with rising frame numbers before
 * they measure.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/video/gl/FigurePoser.h"

using namespace ls;

namespace {

using Pose = FigurePoser::Pose;

// A null `trigger` means that none is set; `dynamic` is handed to Choose unchanged.
struct ChooseCase {
    const char* name;
    std::vector<std::pair<const char*, bool>> bools;
    const char* trigger;
    bool dynamic;
    Pose pose;
};

class FigurePoseChoiceTest : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(FigurePoseChoiceTest, FromTheAnimator) {
    HeadlessEngine engine;
    const ChooseCase& c = GetParam();
    auto* a = GameObject::Create("F")->AddComponent<Animator>();
    for (auto& [k, v] : c.bools) a->SetBool(k, v);
    if (c.trigger) a->SetTrigger(c.trigger);
    EXPECT_EQ(FigurePoser::Choose(*a, c.dynamic), c.pose) << c.name;
}

// Rows with more than one input fix the order of precedence: being scared or cheering wins over
// walking, and a dynamic figure falls whatever its animator says. A trigger without a pose of its
// own leaves the figure idle.
INSTANTIATE_TEST_SUITE_P(
    States, FigurePoseChoiceTest,
    ::testing::Values(
        ChooseCase{"idle", {}, nullptr, false, Pose::Idle},
        ChooseCase{"walk", {{"Move", true}}, nullptr, false, Pose::Walk},
        ChooseCase{"aim", {{"Alert", true}}, nullptr, false, Pose::Aim},
        ChooseCase{"walk and aim", {{"Move", true}, {"Alert", true}}, nullptr, false, Pose::WalkAim},
        ChooseCase{"scared bool", {{"Scared", true}, {"Move", true}}, nullptr, false, Pose::Scared},
        ChooseCase{"scared trigger", {}, "Scared", false, Pose::Scared},
        ChooseCase{"cheer", {{"Move", true}}, "Cheer", false, Pose::Cheer},
        ChooseCase{"other trigger", {}, "Hit", false, Pose::Idle},
        ChooseCase{"falling", {{"Move", true}}, "Cheer", true, Pose::Falling}));

struct Figure {
    GameObject* root;
    // Indexed by FigurePoser::Part, so a test can pick a limb by its enum value.
    std::array<GameObject*, FigurePoser::kPartCount> parts{};
    Animator* animator;
};

Figure Build() {
    Figure f;
    f.root = GameObject::Create("Enemy");
    // Both tables are read with the same index as the enum: head, torso, arms, legs, left before
    // right. A change in the order of FigurePoser::Part has to be repeated here.
    const glm::vec3 pos[] = {{0, 1.66f, 0},     {0, 1.2f, 0},      {-0.29f, 1.16f, 0},
                             {0.29f, 1.16f, 0}, {-0.1f, 0.45f, 0}, {0.1f, 0.45f, 0}};
    const glm::vec3 size[] = {{0.28f, 0.28f, 0.28f}, {0.42f, 0.6f, 0.24f}, {0.13f, 0.62f, 0.14f},
                              {0.13f, 0.62f, 0.14f}, {0.16f, 0.9f, 0.2f},  {0.16f, 0.9f, 0.2f}};
    for (int p = 0; p < FigurePoser::kPartCount; ++p) {
        GameObject* g = GameObject::Create(FigurePoser::PartName(static_cast<FigurePoser::Part>(p)),
                                           &f.root->transform());
        g->transform().SetLocalPosition(pos[p]);
        g->transform().SetLocalScale(size[p]);
        auto* rb = g->AddComponent<Rigidbody>();
        // The parts must be kinematic to be posed; the last test shows that one dynamic part stops
        // it for the whole figure.
        rb->SetKinematic(true);
        f.parts[p] = g;
    }
    f.animator = f.root->AddComponent<Animator>();
    return f;
}

TEST(FigurePoserTest, WalkingSwingsTheLegsAgainstEachOtherAboutTheHips) {
    HeadlessEngine engine;
    Figure f = Build();
    f.animator->SetBool("Move", true);
    FigurePoser poser;
    std::unordered_map<const GameObject*, glm::mat4> offsets;
    const GameObject* legL = f.parts[FigurePoser::LegL];
    const GameObject* legR = f.parts[FigurePoser::LegR];
    // Half the leg's length of 0.9 above its centre is the hip, at 0.9; half below is the foot, at
    // 0.
    const glm::vec3 hip = legL->transform().localPosition() + glm::vec3(0, 0.45f, 0);
    const glm::vec3 footL = legL->transform().localPosition() - glm::vec3(0, 0.45f, 0);
    const glm::vec3 footR = legR->transform().localPosition() - glm::vec3(0, 0.45f, 0);
    float widest = 0;
    for (int i = 0; i < 120; ++i) {
        // Emptied each time, so a part the poser skips in this frame is not judged by its matrix
        // from an earlier one.
        offsets.clear();
        poser.Apply(*f.animator, f.root, i / 60.0, 1.0f / 60, i + 1, offsets);
        if (i < 30 || !offsets.count(legL) || !offsets.count(legR)) continue;  // settling in
        // The hip stays put; the feet go forward and back in turn.
        EXPECT_LT(glm::distance(glm::vec3(offsets[legL] * glm::vec4(hip, 1)), hip), 1e-4f);
        const float zl = (offsets[legL] * glm::vec4(footL, 1)).z,
                    zr = (offsets[legR] * glm::vec4(footR, 1)).z;
        // A product of zero or less means that the feet are on opposite sides of the hips; the
        // small allowance is for the moment when both pass the middle.
        EXPECT_LE(zl * zr, 1e-6f);
        widest = std::max(widest, std::abs(zl));
    }
    // Also catches a loop that skipped each frame or legs that never moved, for then `widest`
    // would still be 0.
    EXPECT_GT(widest, 0.15f);
    // The game's transforms are untouched.
    EXPECT_EQ(legL->transform().localRotation(), glm::quat(1, 0, 0, 0));
}

TEST(FigurePoserTest, AimingRaisesTheRightArmForward) {
    HeadlessEngine engine;
    Figure f = Build();
    f.animator->SetBool("Alert", true);
    FigurePoser poser;
    std::unordered_map<const GameObject*, glm::mat4> offsets;
    // Two seconds' worth of frames let the arm settle. The map is not emptied, so it ends with the
    // matrices of the last call.
    for (int i = 0; i < 120; ++i) poser.Apply(*f.animator, f.root, 0, 1.0f / 60, i + 1, offsets);
    const GameObject* arm = f.parts[FigurePoser::ArmR];
    // The lower end of the arm, half of its 0.62 below the centre, so at a height of 0.85 before
    // posing.
    const glm::vec3 hand = arm->transform().localPosition() - glm::vec3(0, 0.31f, 0);
    const glm::vec3 posed = offsets[arm] * glm::vec4(hand, 1);
    EXPECT_GT(posed.z, 0.5f);                     // out in front (+Z)
    EXPECT_NEAR(posed.y, 1.16f + 0.279f, 0.06f);  // at shoulder height
}

TEST(FigurePoserTest, DynamicPartsAndNonFiguresAreLeftAlone) {
    HeadlessEngine engine;
    Figure f = Build();
    f.animator->SetBool("Move", true);
    f.parts[FigurePoser::Torso]->GetComponent<Rigidbody>()->SetKinematic(false);
    FigurePoser poser;
    std::unordered_map<const GameObject*, glm::mat4> offsets;
    // Ten frames are tried, so that a pose which only begins after the first call would be noticed
    // as well.
    for (int i = 0; i < 10; ++i) poser.Apply(*f.animator, f.root, 0.15, 1.0f / 60, i + 1, offsets);
    EXPECT_TRUE(offsets.empty());

    auto* widget = GameObject::Create("Widget")->AddComponent<Animator>();
    GameObject::Create("Label", &widget->transform());
    poser.Apply(*widget, widget->gameObject(), 0, 0.1f, 20, offsets);
    EXPECT_TRUE(offsets.empty());
    // The widget, which has none of the body parts, is remembered like the figure is.
    EXPECT_EQ(poser.Tracked(), 2u);
    // The two were last applied in frames 10 and 20, so pruning at 21 finds both out of use.
    poser.Prune(21);
    EXPECT_EQ(poser.Tracked(), 0u);
}

}  // namespace
