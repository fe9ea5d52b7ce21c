/*
 * Steps small scene behaviours through a headless engine with fixed frames and checks the state
 * they leave on their objects or the shapes they draw. Each test builds its objects, advances by
 * frames or by seconds turned into frames, then reads flags, orientations or the debug-draw list.
 * The timer tests compare frame counts just before and just after a delay. Time scale and the
 * debug-draw switch are set through static calls, so tests that change them set them back at the
 * end for whatever runs next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/AutoRotater.h"
#include "actors/GizmoShow.h"
#include "actors/MovePointsHolder.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/debugdraw/DebugDraw.h"

using namespace ls;

namespace {

struct BehaviourTest : ::testing::Test {
    HeadlessEngine engine;  // fixed 1/60 s frames
    // Turns seconds into whole frames at 60 per second. Adding 0.5 rounds to the nearest frame,
    // since a product such as 2.9 * 60 may land just under 174 and a plain cast would then lose a
    // frame.
    void StepSeconds(double s) {
        const auto frames = static_cast<int>(s * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) engine.Step();
    }
};

// --- AutoDisablerOrDestroyer

TEST_F(BehaviourTest, TimerHidesItsObjectAfterTheDelayEveryTimeItIsShown) {
    GameObject* go = GameObject::Create("Timed");
    // The object is hidden before the component is added, so the delay is already in place when
    // showing it starts the countdown.
    go->SetActive(false);
    auto* timer = go->AddComponent<AutoDisablerOrDestroyer>();
    timer->DelayToCheck = 3.0f;
    go->SetActive(true);
    // 2.9 s is 174 frames and the next 0.2 s adds 12, so the checks sit at frames 174 and 186, six
    // either side of the 180 frames that make 3 s. The result therefore does not hang on the exact
    // frame in which the timer fires.
    StepSeconds(2.9);
    EXPECT_TRUE(go->activeSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(go->IsAlive());

    // The second showing repeats the same numbers. A timer that ran only once would leave the
    // object visible, and one that kept its old elapsed time would hide it too early.
    go->SetActive(true);
    StepSeconds(2.9);
    EXPECT_TRUE(go->activeSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(BehaviourTest, TimerDestroysWhenAskedTo) {
    GameObject* go = GameObject::Create("Timed");
    go->SetActive(false);
    auto* timer = go->AddComponent<AutoDisablerOrDestroyer>();
    timer->IsToDestroy = true;
    timer->DelayToCheck = 0.5f;
    // The reference turns false once the object is destroyed, so the outcome can be read without
    // touching the raw pointer, which must not be used after that. The checks fall at frames 24
    // and 36, around the 30 frames of the delay.
    Ref<GameObject> ref(go);
    go->SetActive(true);
    StepSeconds(0.4);
    EXPECT_TRUE(ref);
    StepSeconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(BehaviourTest, TimerRunsOnGameTime) {
    GameObject* go = GameObject::Create("Timed");
    auto* timer = go->AddComponent<AutoDisablerOrDestroyer>();
    timer->DelayToCheck = 1.0f;
    timer->SetEnabled(false);
    timer->SetEnabled(true);  // enabling the component starts a countdown too
    // With the scale at zero, 300 frames pass but no game time does, so a one-second countdown
    // must not move. Back at scale 1, 66 frames are enough to finish it.
    Time::SetTimeScale(0.0f);
    StepSeconds(5.0);
    EXPECT_TRUE(go->activeSelf());
    Time::SetTimeScale(1.0f);
    StepSeconds(1.1);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(BehaviourTest, AHiddenAndReshownObjectGetsAFullNewDelay) {
    GameObject* go = GameObject::Create("Timed");
    go->SetActive(false);
    go->AddComponent<AutoDisablerOrDestroyer>()->DelayToCheck = 3.0f;
    go->SetActive(true);
    // A countdown left over from the first showing would end one second into the next wait and
    // hide the object before the check. Only a restarted one is still running there, and the last
    // 1.1 s takes it to 3.1 s, past the delay.
    StepSeconds(2.0);
    go->SetActive(false);
    go->SetActive(true);
    StepSeconds(2.0);  // 4 s after the first showing, 2 s after the second
    EXPECT_TRUE(go->activeSelf());
    StepSeconds(1.1);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(BehaviourTest, ADelaySetBeforeShowingApplies) {
    GameObject* go = GameObject::Create("Timed");
    go->SetActive(false);
    auto* timer = go->AddComponent<AutoDisablerOrDestroyer>();
    go->SetActive(true);
    StepSeconds(1.1);  // the default second
    EXPECT_FALSE(go->activeSelf());
    // The new delay is written while the object is hidden and must be picked up by the next
    // showing: 0.3 s is 18 frames, past the 15 of the new delay but well short of the 60 of the
    // default.
    timer->DelayToCheck = 0.25f;
    go->SetActive(true);
    StepSeconds(0.3);
    EXPECT_FALSE(go->activeSelf());
}

// --- AutoRotater

struct SpinCase {
    // Degrees turned about each axis in one frame, not in one second.
    glm::vec3 speed;
    // When set, the turn is multiplied by the time scale, so 90 at scale 0.1 gives 9 a frame. When
    // clear, the scale has no effect, even at zero.
    bool scaled;
    float timeScale;
    // Signed, so a turn the wrong way fails as well as one of the wrong size.
    float expectedYawPerFrame;
};

class SpinTest : public BehaviourTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinTest, TurnsPerFrameNotPerSecond) {
    const SpinCase c = GetParam();
    GameObject* spun = GameObject::Create("Spun");
    auto* rot = GameObject::Create("Rotater")->AddComponent<AutoRotater>();
    rot->RotateObjcets.push_back({spun, c.speed, c.scaled});
    Time::SetTimeScale(c.timeScale);
    engine.Step();
    const glm::vec3 f = spun->transform().forward();
    // Yaw is measured from +Z towards +X: an unturned object gives 0, and a forward of (1, 0, 0)
    // gives 90.
    const float yaw = glm::degrees(std::atan2(f.x, f.z));
    EXPECT_NEAR(yaw, c.expectedYawPerFrame, 1e-3f);
    engine.Step();
    const glm::vec3 f2 = spun->transform().forward();
    // The second frame must add the same turn again. The angle between two directions has no sign,
    // hence the absolute value: the -30 case expects 30 here.
    EXPECT_NEAR(Vec::Angle(f, f2), std::abs(c.expectedYawPerFrame), 1e-2f);
    Time::SetTimeScale(1.0f);
}

// The first case tells the units apart, as 90 degrees per second would give only 1.5 in a frame.
// The third stops because its speed is scaled by zero, while the fourth keeps turning at the same
// scale because it is unscaled.
INSTANTIATE_TEST_SUITE_P(Rates, SpinTest,
                         ::testing::Values(SpinCase{{0, 90, 0}, false, 1.0f, 90.0f},
                                           SpinCase{{0, 90, 0}, true, 0.1f, 9.0f},
                                           SpinCase{{0, 90, 0}, true, 0.0f, 0.0f},
                                           SpinCase{{0, 45, 0}, false, 0.0f, 45.0f},
                                           SpinCase{{0, -30, 0}, false, 0.5f, -30.0f}));

TEST_F(BehaviourTest, RotaterTurnsEachEntryAboutItsOwnAxes) {
    GameObject* tilted = GameObject::Create("Tilted");
    tilted->transform().SetRotation(Quat::Euler(0, 0, 90));  // its up now points along -X
    auto* rot = GameObject::Create("Rotater")->AddComponent<AutoRotater>();
    rot->RotateObjcets.push_back({tilted, {0, 90, 0}, false});
    rot->RotateObjcets.push_back({nullptr, {0, 90, 0}, false});  // a gone object is skipped
    const glm::vec3 up = tilted->transform().up();
    engine.Step();
    // A turn about its own up axis leaves that axis where it was.
    EXPECT_LT(glm::distance(tilted->transform().up(), up), 1e-4f);
    // Rolling about Z left forward on +Z, and a 90 degree turn about the object's own up axis
    // moves it by about 1.41. The bound of 1 stands for a 60 degree turn, so an object that did
    // not move fails.
    EXPECT_GT(glm::distance(tilted->transform().forward(), Vec::forward), 1.0f);
}

// --- GizmoShow

const Color kWhite{1, 1, 1, 1}, kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1},
    kYellow{1, 0.92156863f, 0.015686275f, 1}, kMagenta{1, 0, 1, 1}, kCyan{0, 1, 1, 1}, kBlue{0, 0, 1, 1},
    kGrey{0.5f, 0.5f, 0.5f, 1};

struct GizmoCase {
    SpwanGizmoType type;
    // The first colour is used for the solid sphere, the ray and the extra explosive ring, the
    // second for the outline sphere.
    Color in, out;
};

class GizmoColourTest : public BehaviourTest, public ::testing::WithParamInterface<GizmoCase> {};

TEST_P(GizmoColourTest, TypeSetsBothColoursAndDrawsTheMarker) {
    const GizmoCase c = GetParam();
    DebugDraw::SetEnabled(true);
    GameObject* point = GameObject::Create("Point");
    point->transform().SetPosition({2, 1, 5});
    auto* g = point->AddComponent<GizmoShow>();
    g->SpwanType = c.type;
    g->ShowSize = 0.5f;
    engine.Step();
    EXPECT_EQ(g->ShowColorIn, c.in);
    EXPECT_EQ(g->ShowColorOut, c.out);
    const auto& shapes = DebugDraw::Get().Shapes();
    const bool explosive = c.type == SpwanGizmoType::Explosive;
    // A marker gives an outline, a solid sphere of half the size and a ray; an explosive one puts
    // a ring of radius 10 before the ray. The count is asserted because the lines below index into
    // the list.
    ASSERT_EQ(shapes.size(), explosive ? 4u : 3u);
    EXPECT_EQ(shapes[0].kind, DebugDraw::Kind::WireSphere);
    EXPECT_EQ(shapes[0].a, glm::vec3(2, 1, 5));
    EXPECT_FLOAT_EQ(shapes[0].b.x, 0.5f);
    EXPECT_EQ(shapes[0].color, c.out);
    EXPECT_EQ(shapes[1].kind, DebugDraw::Kind::Sphere);
    EXPECT_FLOAT_EQ(shapes[1].b.x, 0.25f);
    EXPECT_EQ(shapes[1].color, c.in);
    if (explosive) {
        EXPECT_EQ(shapes[2].kind, DebugDraw::Kind::WireSphere);
        EXPECT_FLOAT_EQ(shapes[2].b.x, 10.0f);
        EXPECT_EQ(shapes[2].color, c.in);
    }
    // The ray is drawn last for every type, so taking the last shape works whether its index is 2
    // or 3.
    const auto& ray = shapes.back();
    EXPECT_EQ(ray.kind, DebugDraw::Kind::Line);
    EXPECT_LT(glm::distance(ray.b, glm::vec3(2, 1, 6)), 1e-4f);  // forward, 2 x ShowSize long
    EXPECT_EQ(ray.color, c.in);
    DebugDraw::SetEnabled(false);
}

// The cases with two different colours would show the pair being swapped; FlyingBox and FlyingDrop
// are mirror images of each other.
INSTANTIATE_TEST_SUITE_P(Types, GizmoColourTest,
                         ::testing::Values(GizmoCase{SpwanGizmoType::None, kWhite, kWhite},
                                           GizmoCase{SpwanGizmoType::Player, kGreen, kGreen},
                                           GizmoCase{SpwanGizmoType::Enemy, kRed, kRed},
                                           GizmoCase{SpwanGizmoType::Boss, kRed, kYellow},
                                           GizmoCase{SpwanGizmoType::Explosive, kYellow, kYellow},
                                           GizmoCase{SpwanGizmoType::CameraPos, kMagenta, kWhite},
                                           GizmoCase{SpwanGizmoType::MovePoints, kRed, kWhite},
                                           GizmoCase{SpwanGizmoType::Traps, kCyan, kBlue},
                                           GizmoCase{SpwanGizmoType::Civilians, kCyan, kCyan},
                                           GizmoCase{SpwanGizmoType::FlyingBox, kGreen, kGrey},
                                           GizmoCase{SpwanGizmoType::FlyingDrop, kGrey, kGreen}));

TEST_F(BehaviourTest, GizmoOutsideTheListKeepsItsColoursAndLongRayReachesFar) {
    DebugDraw::SetEnabled(true);
    GameObject* point = GameObject::Create("Point");
    point->transform().SetRotation(Quat::Euler(0, 90, 0));
    auto* g = point->AddComponent<GizmoShow>();
    // A value that matches none of the known types must leave the colours set by hand as they are.
    g->SpwanType = static_cast<SpwanGizmoType>(42);
    g->ShowColorIn = {0.1f, 0.2f, 0.3f, 1};
    g->ShowColorOut = {0.4f, 0.5f, 0.6f, 1};
    g->CheckForwardLine = true;
    g->ShowSize = 0.2f;
    engine.Step();
    EXPECT_EQ(g->ShowColorIn, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(g->ShowColorOut, Color(0.4f, 0.5f, 0.6f, 1));
    const auto& ray = DebugDraw::Get().Shapes().back();
    // A yaw of 90 turns forward to +X, so the ray runs 200 units from the origin. Twice the
    // ShowSize would give only 0.4, which shows that the long line ignores the size.
    EXPECT_LT(glm::distance(ray.b, glm::vec3(200, 0, 0)), 1e-2f);
    DebugDraw::SetEnabled(false);
}

TEST_F(BehaviourTest, MarkersDrawNothingWhileSwitchedOff) {
    DebugDraw::SetEnabled(false);
    GameObject::Create("Point")->AddComponent<GizmoShow>()->SpwanType = SpwanGizmoType::Enemy;
    auto* holder = GameObject::Create("Spawn")->AddComponent<MovePointsHolder>();
    // Two points are enough for route lines, so an empty list shows that the switch silences the
    // holder as well as the marker.
    holder->MovePoints = {GameObject::Create("A"), GameObject::Create("B")};
    engine.Step();
    EXPECT_TRUE(DebugDraw::Get().Shapes().empty());
}

// --- MovePointsHolder

TEST_F(BehaviourTest, RouteLinesCloseTheLoop) {
    DebugDraw::SetEnabled(true);
    std::vector<glm::vec3> at{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}};
    auto* holder = GameObject::Create("Spawn")->AddComponent<MovePointsHolder>();
    for (size_t i = 0; i < at.size(); ++i) {
        GameObject* p = GameObject::Create("P" + std::to_string(i));
        p->transform().SetPosition(at[i]);
        holder->MovePoints.emplace_back(p);
    }
    engine.Step();
    const auto& shapes = DebugDraw::Get().Shapes();
    // Three points give exactly three lines: the holder adds no marker of its own.
    ASSERT_EQ(shapes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shapes[i].kind, DebugDraw::Kind::Line);
        EXPECT_EQ(shapes[i].color, Color::white());
        EXPECT_EQ(shapes[i].a, at[i]);
        // The modulo closes the loop: for i = 2 the expected end is at[0], so the last line runs
        // back to the first point.
        EXPECT_EQ(shapes[i].b, at[(i + 1) % 3]);
    }
    DebugDraw::SetEnabled(false);
}

}  // namespace
