/*
 * Follows the flying box from being built hidden, through its flight between two points, to being
 * switched off on arrival or after a burst. The fixture builds the box, which is handed over
 * through a disabled GameManager. A launch sets the points first and then activates the object,
 * after which the tests advance the engine to given times and look at positions, colliders and
 * physics state. The blink tests also check that the box darkens its own copies of materials and
 * leaves shared ones alone.
 */
#include <gtest/gtest.h>

#include "actors/GameLayers.h"
#include "actors/props/FlyingBoxScript.h"
#include "actors/props/FlyingBoxSetup.h"
#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/video/MeshRenderer.h"

using namespace ls;

namespace {

GameObject* Point(const char* name, const glm::vec3& at, const glm::vec3& euler = glm::vec3(0.0f)) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    g->transform().SetRotation(Quat::Euler(euler));
    return g;
}

// True when at least one renderer is present and all those present emit. A false result therefore
// means that one is dark or that there are none, not that every one is dark. Null entries are
// skipped.
bool Glows(const FlyingBoxScript& box) {
    bool any = false;
    for (const Ref<MeshRenderer>& r : box.FlyingBoxMat) {
        if (!r) continue;
        // Read without asking for a copy: making one is the script's job.
        if (!r->sharedMaterial()->Emits()) return false;
        any = true;
    }
    return any;
}

// The mission's flying box as the controller scene builds it, with a manager that only holds it.
struct FlyingBoxField : ::testing::Test {
    HeadlessEngine engine;
    GameManager* gm = nullptr;
    FlyingBoxScript* box = nullptr;

    void SetUp() override {
        Debug::ClearHistory();
        engine.BeginBuild();
        gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->SetEnabled(false);
        BuildFlyingBox(gm);
        engine.EndBuild();
        // Read back from the manager, where BuildFlyingBox leaves it; the tests do not look the
        // box up by name.
        box = gm->FlyingBoxScriptObject.get();
    }
    // What the mission does at its start when the level has both points.
    void Launch(const glm::vec3& from, const glm::vec3& to) {
        // The points are given while the box is still hidden, and only then is it activated. The
        // start point is turned by 90 degrees so that a rotation reset during the flight would be
        // noticed.
        box->SetupFlyingSystems(Point("FlyingBoxPoint", from, {0, 90, 0}), Point("FlyingDropPoint", to));
        box->gameObject()->SetActive(true);
    }
    // Takes an absolute engine time, not a duration, and returns at once when that time has
    // passed. The 1e-6 keeps rounding from adding one more frame.
    void RunUntil(double t) {
        while (engine.time() < t - 1e-6) engine.Step();
    }
};

// The box carries two sets of colliders in opposite states: the tagged ones that take shots are
// on, while those of the pieces are off and their bodies kinematic. The burst swaps the two sets.
TEST_F(FlyingBoxField, IsBuiltHiddenAndHandedToTheMission) {
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->gameObject()->activeSelf());
    EXPECT_FALSE(box->CanMove);
    ASSERT_TRUE(box->FlyingBox && box->FlyingDrop && box->ExplotionPoint && box->FlyingBoxAnimator);
    ASSERT_FALSE(box->FlyingBoxCollders.empty());
    ASSERT_FALSE(box->FlyingBoxParts.empty());
    ASSERT_FALSE(box->FlyingBoxMat.empty());
    for (const Ref<Collider>& c : box->FlyingBoxCollders) {
        ASSERT_TRUE(c);
        EXPECT_EQ(c->gameObject()->tag, "FlyingBox");
        EXPECT_TRUE(c->enabled());
    }
    for (const Ref<Rigidbody>& rb : box->FlyingBoxParts) {
        ASSERT_TRUE(rb);
        EXPECT_TRUE(rb->isKinematic());
        ASSERT_NE(rb->GetComponent<Collider>(), nullptr);
        EXPECT_FALSE(rb->GetComponent<Collider>()->enabled());
    }
    // Hidden, it cannot be shot.
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit, 100.0f, GameLayers::ShotMask));
}

TEST_F(FlyingBoxField, FliesToItsDropPointAndTurnsOffThereWithoutBursting) {
    Launch({0, 5, 0}, {10, 5, 0});
    EXPECT_TRUE(box->CanMove);
    EXPECT_TRUE(Debug::HistoryContains("Flying Box System Active"));
    const glm::quat facing = box->FlyingBox->transform().rotation();
    EXPECT_NEAR(Vec::Distance(box->FlyingBox->transform().position(), {0, 5, 0}), 0.0f, 1e-4f);
    EXPECT_NEAR(Vec::Distance(box->FlyingDrop->transform().position(), {10, 5, 0}), 0.0f, 1e-4f);

    RunUntil(5.0);
    const glm::vec3 half = box->FlyingBox->transform().position();
    EXPECT_NEAR(half.x, 5.0f, 0.05f);
    EXPECT_NEAR(half.y, 5.0f, 1e-4f);
    EXPECT_LT(Quat::Angle(box->FlyingBox->transform().rotation(), facing), 0.01f);
    // While it flies, a shot along its path strikes the tagged hit box.
    RaycastHit hit;
    // The ray starts 20 units to the side of the box and is 40 long, so it passes right through
    // the place where the box should be.
    ASSERT_TRUE(Physics::Raycast(half + glm::vec3(0, 0, -20), {0, 0, 1}, hit, 40.0f, GameLayers::ShotMask));
    EXPECT_EQ(hit.collider->gameObject()->tag, "FlyingBox");

    RunUntil(9.75);
    EXPECT_TRUE(box->gameObject()->activeSelf());
    EXPECT_TRUE(box->CanMove);
    RunUntil(9.9);
    EXPECT_FALSE(box->gameObject()->activeSelf());
    EXPECT_FALSE(box->CanMove);
    EXPECT_FALSE(box->FlyingBoxAnimator->enabled());
    // Kinematic pieces and enabled hit colliders show that arrival did not go through the burst.
    for (const Ref<Rigidbody>& rb : box->FlyingBoxParts) EXPECT_TRUE(rb->isKinematic());
    for (const Ref<Collider>& c : box->FlyingBoxCollders) EXPECT_TRUE(c->enabled());
    EXPECT_LT(Vec::Distance(box->FlyingBox->transform().position(), {10, 5, 0}), 0.2f);
}

TEST_F(FlyingBoxField, TakingTheRewardBurstsItAndTurnsItOffAfterTheDelay) {
    Launch({0, 5, 0}, {10, 5, 0});
    RunUntil(1.0);
    const glm::vec3 stopped = box->FlyingBox->transform().position();
    const glm::vec3 centre = box->ExplotionPoint->transform().position();
    // Recorded before the burst frees the pieces, as the distances flown are measured against
    // these positions.
    std::vector<glm::vec3> start;
    for (const Ref<Rigidbody>& rb : box->FlyingBoxParts) start.push_back(rb->transform().position());

    // The checks that follow come without a step, so the whole switch of colliders and bodies has
    // to happen inside this call.
    box->FlyingObjectIsUsed(true);
    EXPECT_FALSE(box->CanMove);
    EXPECT_FALSE(box->FlyingBoxAnimator->enabled());
    for (const Ref<Collider>& c : box->FlyingBoxCollders) EXPECT_FALSE(c->enabled());
    for (const Ref<Rigidbody>& rb : box->FlyingBoxParts) {
        EXPECT_FALSE(rb->isKinematic());
        EXPECT_TRUE(rb->GetComponent<Collider>()->enabled());
    }
    RaycastHit hit;
    // Limited to the box's own layer, because the colliders of the loose pieces are on by now and
    // may still lie in the ray's path.
    EXPECT_FALSE(Physics::Raycast(stopped + glm::vec3(0, 0, -20), {0, 0, 1}, hit, 40.0f,
                                  GameLayers::Bit(GameLayers::FlyingBox)));

    RunUntil(1.0 + box->TurnOffDelay - 0.1);
    EXPECT_TRUE(box->gameObject()->activeSelf());
    EXPECT_LT(Vec::Distance(box->FlyingBox->transform().position(), stopped), 1e-4f);
    // The pieces fly apart, away from the burst's centre.
    for (size_t i = 0; i < start.size(); ++i) {
        const glm::vec3 now = box->FlyingBoxParts[i]->transform().position();
        const glm::vec3 flat0(start[i].x - centre.x, 0, start[i].z - centre.z);
        const glm::vec3 flat1(now.x - centre.x, 0, now.z - centre.z);
        // A piece almost straight above or below the centre has no clear outward direction, so for
        // it only the distance moved is checked.
        if (glm::length(flat0) > 0.1f) {
            EXPECT_GT(glm::length(flat1), glm::length(flat0) + 0.1f) << i;
        }
        EXPECT_GT(Vec::Distance(now, start[i]), 0.1f) << i;
    }
    RunUntil(1.0 + box->TurnOffDelay + 0.1);
    EXPECT_FALSE(box->gameObject()->activeSelf());
}

struct BlinkCase {
    float on, off;
};
// GoogleTest finds this overload by the argument's type and uses it to show readable delays
// instead of raw bytes.
void PrintTo(const BlinkCase& c, std::ostream* os) {
    *os << "on " << c.on << " s, off " << c.off << " s";
}

struct FlyingBoxBlink : FlyingBoxField, ::testing::WithParamInterface<BlinkCase> {};

// Each change is checked 0.05 s before and after it is due. With 2.5 s on and 2.5 s off, the
// second cycle starts 5 s after launch: it must be dark at 7.55 s, still dark at 9.95 s and
// glowing again at 10.05 s.
TEST_P(FlyingBoxBlink, GlowsForTheOnDelayAndGoesDarkForTheOffDelayOnItsOwnMaterials) {
    const BlinkCase c = GetParam();
    // Set before the launch so that the first cycle already runs with these delays.
    box->ColorChangingOnDelay = c.on;
    box->ColorChangingOffDelay = c.off;
    // One glowing renderer shares its material with a renderer outside the box: only the box may blink.
    ASSERT_GE(box->FlyingBoxMat.size(), 2u);
    auto shared = std::make_shared<Material>();
    shared->EnableKeyword("_EMISSION");
    box->FlyingBoxMat[0]->SetSharedMaterial(shared);
    auto* outsider = GameObject::Create("Outsider")->AddComponent<MeshRenderer>();
    outsider->SetSharedMaterial(shared);

    // The drop point is far enough away that the box is still flying when the last cycle ends; the
    // longest case needs only about 18 s.
    Launch({0, 5, 0}, {1000, 5, 0});
    const double t0 = engine.time();
    const float period = c.on + c.off;
    for (int cycle = 0; cycle < 3; ++cycle) {
        const double base = t0 + cycle * period;
        RunUntil(base + c.on - 0.05);
        EXPECT_TRUE(Glows(*box)) << "cycle " << cycle << " before going dark";
        RunUntil(base + c.on + 0.05);
        EXPECT_FALSE(Glows(*box)) << "cycle " << cycle << " dark";
        // Checked while the box is dark, the moment at which a change written to the shared
        // material would show.
        EXPECT_TRUE(shared->Emits()) << "cycle " << cycle << ": the shared look must keep its glow";
        EXPECT_TRUE(outsider->sharedMaterial()->Emits()) << "cycle " << cycle;
        RunUntil(base + period - 0.05);
        EXPECT_FALSE(Glows(*box)) << "cycle " << cycle << " still dark";
        RunUntil(base + period + 0.05);
        EXPECT_TRUE(Glows(*box)) << "cycle " << cycle << " glowing again";
    }
    for (const Ref<MeshRenderer>& r : box->FlyingBoxMat) EXPECT_TRUE(r->HasOwnMaterial());
    EXPECT_TRUE(outsider->sharedMaterial()->Emits());
    EXPECT_TRUE(shared->Emits());
    EXPECT_FALSE(outsider->HasOwnMaterial());

    // Stopped while dark: within one blink the glow comes back on and stays.
    RunUntil(t0 + 3 * period + c.on + 0.05);
    ASSERT_FALSE(Glows(*box));
    box->TurnOffDelay = 100.0f;  // stays shown long enough to watch the glow
    box->FlyingObjectIsUsed(true);
    // The box was stopped 0.05 s into its dark phase, so a wait slightly longer than the whole off
    // delay is sure to pass the end of that phase.
    RunUntil(engine.time() + c.off + 0.05);
    EXPECT_TRUE(Glows(*box));
    RunUntil(engine.time() + period);
    EXPECT_TRUE(Glows(*box));
}

// One case with equal delays, one with the longer glow and one with the longer dark. Swapped
// delays would pass the first but not the others: with 1.0 and 0.5 the box would already be dark
// at 0.95 s.
INSTANTIATE_TEST_SUITE_P(Delays, FlyingBoxBlink,
                         ::testing::Values(BlinkCase{2.5f, 2.5f}, BlinkCase{1.0f, 0.5f},
                                           BlinkCase{0.4f, 1.6f}));

TEST_F(FlyingBoxField, MissingPiecesAndPointsDoNotCrash) {
    // Set up without a drop point: it stays grounded.
    box->SetupFlyingSystems(Point("FlyingBoxPoint", {0, 5, 0}), nullptr);
    EXPECT_FALSE(box->CanMove);
    box->SetupFlyingSystems(nullptr, Point("FlyingDropPoint", {0, 5, 0}));
    EXPECT_FALSE(box->CanMove);

    // A box with nothing to blink, burst or animate still flies, bursts and turns off.
    box->FlyingBoxMat.clear();
    box->FlyingBoxParts.clear();
    box->FlyingBoxCollders.push_back(nullptr);
    box->FlyingBoxAnimator = nullptr;
    box->ExplotionPoint = nullptr;
    Launch({0, 5, 0}, {10, 5, 0});
    // At about one unit per second the box is still on its 10 unit path here, so it is the burst
    // that turns it off and not its arrival.
    RunUntil(6.0);
    box->FlyingObjectIsUsed(true);
    RunUntil(6.0 + box->TurnOffDelay + 0.1);
    EXPECT_FALSE(box->gameObject()->activeSelf());

    // The box object destroyed in flight: the flight just ends.
    FlyingBoxField::box->gameObject()->SetActive(true);
    box->SetupFlyingSystems(Point("A", {0, 5, 0}), Point("B", {10, 5, 0}));
    // Only the moving object is destroyed, not the one carrying the script, which must stay
    // active. The first step lets the destruction take effect and the second gives the flight a
    // frame without its object.
    Destroy(box->FlyingBox.get());
    engine.Step();
    engine.Step();
    EXPECT_FALSE(box->CanMove);
    EXPECT_TRUE(box->gameObject()->activeSelf());
}

}  // namespace
