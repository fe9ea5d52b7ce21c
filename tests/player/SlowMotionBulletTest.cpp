/*
 * Flies the slow-motion bullet frame by frame and checks its speed, camera hand-overs, time scale,
 * muzzle flash and clean-up. Launch spawns the prefab, gives it a target and only then activates
 * it; Fly steps the engine and records a Frame after each step until arrival or a frame limit.
 * Tests compare neighbouring records to find the frame on which a flag flipped. The time scale is
 * global state that the bullet itself writes, so several tests check who owns it at a given
 * moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/video/MeshRenderer.h"
#include "player/SlowMotionBullet.h"
#include "player/effects/MuzzleFlashFade.h"
#include "player/effects/ShotTemplates.h"
#include "player/effects/SlowMoBulletTemplate.h"

using namespace ls;

namespace {

// The bullet on its own: no weapon takes the hit, no camera follows; the steps are what is watched.
struct SlowMotionBulletTest : ::testing::Test {
    HeadlessEngine engine;
    SlowMotionBullet* bullet = nullptr;
    GameObject* obj = nullptr;

    // The time scale is static, so a test that ends in mid-flight must not hand its slow clock to
    // the next one.
    void TearDown() override { Time::SetTimeScale(1.0f); }

    void Launch(const glm::vec3& target, const glm::vec3& from = glm::vec3(0.0f)) {
        // The log is shared, so it is emptied first; a message found later then belongs to this
        // launch.
        Debug::ClearHistory();
        obj = engine.Instantiate(SlowMoBulletPrefab(), from, Quat::identity);
        bullet = obj->GetComponent<SlowMotionBullet>();
        // The hit is empty, with no collider, which is why arrival logs a target that is gone.
        bullet->StartupSlowmoBullet(target, RaycastHit{});
        obj->SetActive(true);
        Time::SetTimeScale(SlowMotionBullet::kSlowMoTimeScale);
    }

    struct Frame {
        glm::vec3 pos;
        bool cameraDone, followLeft, reached;
    };
    // Records are taken after the step, so entry i holds the position at the end of frame i and
    // the arrival frame is included. Calling it again continues the same flight, and a bullet that
    // has already arrived yields an empty list.
    std::vector<Frame> Fly(int maxFrames = 1000) {
        std::vector<Frame> out;
        for (int i = 0; i < maxFrames && !bullet->BulletReached; ++i) {
            engine.Step();
            out.push_back({obj->transform().position(), bullet->SlowMoCameraDone, bullet->CameraPosRemoveDone,
                           bullet->BulletReached});
        }
        return out;
    }
};

TEST_F(SlowMotionBulletTest, StartAimsAtTheTargetAndLeavesTheFlashAtTheMuzzle) {
    Launch({0, 0, 20}, {0, 1, 0});
    EXPECT_TRUE(Debug::HistoryContains("Slow Mo Bullet Created"));
    // The distance is the square root of 401, about 20.02, which puts the 90 % mark at about
    // 18.02.
    EXPECT_FLOAT_EQ(bullet->StartingDistance, Vec::Distance({0, 1, 0}, {0, 0, 20}));
    EXPECT_FLOAT_EQ(bullet->CurrentDistance, bullet->StartingDistance);
    EXPECT_FLOAT_EQ(bullet->CheckingValue, bullet->StartingDistance * 0.9f);
    EXPECT_NEAR(glm::dot(obj->transform().forward(), glm::normalize(glm::vec3(0, -1, 20))), 1.0f, 1e-5f);
    GameObject* flash = bullet->MuzzleFlashObject.get();
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->activeSelf());
    // Without a parent the flash is not carried along when the bullet moves.
    EXPECT_EQ(flash->transform().parent(), nullptr);
    const glm::vec3 at = flash->transform().position();
    Fly(30);
    EXPECT_EQ(flash->transform().position(), at) << "the flash stays behind";
}

// The flash left at the muzzle shrinks and thins away on the real clock, while time stands almost still,
// instead of hanging at full size before the camera; the weapon's own flash in normal play keeps its size
// for the moment it shows.
TEST_F(SlowMotionBulletTest, TheLeftFlashFadesOnTheRealClock) {
    Launch({0, 0, 40});
    GameObject* flash = bullet->MuzzleFlashObject.get();
    ASSERT_NE(flash, nullptr);
    auto* fade = flash->GetComponent<MuzzleFlashFade>();
    auto* r = flash->GetComponent<MeshRenderer>();
    ASSERT_TRUE(fade && r);
    const glm::vec3 full = flash->transform().localScale();
    EXPECT_LT(full.x, 0.08f) << "a slim flash, not a ball, this close to the camera";
    EXPECT_GT(full.z, full.x) << "longer along the shot than across";
    // Frames are counted at 60 per real second: a fade of 0.25 s, for instance, would give 15
    // frames, of which the loop below watches the first 7.
    const int frames = static_cast<int>(std::ceil(fade->FadeSeconds * 60.0f));
    glm::vec3 was = full;
    float alpha = r->material().color.a;
    for (int i = 0; i < frames / 2; ++i) {
        engine.Step();
        const glm::vec3 now = flash->transform().localScale();
        EXPECT_LT(now.x, was.x) << "frame " << i;
        EXPECT_LT(now.z, was.z) << "frame " << i;
        EXPECT_LT(r->material().color.a, alpha) << "frame " << i;
        was = now;
        alpha = r->material().color.a;
    }
    EXPECT_TRUE(r->enabled()) << "half way it still shows";
    EXPECT_LT(was.x, full.x * 0.5f);
    // Half the fade has already run, so a full fade's worth of further frames takes it well past
    // its end while the bullet is still under way.
    Fly(frames);
    EXPECT_FLOAT_EQ(Time::timeScale(), SlowMotionBullet::kSlowMoTimeScale) << "the bullet still flies";
    EXPECT_FALSE(r->enabled()) << "gone within its real-time fade";

    // A flash built straight from the template, outside any bullet, must keep the exact scale it
    // was given.
    GameObject* holder = GameObject::Create("Gun");
    GameObject* normal =
        BuildMuzzleFlash("MuzzleFlash", &holder->transform(), {0, 0, 1}, {0.1f, 0.1f, 0.18f});
    normal->SetActive(true);
    for (int i = 0; i < 3; ++i) {
        engine.Step();
        EXPECT_EQ(normal->transform().localScale(), glm::vec3(0.1f, 0.1f, 0.18f));
        EXPECT_TRUE(normal->GetComponent<MeshRenderer>()->enabled());
    }
}

TEST_F(SlowMotionBulletTest, StepsArePerFrameAndTheCameraFramesDoNotMove) {
    Launch({0, 0, 20});
    const std::vector<Frame> f = Fly();
    ASSERT_TRUE(bullet->BulletReached);
    // Leaving the muzzle: 1/100, then 1/99, 1/98 ... of a unit per frame.
    EXPECT_NEAR(f[0].pos.z, 0.01f, 1e-6f);
    EXPECT_NEAR(f[1].pos.z - f[0].pos.z, 1.0f / 99.0f, 1e-5f);
    EXPECT_NEAR(f[2].pos.z - f[1].pos.z, 1.0f / 98.0f, 1e-5f);

    // Zero stands for a flip that was not seen, since the search starts at frame 1; the assertions
    // below rely on that before they index backwards.
    size_t switchAt = 0, leaveAt = 0;
    for (size_t i = 1; i < f.size(); ++i) {
        if (f[i].cameraDone && !f[i - 1].cameraDone) switchAt = i;
        if (f[i].followLeft && !f[i - 1].followLeft) leaveAt = i;
    }
    ASSERT_GT(switchAt, 0u);
    ASSERT_GT(leaveAt, switchAt);
    EXPECT_EQ(f[switchAt].pos, f[switchAt - 1].pos) << "the camera switch frame does not move";
    EXPECT_EQ(f[leaveAt].pos, f[leaveAt - 1].pos) << "the follow-point frame does not move";
    // The switch comes once the distance measured on the last moving frame fell below 90 %.
    EXPECT_LT(20.0f - f[switchAt - 2].pos.z, 18.0f);
    // A frame measures its distance before it moves, so frame switchAt - 1 measured from the
    // position stored at switchAt - 2. That is the first one under 18, which is 90 % of 20, and
    // the position one entry earlier must still be at 18 or more.
    EXPECT_GE(20.0f - f[switchAt - 3].pos.z, 18.0f);
    // Riding: a whole unit per frame.
    EXPECT_NEAR(f[switchAt + 1].pos.z - f[switchAt].pos.z, 1.0f, 1e-5f);
    EXPECT_NEAR(f[switchAt + 2].pos.z - f[switchAt + 1].pos.z, 1.0f, 1e-5f);
    // Left behind with less than 22.5 % of the way to go, where it was then.
    GameObject* follow = bullet->CameraFollowPos.get();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->transform().parent(), nullptr);
    // The same one-frame lag applies here: 22.5 % of 20 is 4.5, and the position measured from is
    // two entries back.
    EXPECT_LT(20.0f - f[leaveAt - 2].pos.z, 4.5f);
    // The flight is along +Z, so hanging 0.4 behind the bullet shows up as a plain difference in
    // z.
    EXPECT_NEAR(follow->transform().position().z, f[leaveAt].pos.z - 0.4f, 1e-4f);

    // Arrival within 0.2 units: normal time, the visuals hidden.
    EXPECT_LE(bullet->CurrentDistance, 0.2f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    for (auto& g : bullet->BulletGfxObjects) EXPECT_FALSE(g->activeSelf());
    EXPECT_TRUE(Debug::HistoryContains("Slow Mo Bullet reached a target that is gone"));
}

TEST_F(SlowMotionBulletTest, EveryMovingFrameKeepsTimeSlowAndArrivalRestoresIt) {
    Launch({0, 0, 20});
    engine.Step();
    // An outside change to the time scale lasts only until the bullet's next moving frame, which
    // writes 0.001 again.
    Time::SetTimeScale(0.5f);
    engine.Step();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
    Fly();
    ASSERT_TRUE(bullet->BulletReached);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    Time::SetTimeScale(0.3f);
    engine.Step();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f) << "an arrived bullet leaves time alone";
}

TEST_F(SlowMotionBulletTest, ATargetCloserThanTheArrivalDistanceIsHitOnTheFirstFrame) {
    Launch({0, 0, 0.15f});
    const auto f = Fly();
    // With 0.15 to go against an arrival distance of 0.2, the first frame ends the flight before
    // any movement, so the position is still the muzzle.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_TRUE(bullet->BulletReached);
    EXPECT_FALSE(bullet->SlowMoCameraDone) << "no camera change";
    EXPECT_EQ(f[0].pos, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(SlowMotionBulletTest, TheBulletGoesTwoSecondsAfterTheCameraIsGivenBack) {
    Launch({0, 0, 3});
    Fly();
    ASSERT_TRUE(bullet->BulletReached);
    // These references turn false once their object is destroyed, so they can be tested after the
    // removal, unlike the raw pointers.
    Ref<GameObject> bulletRef = obj;
    Ref<GameObject> follow = bullet->CameraFollowPos;
    // The camera is given back 1.5 s after arrival, so the follow point is due at 2.5 s and the
    // bullet at 3.5 s. The checks fall at 2.4, 2.6 and 3.6 s, on either side of those moments.
    engine.StepFor(1.5 + 0.9);
    EXPECT_TRUE(bulletRef);
    EXPECT_TRUE(follow);
    engine.StepFor(0.2);
    EXPECT_FALSE(follow) << "the follow point goes 1 s after the camera is given back";
    EXPECT_TRUE(bulletRef);
    engine.StepFor(1.0);
    EXPECT_FALSE(bulletRef) << "the bullet 2 s after";
}

TEST_F(SlowMotionBulletTest, RemovedBeforeArrivalItDoesNotLeaveTheGameCrawling) {
    Launch({0, 0, 50});
    Fly(5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
    // No arrival will come to restore normal time, so the removal itself has to do it.
    Destroy(obj);
    engine.Step();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
