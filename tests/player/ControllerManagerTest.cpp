/*
 * Runs the player's rig frame by frame through aiming, firing, slow-motion camera moves, damage
 * and revival. Press and Release each take up a frame of their own; while the weapon is raised the
 * view narrows a little per step, and letting go fires and widens it again. A shot blocks the next
 * one for half a second of game time, after which the game check may end the level. The camera and
 * damage tests set state on the component directly, so they need no shot first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiAnimation.h"
#include "platform/video/Camera.h"
#include "platform/video/gl/UiPainter.h"
#include "platform/video/gl/UiWalker.h"
#include "player/ControllerManager.h"
#include "player/PlayerRigFixture.h"

using namespace ls;

namespace {

using ControllerManagerTest = PlayerRigFixture;

float ScopeTurnDegrees(const ControllerManager& c) {
    return Quat::Angle(c.ScopeRotater->transform().localRotation(), Quat::identity);
}

// The zoom the component is created with; the shipped rig tunes its own (see the last test here).
void UseDefaultZoom(ControllerManager& c) {
    // A fresh component supplies the defaults, so these follow the class. The scope's roll is set
    // by hand, 0.1 degrees a step, to match the zoom's 0.1.
    const ControllerManager d;
    c.ZoomInCameraFovValue = d.ZoomInCameraFovValue;
    c.ZoomOutCameraFovValue = d.ZoomOutCameraFovValue;
    c.CameraFovValueIncrimenter = d.CameraFovValueIncrimenter;
    c.ScopeRotaterRotationMulti = glm::vec3(0.0f, 0.0f, 0.1f);
}

TEST_F(ControllerManagerTest, FullZoomTakesThreeHundredFramesEachWay) {
    UseDefaultZoom(*cm);
    StartPlay();
    Press();
    // Press has already run one frame, which leaves the view at 59.9; from 60 to 30 in steps of
    // 0.1 makes 300. The limit of 1000 keeps a zoom that does not arrive from hanging the test.
    int frames = 1;
    EXPECT_TRUE(cm->WeaponDrawn);
    EXPECT_TRUE(cm->ScopeBaseObject->activeSelf()) << "the scope shows as soon as aiming starts";
    while (cm->CurrentCameraFovValue > cm->ZoomInCameraFovValue && frames < 1000) {
        engine.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 300);
    EXPECT_FLOAT_EQ(cm->CurrentCameraFovValue, 30.0f);
    EXPECT_FLOAT_EQ(cm->PlayerCamera->fieldOfView, 30.0f);
    EXPECT_NEAR(ScopeTurnDegrees(*cm), 30.0f, 0.05f);  // 300 steps of 0.1 degrees
    Frames(5);
    EXPECT_FLOAT_EQ(cm->CurrentCameraFovValue, 30.0f) << "no step past the zoomed-in view";

    Release();
    frames = 1;
    EXPECT_FALSE(cm->ScopeBaseObject->activeSelf());
    while (cm->CurrentCameraFovValue < cm->ZoomOutCameraFovValue && frames < 1000) {
        engine.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 300);
    EXPECT_FLOAT_EQ(cm->PlayerCamera->fieldOfView, 60.0f);
    EXPECT_NEAR(ScopeTurnDegrees(*cm), 0.0f, 0.05f);
}

TEST_F(ControllerManagerTest, QuickTapFiresAtTheZoomReachedAndHidesTheScopeNextFrame) {
    UseDefaultZoom(*cm);
    StartPlay();
    Press();
    EXPECT_TRUE(cm->ScopeBaseObject->activeSelf());
    // One step of 0.1 was taken by the press, and the frame of the release gives it back.
    EXPECT_FLOAT_EQ(cm->CurrentCameraFovValue, 59.9f);
    Release();
    EXPECT_FALSE(cm->WeaponDrawn);
    EXPECT_FALSE(cm->ScopeBaseObject->activeSelf());
    EXPECT_EQ(firing->SelectedWeapon->ShotRays().size(), 1u);
    EXPECT_FLOAT_EQ(cm->CurrentCameraFovValue, 60.0f) << "the view widens again from where it got to";
}

TEST_F(ControllerManagerTest, PressDuringTheHalfSecondAfterAShotDoesNothing) {
    gm->TotalEnemiesLeft = 2;
    gm->NumberOfBullets = 0;  // so the game check after the shot shows itself by losing
    StartPlay();
    Press();
    Release();
    EXPECT_FALSE(cm->CanShoot);
    // 10 frames at 60 a second are a sixth of a second, well inside the wait.
    Frames(10);
    Press();
    EXPECT_FALSE(cm->WeaponDrawn);
    EXPECT_FALSE(cm->ScopeBaseObject->activeSelf());
    Release();
    EXPECT_EQ(ShotsFired(), 1) << "a release without a raised scope fires nothing";
    // The game check waits out the same half second: the state is still OnGoing here although no
    // bullets are left.
    EXPECT_EQ(gm->gameplayState, GameplayState::OnGoing);

    Frames(25);  // past 0.5 s after the shot
    EXPECT_TRUE(cm->CanShoot);
    EXPECT_EQ(gm->gameplayState, GameplayState::Lose);
    EXPECT_EQ(gm->lastLoseType, LoseType::OutOfAmmo);
}

TEST_F(ControllerManagerTest, PostShotWaitIsScaledTime) {
    gm->TotalEnemiesLeft = 2;
    gm->NumberOfBullets = 3;
    StartPlay();
    Press();
    // Slowed before the shot, so the wait starts at a thousandth of the speed: 120 frames are 2 s
    // of real time but only 0.002 s of game time.
    Time::SetTimeScale(0.001f);
    Release();
    Frames(120);
    EXPECT_FALSE(cm->CanShoot) << "two real seconds at a thousandth of the speed";
    Time::SetTimeScale(1.0f);
    // 31 frames at full speed are about 0.517 s, just over the half second.
    Frames(31);
    EXPECT_TRUE(cm->CanShoot);
}

// Which anchor the camera rides, and how fast it glides there.
TEST_F(ControllerManagerTest, CameraAnchorAndGlide) {
    GameObject* follow = GameObject::Create("FollowPoint");
    follow->transform().SetLocalPosition({4, 2, 9});
    GameObject* bullet = GameObject::Create("Bullet");
    bullet->transform().SetLocalPosition({0, 1.5f, 30});
    StartPlay();

    struct Case {
        const char* name;
        std::function<void()> set;
        GameObject* anchor;
        // Whether the glide runs on game time; the slow-motion glides must not, or they would all
        // but stop.
        bool scaled;
    };
    // The order matters: the last case clears the follow point that the one before it set, which
    // is how the camera returns to its usual anchor.
    const Case cases[] = {
        {"idle", [] {}, cm->MainCameraPos.get(), true},
        {"aiming", [this] { cm->WeaponDrawn = true; }, cm->AimCameraPos.get(), true},
        {"slow-motion look", [this, bullet] { cm->SetCameraLookAtSlowMoBullet(bullet); },
         cm->SlowMoCameraPos.get(), false},
        {"slow-motion follow", [this, follow] { cm->SetSlowMoCameraPos(follow); }, follow, false},
        {"given back", [this] { cm->SetSlowMoCameraPos(nullptr); }, cm->MainCameraPos.get(), true},
    };
    Transform& camT = cm->PlayerCamera->transform();
    for (const Case& c : cases) {
        cm->WeaponDrawn = false;
        c.set();
        engine.Step();  // moves the camera under the anchor
        ASSERT_EQ(camT.parent(), &c.anchor->transform()) << c.name;
        EXPECT_EQ(cm->LerpWithScaledTime, c.scaled) << c.name;
        // Displaced only after the anchor has changed, so the next step starts from known offsets:
        // 2 back and 40 degrees turned.
        camT.SetLocalPosition({0, 0, -2});
        camT.SetLocalRotation(Quat::Euler(0, 40, 0));
        // At a thousandth of the speed a glide tied to game time would hardly move, which tells
        // the two kinds apart.
        Time::SetTimeScale(c.scaled ? 1.0f : 0.001f);
        engine.Step();
        // t is the share of the way covered in one step, so 1 - t of the offset is left. With t at
        // 0.1, -2 would become -1.8 and 40 degrees would become 36.
        const float t = c.scaled ? Time::deltaTime() * cm->LerpDelayForCamera : cm->SlowMoLerpDelayForCamera;
        EXPECT_NEAR(camT.localPosition().z, -2.0f * (1.0f - t), 1e-4f) << c.name;
        EXPECT_NEAR(Quat::Angle(camT.localRotation(), Quat::identity), 40.0f * (1.0f - t), 0.05f) << c.name;
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(ControllerManagerTest, SlowMotionLookTurnsTheCameraAtOnce) {
    GameObject* bullet = GameObject::Create("Bullet");
    bullet->transform().SetLocalPosition({5, 1, 20});
    cm->SetCameraLookAtSlowMoBullet(bullet);
    const Transform& camT = cm->PlayerCamera->transform();
    EXPECT_TRUE(cm->LookAtSlowMoBullet);
    // Checked without an engine step: the call itself turns the camera.
    EXPECT_LT(Vec::Angle(camT.forward(), bullet->transform().position() - camT.position()), 0.01f);
    cm->SetSlowMoCameraPos(bullet);
    EXPECT_FALSE(cm->LookAtSlowMoBullet);
}

TEST_F(ControllerManagerTest, RandomSlowMotionGlideIsDrawnInItsRange) {
    cm->RandomSlowMoLerp = true;
    GameObject* follow = GameObject::Create("FollowPoint");
    for (int i = 0; i < 50; ++i) {
        cm->SetSlowMoCameraPos(follow);
        EXPECT_GE(cm->SlowMoLerpDelayForCamera, cm->MinRandomSlowMo);
        EXPECT_LE(cm->SlowMoLerpDelayForCamera, cm->MaxRandomSlowMo);
    }
}

TEST_F(ControllerManagerTest, Damage) {
    struct Case {
        const char* name;
        bool dontTakeDamage;
        GameplayState state;
        float health, damage;
        float wantHealth, wantFill;
        int wantFlashes;
        bool wantLose;
    };
    // The fill is health over 100, held at 0 or above: 70 gives 0.7, while -5 stays -5 in
    // CurrentHealth but shows an empty bar. With damage switched off the flash still plays; once
    // the game is decided a hit changes neither health nor flash count.
    const Case cases[] = {
        {"a hit", false, GameplayState::OnGoing, 100, 30, 70, 0.7f, 1, false},
        {"damage switched off", true, GameplayState::OnGoing, 100, 30, 100, 1.0f, 1, false},
        {"switched off at low health", true, GameplayState::OnGoing, 10, 15, 10, 0.1f, 1, false},
        {"below zero", false, GameplayState::OnGoing, 10, 15, -5, 0.0f, 1, true},
        {"exactly zero", false, GameplayState::OnGoing, 10, 10, 0, 0.0f, 1, true},
        {"after the win", false, GameplayState::Won, 100, 30, 100, 1.0f, 0, false},
        {"after the loss", false, GameplayState::Lose, 100, 30, 100, 1.0f, 0, false},
    };
    Animator* flash = cm->DamageAnim.get();
    for (const Case& c : cases) {
        gm->gameplayState = c.state;
        cm->DontTakeDamage = c.dontTakeDamage;
        cm->SetHealth(c.health, false);
        // The trigger count adds up over the cases, so the difference is compared.
        const int before = flash->TriggerCount("Hit");
        cm->PlayerTakeDamage(c.damage);
        EXPECT_FLOAT_EQ(cm->CurrentHealth, c.wantHealth) << c.name;
        EXPECT_FLOAT_EQ(cm->HealthFill->fillAmount, c.wantFill) << c.name;
        EXPECT_EQ(flash->TriggerCount("Hit") - before, c.wantFlashes) << c.name;
        // The case after the loss begins in Lose, so only a change from OnGoing counts as losing.
        const bool lost = c.state == GameplayState::OnGoing && gm->gameplayState == GameplayState::Lose;
        EXPECT_EQ(lost, c.wantLose) << c.name;
        if (c.wantLose) {
            EXPECT_EQ(gm->lastLoseType, LoseType::PlayerDied) << c.name;
        }
    }
}

TEST_F(ControllerManagerTest, AHitIsSeenAsARedFlashOverTheScreen) {
    StartPlay();
    GameObject* panel = cm->DamageAnim->gameObject();
    auto* look = panel->GetComponent<UiAnimation>();
    ASSERT_NE(look, nullptr);
    SpriteAtlas sprites;
    FontCache fonts;
    UiPainter painter{sprites, fonts};
    // The opacity the panel is painted with; 0 when it is not painted at all.
    auto drawnAlpha = [&] {
        painter.Clear();
        for (const UiItem& item : UiWalker::Collect(engine))
            if (item.go == panel) painter.PaintItem(item);
        float a = 0;
        // Alpha is the top byte of rgba, scaled here to 0 to 1. The most opaque vertex counts, and
        // with no vertices a stays 0.
        for (const UiPainter::Vertex& v : painter.Vertices()) a = std::max(a, (v.rgba >> 24) / 255.0f);
        return a;
    };
    EXPECT_FLOAT_EQ(drawnAlpha(), 0.0f) << "nothing over the view before a hit";
    cm->PlayerTakeDamage(5);
    engine.Step();
    EXPECT_GT(drawnAlpha(), 0.3f);
    EXPECT_EQ(look->Playing(), "Flash");
    const RectTransform* rt = panel->GetComponent<RectTransform>();
    EXPECT_GE(rt->ScreenRect().width, static_cast<float>(Screen::width()) - 1) << "the whole screen";
    Frames(40);
    EXPECT_FLOAT_EQ(drawnAlpha(), 0.0f) << "gone again";
}

TEST_F(ControllerManagerTest, ReviveFillsHealth) {
    cm->SetHealth(-20, true);
    cm->ReviveHealth();
    EXPECT_FLOAT_EQ(cm->CurrentHealth, cm->MaxHealth);
    EXPECT_FLOAT_EQ(cm->HealthFill->fillAmount, 1.0f);
}

TEST_F(ControllerManagerTest, InputStaysOffUntilPlayStarts) {
    Press();
    EXPECT_FALSE(cm->WeaponDrawn);
    Release();
    // StartUpGamePlay is what switches the input object on; the same Press then raises the weapon.
    cm->StartUpGamePlay();
    EXPECT_TRUE(input->gameObject()->activeInHierarchy());
    Press();
    EXPECT_TRUE(cm->WeaponDrawn);
}

}  // namespace

// The shipped scope magnifies like a rifle scope: held down, it reaches its full zoom within two seconds,
// and there a grown man 80 m away stands tall enough in the 720-pixel view to be read as one.
TEST_F(ControllerManagerTest, ShippedScopeShowsAFigureAtEightyMetresLargeWithinTwoSeconds) {
    StartPlay();
    Press();
    int frames = 1;
    while (cm->CurrentCameraFovValue > cm->ZoomInCameraFovValue && frames < 1000) {
        engine.Step();
        ++frames;
    }
    EXPECT_LE(frames / 60.0f, 2.0f);
    const float fov = glm::radians(cm->PlayerCamera->fieldOfView);
    // A height of 1.8 m at 80 m spans 2 * atan(0.9 / 80), about 1.29 degrees. To fill 70 of 720
    // pixels the field of view can be at most about 13.3 degrees; at 60 the figure would be some
    // 15 pixels tall.
    const float pixels = 720.0f * (2.0f * std::atan(0.9f / 80.0f)) / fov;
    EXPECT_GE(pixels, 70.0f) << "field of view " << cm->PlayerCamera->fieldOfView;
}
