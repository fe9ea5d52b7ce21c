/*
 * Feeds drags, edge touches and fire presses into the touch kit and follows them through the input
 * manager to the camera pivots, edge glows and weapon. Each test calls StartPlay first, then feeds
 * the kit and steps frames, since the manager reads its input once per frame. Turning adds up in
 * the rig's rotation locks, which the tests read as live references.
 */
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/video/Camera.h"
#include "player/InputControlManager.h"
#include "player/PlayerRigFixture.h"

using namespace ls;

namespace {

using InputControlManagerTest = PlayerRigFixture;

TEST_F(InputControlManagerTest, DragTurnsBothPivotsWithTheVerticalInverted) {
    StartPlay();
    const RangeVars& ud = rig->RotationLocks.UpDownRotationLock;
    const RangeVars& lr = rig->RotationLocks.LeftRightRotationLock;
    kit().FeedAxis("Mouse X", 3.0f);
    kit().FeedAxis("Mouse Y", 2.0f);  // dragging up
    engine.Step();
    EXPECT_FLOAT_EQ(input->Horizontal_RawValue, 3.0f);
    EXPECT_FLOAT_EQ(input->Vertical_RawValue, 2.0f);
    EXPECT_FLOAT_EQ(lr.Current, 3.0f * lr.RotationSensitivity);
    // The vertical value is stored as fed, 2, and its sign is flipped only when it is applied to
    // the pivot.
    EXPECT_FLOAT_EQ(ud.Current, -2.0f * ud.RotationSensitivity) << "dragging up turns toward Min";
    // The camera looks up and to the right now.
    const glm::vec3 f = cm->PlayerCamera->transform().forward();
    EXPECT_GT(f.x, 0.0f);
    EXPECT_GT(f.y, 0.0f);

    // Despite its name, this flag governs the vertical drag. With it off, the same drag adds +2
    // times the sensitivity to the earlier -2 times, which brings the pivot back to 0.
    input->Horizontal_IsInverse = false;
    kit().FeedAxis("Mouse Y", 2.0f);
    engine.Step();
    EXPECT_FLOAT_EQ(ud.Current, 0.0f);
    // Mouse X was not fed again, so a fed axis value must last one frame only.
    EXPECT_FLOAT_EQ(lr.Current, 3.0f * lr.RotationSensitivity) << "no drag, no turn";
}

TEST_F(InputControlManagerTest, RightEdgeTurnsEveryFrameAndGlowsFullInFourFrames) {
    StartPlay();
    CanvasGroup* right = input->RightEdgeImage.get();
    CanvasGroup* left = input->LeftEdgeImage.get();
    const RangeVars& lr = rig->RotationLocks.LeftRightRotationLock;
    kit().FeedEdge(TouchInput::Edge::Right);
    // The glow gains 0.3 a frame and is capped, so the fourth step goes from 0.9 to 1.0 and not to
    // 1.2.
    const float want[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        engine.Step();
        EXPECT_TRUE(input->IsTouchingEdge);
        EXPECT_GT(input->EdgeTouchValue, 0.0f);
        EXPECT_NEAR(right->alpha, want[i], 1e-5f) << "frame " << i + 1;
        // The turn builds up at a constant rate: after frame 3 the heading is three times the edge
        // value times the sensitivity.
        EXPECT_FLOAT_EQ(lr.Current, (i + 1) * input->EdgeTouchValue * lr.RotationSensitivity);
    }
    EXPECT_FLOAT_EQ(left->alpha, 0.0f);

    kit().FeedEdge(TouchInput::Edge::None);
    engine.Step();
    EXPECT_FALSE(input->IsTouchingEdge);
    EXPECT_FLOAT_EQ(input->EdgeTouchValue, 0.0f);
    EXPECT_NEAR(right->alpha, 0.99f, 1e-5f);
    const float heading = lr.Current;
    // Fading takes 0.01 a frame: one step gave 0.99, these 49 reach 0.5 and the next 50 reach 0,
    // where it stays.
    Frames(49);
    EXPECT_NEAR(right->alpha, 0.5f, 1e-4f);
    Frames(50);
    EXPECT_FLOAT_EQ(right->alpha, 0.0f) << "100 frames from full";
    Frames(3);
    EXPECT_FLOAT_EQ(right->alpha, 0.0f);
    EXPECT_FLOAT_EQ(lr.Current, heading) << "turning stops when the finger leaves";
}

TEST_F(InputControlManagerTest, LeftEdgeTurnsLeftAndLightsTheLeftGlow) {
    StartPlay();
    kit().FeedEdge(TouchInput::Edge::Left);
    Frames(2);
    EXPECT_LT(input->EdgeTouchValue, 0.0f);
    EXPECT_LT(rig->RotationLocks.LeftRightRotationLock.Current, 0.0f);
    EXPECT_NEAR(input->LeftEdgeImage->alpha, 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(input->RightEdgeImage->alpha, 0.0f);
    // Sliding straight to the other edge leaves the first zone before entering the second.
    kit().FeedEdge(TouchInput::Edge::Right);
    // Both changes happen within this one step, so leaving the left zone must not wipe out the
    // touch that starts on the right.
    engine.Step();
    EXPECT_TRUE(input->IsTouchingEdge);
    EXPECT_GT(input->EdgeTouchValue, 0.0f);
}

TEST_F(InputControlManagerTest, HidingTheControlsUnderARestingFingerStopsTheTurn) {
    StartPlay();
    kit().FeedEdge(TouchInput::Edge::Right);
    engine.Step();
    ASSERT_TRUE(input->IsTouchingEdge);
    // The touch flag is checked without a step, so it has to be cleared at the moment the controls
    // are hidden.
    controls->SetActive(false);
    EXPECT_FALSE(input->IsTouchingEdge);
    // Showing the controls again must not resume the turn, even though the test never feeds the
    // edge as released.
    controls->SetActive(true);
    const float heading = rig->RotationLocks.LeftRightRotationLock.Current;
    Frames(3);
    EXPECT_FLOAT_EQ(rig->RotationLocks.LeftRightRotationLock.Current, heading);
}

TEST_F(InputControlManagerTest, FireButtonStatesFollowTheKit) {
    StartPlay();
    Press();
    EXPECT_TRUE(input->FireButtonDown);
    EXPECT_FALSE(input->FireButtonHold);
    EXPECT_TRUE(cm->WeaponDrawn);
    engine.Step();
    EXPECT_TRUE(input->FireButtonHold);
    // Down lasts for the press frame only and Hold takes over from the next, so the two are never
    // seen together here.
    EXPECT_FALSE(input->FireButtonDown);
    Release();
    EXPECT_TRUE(input->FireButtonUp);
    EXPECT_FALSE(input->FireButtonHold);
    EXPECT_FALSE(cm->WeaponDrawn);
    // The press raised the weapon and the release fired it, which makes one shot for the whole
    // cycle.
    EXPECT_EQ(ShotsFired(), 1);
}

TEST_F(InputControlManagerTest, FireHeldAcrossAFullScreenAdNeverShoots) {
    StartPlay();
    Press();
    ASSERT_TRUE(cm->WeaponDrawn);
    kit().SetBlocked(true);  // the ad comes up with fire held
    Frames(3);
    EXPECT_FALSE(cm->WeaponDrawn) << "the raised weapon is lowered without a shot";
    EXPECT_FALSE(input->FireButtonHold);
    // The block ends while the button is still down. That old press must not count as a new one,
    // or the weapon would rise again and the later release would shoot.
    kit().SetBlocked(false);  // the ad closes, fire still held
    Frames(3);
    EXPECT_FALSE(input->FireButtonHold);
    EXPECT_FALSE(cm->WeaponDrawn);
    Release();
    Frames(40);  // past the shot's cooling
    EXPECT_FALSE(input->FireButtonUp);
    EXPECT_EQ(ShotsFired(), 0) << "releasing fire held across the ad shoots nothing";
    // A fresh press after the release works as before.
    Press();
    EXPECT_TRUE(cm->WeaponDrawn);
    Frames(2);
    Release();
    EXPECT_EQ(ShotsFired(), 1);
}

}  // namespace
