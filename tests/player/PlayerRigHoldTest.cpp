#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureBuilder.h"
#include "actors/FigurePose.h"
#include "platform/anim/PoseOffset.h"
#include "platform/video/Camera.h"
#include "player/PlayerRigFixture.h"

using namespace ls;

namespace {

// The player's figure at the post holds its rifle as a sniper does, whichever gun it carries and wherever
// the player looks: butt in the right shoulder, right palm on the grip, left palm under the fore-end, the
// head down at the stock, the barrel along the aim.
struct PlayerRigHoldTest : PlayerRigFixture {
    Transform& Figure() { return cm->characterPresetSelectionScript->gameObject()->transform(); }
    Transform& Part(const char* path) {
        Transform* t = Figure().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? *t : Figure();
    }
    // The point of a hand a grip is held by: in the palm, past the wrist.
    glm::vec3 Palm(const char* hand, float reach) { return Part(hand).TransformPoint({0, -reach, 0}); }
    glm::vec3 Shoulder() {
        Transform& arm = Part("UpperArmR");
        return arm.TransformPoint(arm.gameObject()->GetComponent<PoseOffset>()->pivot);
    }
    const Transform& Gun() { return cm->characterPresetSelectionScript->GunInUse->transform(); }
    glm::vec3 Mark(const char* name) {
        const Transform* m = FigureBuilder::GunMark(Gun(), name);
        EXPECT_NE(m, nullptr) << name;
        return m ? m->position() : glm::vec3(0);
    }
    static float Degrees(const glm::vec3& a, const glm::vec3& b) {
        return glm::degrees(
            std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
    }
};

TEST_F(PlayerRigHoldTest, EveryGunIsShoulderedAndAimedWhereverThePlayerLooks) {
    StartPlay();
    cm->PlayerGfxBase->transform().SetPosition({3, 8, -4});
    cm->PlayerGfxBase->transform().SetRotation(Quat::Euler(0, -40, 0));
    auto* looks = cm->characterPresetSelectionScript.get();
    ASSERT_GT(looks->AllGuns.size(), 1u);
    struct Look {
        const char* what;
        float yaw, pitch;
    };
    const Look aims[] = {{"ahead", 0, 0}, {"far left and down", -65, 20}, {"right and up", 45, -20}};
    for (size_t g = 0; g < looks->AllGuns.size(); ++g) {
        looks->SetGun(static_cast<int>(g));
        for (const Look& l : aims) {
            SCOPED_TRACE("gun " + std::to_string(g) + ", " + l.what);
            const glm::vec3 pivot = rig->transform().position();
            const glm::vec3 dir = Quat::Euler(l.pitch, -40 + l.yaw, 0) * glm::vec3(0, 0, 1);
            ASSERT_TRUE(rig->AimAt(pivot + dir * 60.0f));
            Frames(50);  // the pose eases into a new gun
            EXPECT_EQ(Figure().gameObject()->GetComponent<FigurePose>()->pose(),
                      FigurePose::Pose::Shouldered);
            const glm::vec3 view = cm->PlayerCamera->transform().forward();
            // Along the aim: the barrel meets the camera's line far off, a small offset from the centre.
            EXPECT_LT(Degrees(Mark("Muzzle") - Mark("Butt"), view), 4.0f)
                << "the barrel points along the aim";
            EXPECT_LT(Degrees(Gun().forward(), view), 4.0f);
            EXPECT_LT(glm::distance(Mark("Butt"), Shoulder()), 0.14f) << "the butt in the shoulder";
            EXPECT_LT(glm::distance(Palm("LowerArmR/HandR", 0.05f), Mark("Grip")), 0.03f)
                << "the right hand on the grip";
            // Under the fore-end: on its line, at its mark or (on a long gun) a little behind it.
            const glm::vec3 fore = Mark("ForeEnd"), palm = Palm("LowerArmL/HandL", 0.07f);
            const float behind = glm::dot(fore - palm, Gun().forward());
            EXPECT_LT(glm::distance(palm + Gun().forward() * behind, fore), 0.03f)
                << "the left hand under the fore-end";
            EXPECT_GT(behind, -0.03f);
            EXPECT_LT(behind, 0.08f);
            // The face looks the way the barrel does, the cheek close to the stock.
            Transform& head = Part("Head");
            EXPECT_LT(Degrees(head.forward() * glm::vec3(1, 0, 1), view * glm::vec3(1, 0, 1)), 15.0f);
            const glm::vec3 cheek = head.TransformPoint({0.07f, 0.06f, 0.04f});
            const glm::vec3 butt = Mark("Butt"), along = glm::normalize(Mark("Muzzle") - butt);
            const glm::vec3 nearest = butt + along * glm::dot(cheek - butt, along);
            EXPECT_LT(glm::distance(cheek, nearest), 0.15f) << "the cheek near the stock";
        }
    }
}

}  // namespace
