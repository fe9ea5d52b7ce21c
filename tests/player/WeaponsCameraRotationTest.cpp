/*
 * Tests the two-axis camera rig: dragging within limits, easing back to centre, and turning until
 * the camera's centre ray meets a point. BareRig wires a yaw pivot, a pitch pivot and a camera by
 * hand, so limits, offsets and parents can be changed per test. Drag, reset and aiming share the
 * Current angle of each axis, and the pivots' local rotations are expected to follow it. The last
 * test repeats the aiming on the built player rig, where the camera also moves between its
 * anchors.
 */
#include <gtest/gtest.h>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/video/Camera.h"
#include "player/PlayerRigFixture.h"
#include "player/WeaponsCameraRotation.h"

using namespace ls;

namespace {

// A bare rig: a yaw pivot carrying a pitch pivot carrying a camera.
struct BareRig : ::testing::Test {
    HeadlessEngine engine;
    WeaponsCameraRotation* rig = nullptr;
    GameObject* yaw = nullptr;
    GameObject* pitch = nullptr;
    Camera* cam = nullptr;
    void SetUp() override {
        Debug::ClearHistory();
        yaw = GameObject::Create("Yaw");
        rig = yaw->AddComponent<WeaponsCameraRotation>();
        // Pitch hangs below yaw, so up-down turns about an axis that has already been swung left
        // or right.
        pitch = GameObject::Create("Pitch", &yaw->transform());
        cam = GameObject::Create("Camera", &pitch->transform())->AddComponent<Camera>();
        rig->LeftRotateObject = yaw;
        rig->UpDownRotateObject = pitch;
        rig->ViewCamera = cam;
        // Both axes start with limits of -20 to 20 degrees; tests that need a wider swing replace
        // the whole struct.
        rig->RotationLocks.LeftRightRotationLock = RangeVars{-20, 20, 0, 1};
        rig->RotationLocks.UpDownRotationLock = RangeVars{-20, 20, 0, 1};
    }
    // How far `p` lies off the camera's centre ray.
    float OffRay(const glm::vec3& p) const {
        const Transform& t = cam->transform();
        const glm::vec3 d = p - t.position();
        const float along = glm::dot(d, t.forward());
        if (along <= 0.0f) return glm::length(d);
        return glm::length(d - along * t.forward());
    }
};

TEST_F(BareRig, TurnStepLimits) {
    struct Case {
        float current, value, sensitivity;
        float want;
        bool written;
    };
    // The limit is tested against the angle before the step, not after it: 19.5 is still inside
    // 20, so the step to 21.5 goes through, and only the next one is refused.
    const Case cases[] = {
        {19.5f, 2, 1, 21.5f, true},   // the last step may pass Max by up to one step
        {21.5f, 2, 1, 21.5f, false},  // then further steps that way are refused
        {21.5f, -2, 1, 19.5f, true},  // and the other way is taken
        {-19.5f, -2, 1, -21.5f, true}, {-21.5f, -1, 1, -21.5f, false},
        {5.0f, 0, 1, 5.0f, false},      // no drag, no rotation written
        {0.0f, -3, 0.5f, -1.5f, true},  // a = |value|, times the sensitivity
        {0.0f, 4, 0.25f, 1.0f, true},
    };
    // No expected result equals this pose, so a pivot still holding it proves that no rotation was
    // written.
    const glm::quat untouched = Quat::Euler(7, 7, 7);
    for (const Case& c : cases) {
        for (bool upDown : {false, true}) {
            RangeVars& r =
                upDown ? rig->RotationLocks.UpDownRotationLock : rig->RotationLocks.LeftRightRotationLock;
            GameObject* pivot = upDown ? pitch : yaw;
            r.Current = c.current;
            r.RotationSensitivity = c.sensitivity;
            pivot->transform().SetLocalRotation(untouched);
            if (upDown)
                rig->RotateUpDown(c.value);
            else
                rig->RotateLeftRight(c.value);
            EXPECT_FLOAT_EQ(r.Current, c.want)
                << c.current << " " << c.value << (upDown ? " up-down" : " left-right");
            const glm::quat want = !c.written ? untouched
                                   : upDown   ? Quat::Euler(c.want, 0, 0)
                                              : Quat::Euler(0, c.want, 0);
            EXPECT_LT(Quat::Angle(pivot->transform().localRotation(), want), 1e-3f)
                << c.current << " " << c.value;
        }
    }
}

TEST_F(BareRig, SensitivitySetsBothAxes) {
    rig->SetRotationSensities(2.5f);
    EXPECT_FLOAT_EQ(rig->RotationLocks.LeftRightRotationLock.RotationSensitivity, 2.5f);
    EXPECT_FLOAT_EQ(rig->RotationLocks.UpDownRotationLock.RotationSensitivity, 2.5f);
}

TEST_F(BareRig, ResetEasesBothAxesToCentre) {
    RangeVars& ud = rig->RotationLocks.UpDownRotationLock;
    RangeVars& lr = rig->RotationLocks.LeftRightRotationLock;
    // Negative angles ease in like positive ones rather than snapping to centre on the first frame.
    for (const glm::vec2 start : {glm::vec2(-10, 15), glm::vec2(-10, 0), glm::vec2(8, -12)}) {
        Debug::ClearHistory();
        ud.Current = start.x;
        lr.Current = start.y;
        rig->ResetPivots();
        EXPECT_TRUE(Debug::HistoryContains("<color=Blue>Camera Reset Made</color>"));
        engine.Step();
        // One frame covers the fraction t of the way to zero, so with t at 0.1 an angle of -10
        // would become -9.
        const float t = Time::deltaTime() * rig->ResetLerpTimeDelay;
        EXPECT_TRUE(rig->ResetWeaponCameraRotater) << start.x << " " << start.y;
        EXPECT_NEAR(ud.Current, start.x * (1 - t), 1e-4f);
        EXPECT_NEAR(lr.Current, start.y * (1 - t), 1e-4f);
        EXPECT_LT(Quat::Angle(yaw->transform().localRotation(), Quat::Euler(0, lr.Current, 0)), 0.05f);
        EXPECT_LT(Quat::Angle(pitch->transform().localRotation(), Quat::Euler(ud.Current, 0, 0)), 0.05f);
        int frames = 1;
        while (rig->ResetWeaponCameraRotater && frames < 1000) {
            engine.Step();
            ++frames;
        }
        EXPECT_LT(frames, 200);
        // Easing by a fraction alone would only come near zero, so the exact comparison shows that
        // the reset finishes by setting the centre outright.
        EXPECT_EQ(ud.Current, 0.0f);
        EXPECT_EQ(lr.Current, 0.0f);
        EXPECT_EQ(yaw->transform().localRotation(), Quat::identity);
        EXPECT_EQ(pitch->transform().localRotation(), Quat::identity);
        EXPECT_TRUE(Debug::HistoryContains("<color=Blue>Camera Reset Done</color>"));
    }
}

TEST_F(BareRig, AimAtSettlesWithTheCameraOffThePivots) {
    pitch->transform().SetLocalPosition({0, 0.2f, 0.1f});
    // With the camera off the pivots, turning them also moves the camera, so the direction to the
    // target changes during the aim and has to be settled again.
    cam->transform().SetLocalPosition({0.4f, 0.3f, -2.0f});
    cam->transform().SetLocalRotation(Quat::Euler(2, -3, 0));
    // The target at (-15, -5, 30) lies about 27 degrees to the left, beyond the usual limit of 20.
    rig->RotationLocks.LeftRightRotationLock = RangeVars{-70, 70, 0, 1};
    for (const glm::vec3 target : {glm::vec3(10, 2, 40), glm::vec3(-15, -5, 30), glm::vec3(0.5f, 0.4f, 8)}) {
        ASSERT_TRUE(rig->AimAt(target)) << target.x;
        // The allowance grows with distance: for the first target, about 41 units away, it is
        // about 0.04.
        EXPECT_LT(OffRay(target), 1e-3f * glm::length(target)) << target.x;
    }
}

TEST_F(BareRig, AimAtStopsAtTheLimitsAndSaysSo) {
    EXPECT_FALSE(rig->AimAt({100, 0, 10}));  // far to the right
    // Aiming stops exactly on the limit, whereas a drag step may pass it.
    EXPECT_FLOAT_EQ(rig->RotationLocks.LeftRightRotationLock.Current, 20.0f);
    EXPECT_FALSE(rig->AimAt({0, 0, -50}));   // behind
    EXPECT_FALSE(rig->AimAt({0, -60, 10}));  // straight down
    // Positive up-down angles look down, so a target below ends at plus 20.
    EXPECT_FLOAT_EQ(rig->RotationLocks.UpDownRotationLock.Current, 20.0f);
}

TEST_F(BareRig, AimAtNeedsACameraTheRigCarries) {
    // Once detached, the camera no longer follows the pivots, so no turn could bring the target to
    // its centre and the call must fail.
    cam->transform().SetParent(nullptr);
    EXPECT_FALSE(rig->AimAt({0, 0, 10}));
}

TEST_F(BareRig, AimAtStopsAReset) {
    rig->RotationLocks.LeftRightRotationLock.Current = 10.0f;
    rig->ResetPivots();
    ASSERT_TRUE(rig->AimAt({3, 1, 20}));
    EXPECT_FALSE(rig->ResetWeaponCameraRotater);
    // If the reset were still running, the next step would ease this angle towards zero.
    const float heading = rig->RotationLocks.LeftRightRotationLock.Current;
    engine.Step();
    EXPECT_FLOAT_EQ(rig->RotationLocks.LeftRightRotationLock.Current, heading);
}

using AimAtInTheRig = PlayerRigFixture;

// In the built rig both camera anchors lie on the line through the pivot, so a point aimed at from the
// normal view stays under the centre while the scope goes up.
TEST_F(AimAtInTheRig, CentreRayStaysOnTheTargetWhileAiming) {
    StartPlay();
    GameObject* post = cm->PlayerGfxBase.get();
    post->transform().SetPositionAndRotation({30, 5, -12}, Quat::Euler(0, 35, 0));
    engine.Step();
    // The target is given in the post's own space, because the rig is moved and turned 35 degrees;
    // aiming that mixed up world and local angles would miss it.
    const glm::vec3 target = post->transform().TransformPoint({-12, -4, 60});
    ASSERT_TRUE(rig->AimAt(target));
    const Transform& camT = cm->PlayerCamera->transform();
    auto offRay = [&] {
        const glm::vec3 d = target - camT.position();
        return glm::length(d - glm::dot(d, camT.forward()) * camT.forward());
    };
    EXPECT_LT(offRay(), 0.01f);
    Press();
    Frames(120);  // the camera glides to the aiming anchor
    // The reference taken before the press stays valid, as the camera changes its parent and not
    // its transform.
    EXPECT_EQ(camT.parent(), &cm->AimCameraPos->transform());
    EXPECT_LT(offRay(), 0.01f);
}

}  // namespace
