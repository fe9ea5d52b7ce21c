/*
 * Drives a headless engine frame by frame and checks when components wake, update and die, and how
 * routines, delayed calls and scene loads fit into those frames. Recorder writes its callbacks to
 * the shared g_log, so a test can compare their order as one list, while Waiter notes when its
 * routine got past its wait. Outside a prefab build, a component on an active object wakes as soon
 * as it is added; Start, updates and scene loads wait for Step or StepFor, and so tests step
 * before they look.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefab.h"
#include "platform/core/Time.h"

using namespace ls;

namespace {

// Shared by all recorders, and it outlives each test's engine, so the fixture empties it before
// every test.
std::vector<std::string> g_log;

class Recorder : public Component {
    LS_COMPONENT(Recorder)
public:
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void Awake() override { g_log.push_back(id + ":Awake"); }
    void OnEnable() override { g_log.push_back(id + ":OnEnable"); }
    void Start() override { g_log.push_back(id + ":Start"); }
    void Update() override {
        if (logUpdates) g_log.push_back(id + ":Update");
    }
    void LateUpdate() override {
        if (logUpdates) g_log.push_back(id + ":LateUpdate");
    }
    void OnDisable() override { g_log.push_back(id + ":OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ":OnDestroy"); }
    // Turned off where a test steps frames but compares only the other callbacks, so the exact
    // list does not depend on the number of frames.
    bool logUpdates = true;
};

struct EngineTest : ::testing::Test {
    void SetUp() override { g_log.clear(); }
    // The test framework builds a new fixture for each test, so no objects, routines or scenes
    // carry over through this engine.
    HeadlessEngine engine;
};

TEST_F(EngineTest, LifecycleRunsInDocumentedOrder) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>("a");
    engine.Step();
    // Switching off and on again adds just OnDisable and OnEnable; Awake and Start have run once
    // and do not repeat.
    go->SetActive(false);
    go->SetActive(true);
    Destroy(go);
    engine.Step();
    // The second frame: the object was destroyed before it, so no Update.
    const std::vector<std::string> want{"a:Awake",    "a:OnEnable",   "a:Start",
                                        "a:Update",   "a:LateUpdate", "a:OnDisable",
                                        "a:OnEnable", "a:OnDisable",  "a:OnDestroy"};
    EXPECT_EQ(g_log, want);
}

TEST_F(EngineTest, BuildDefersAwakeUntilFieldsAreSet) {
    struct Reads : Component {
        LS_COMPONENT(Reads)
    public:
        // The starting values tell the failures apart: -1 means Awake never ran, 0 means it ran
        // before the field was set, and only 42 means it ran after.
        int value = 0, seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    Prefab p{"thing", [] {
                 GameObject* g = GameObject::Create("Thing");
                 // Outside a build, AddComponent would wake the component before returning, so
                 // Awake would run ahead of this assignment. Inside Instantiate the wake is held
                 // back until the template function has returned.
                 g->AddComponent<Reads>()->value = 42;
                 return g;
             }};
    GameObject* g = engine.Instantiate(p, {1, 2, 3}, Quat::identity);
    EXPECT_EQ(g->GetComponent<Reads>()->seenInAwake, 42);
    EXPECT_EQ(g->transform().position(), glm::vec3(1, 2, 3));
    // A second instance is a fresh copy.
    GameObject* h = engine.Instantiate(p, {0, 0, 0}, Quat::identity);
    EXPECT_NE(g, h);
}

// A template that throws while a delayed call instantiates it must not leave the engine inside a build:
// objects made afterwards still wake, whichever overload instantiated it.
struct ThrowingTemplateCase {
    const char* name;
    bool withPose;
};

// EngineTest is already a test fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class ThrowingTemplateTest : public EngineTest, public ::testing::WithParamInterface<ThrowingTemplateCase> {};

TEST_P(ThrowingTemplateTest, ComponentsStillWakeAfterATemplateThrowsInADelayedCall) {
    const bool withPose = GetParam().withPose;
    Prefab broken{"broken", []() -> GameObject* {
                      // This component is added during the build, so its wake is still pending
                      // when the next line throws.
                      GameObject::Create("Half")->AddComponent<Recorder>("half");
                      throw std::runtime_error("broken template");
                  }};
    GameObject* host = GameObject::Create("Host");
    Recorder* r = host->AddComponent<Recorder>("host");
    r->logUpdates = false;
    // A delay of zero makes the call due in the next frame. The lambda captures locals by
    // reference, which holds because the call runs in the Step below, while they are still in
    // scope.
    r->Invoke("Spawn", 0.0f, [&] {
        if (withPose)
            engine.Instantiate(broken, {0, 0, 0}, Quat::identity);
        else
            engine.Instantiate(broken);
    });
    // Nothing here catches, so an exception that got out of the delayed call and through Step
    // would fail the test at this point.
    engine.Step();
    // What the template made before it threw is woken too.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "half:Awake"), g_log.end());
    g_log.clear();
    GameObject::Create("Later")->AddComponent<Recorder>("later")->logUpdates = false;
    // Checked before any step: had the engine still believed it was inside a build, the wake would
    // be held back and the log would be empty.
    EXPECT_EQ(g_log, (std::vector<std::string>{"later:Awake", "later:OnEnable"}));
    engine.Step();
    // The half-built object may log its own lines in this frame, so only those of the later one
    // are compared.
    std::erase_if(g_log, [](const std::string& line) { return !line.starts_with("later:"); });
    EXPECT_EQ(g_log, (std::vector<std::string>{"later:Awake", "later:OnEnable", "later:Start"}));
}

INSTANTIATE_TEST_SUITE_P(Overloads, ThrowingTemplateTest,
                         ::testing::Values(ThrowingTemplateCase{"AtAPose", true},
                                           ThrowingTemplateCase{"UnderAParent", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, InactiveObjectWakesWhenFirstActivated) {
    GameObject* go = GameObject::Create("Sleeper");
    // Deactivated before the component is added; on an active object Awake would already have been
    // logged.
    go->SetActive(false);
    go->AddComponent<Recorder>("s")->logUpdates = false;
    engine.Step();
    EXPECT_TRUE(g_log.empty());
    go->SetActive(true);
    engine.Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"s:Awake", "s:OnEnable", "s:Start"}));
}

TEST_F(EngineTest, ChildInactiveWhenParentIs) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    parent->SetActive(false);
    // activeSelf is the object's own switch and stays on, while activeInHierarchy also takes the
    // parent into account. Find reaches the child by its path even while it is inactive.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("P/C"), child);
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(EngineTest, HandlesReadNullAfterDestroyAtFrameEnd) {
    GameObject* go = GameObject::Create("Gone");
    auto* r = go->AddComponent<Recorder>("g");
    Ref<Recorder> ref(r);
    // The delay is 0.5 s, so the handle still reads the component after 0.4 s and reads null once
    // 0.6 s have passed.
    Destroy(go, 0.5f);
    engine.StepFor(0.4);
    EXPECT_TRUE(ref);
    engine.StepFor(0.2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("Gone"), nullptr);
}

// --- routines

class Waiter : public Component {
    LS_COMPONENT(Waiter)
public:
    enum Mode { Scaled, Real, Until, Frame };
    Mode mode = Scaled;
    float seconds = 1.0f;
    bool flag = false;
    // Stays at -1 until the routine gets past its wait, so the tests read any value of zero or
    // more as finished.
    double finishedAt = -1;
    int frames = 0;
    // StartCoroutine runs the body up to its first wait at once, so mode and seconds must be set
    // before the routine is started.
    Routine Run() {
        switch (mode) {
            case Scaled:
                co_await WaitForSeconds(seconds);
                break;
            case Real:
                co_await WaitForSecondsRealtime(seconds);
                break;
            case Until:
                co_await WaitUntil([this] { return flag; });
                break;
            case Frame:
                co_await NextFrame();
                ++frames;
                co_await NextFrame();
                ++frames;
                break;
        }
        // Uses unscaled time, which keeps advancing when the time scale is 0, and is reached only
        // if the wait ended normally.
        finishedAt = Time::unscaledTime();
    }
};

struct RoutineCase {
    Waiter::Mode mode;
    float timeScale;
    double realSeconds;  // run this long
    bool finished;
};

class RoutineWaitTest : public ::testing::TestWithParam<RoutineCase> {};

TEST_P(RoutineWaitTest, WaitsHonourTheTimeScale) {
    const RoutineCase c = GetParam();
    HeadlessEngine engine;
    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    w->mode = c.mode;
    engine.Step();
    engine.timeScale = c.timeScale;
    w->StartCoroutine(w->Run());
    engine.StepFor(c.realSeconds);
    EXPECT_EQ(w->finishedAt >= 0, c.finished);
}

// Each wait is for one second. At scale 0.1, 9.5 real seconds give 0.95 scaled ones, which is too
// few, and 10.1 give 1.01, which is enough. At scale 0 a scaled wait is still pending after 60 s,
// while a realtime wait ends after 1.1 s at whatever scale.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineWaitTest,
                         ::testing::Values(RoutineCase{Waiter::Scaled, 1.0f, 1.1, true},
                                           RoutineCase{Waiter::Scaled, 1.0f, 0.9, false},
                                           RoutineCase{Waiter::Scaled, 0.1f, 9.5, false},
                                           RoutineCase{Waiter::Scaled, 0.1f, 10.1, true},
                                           RoutineCase{Waiter::Scaled, 0.0f, 60.0, false},
                                           RoutineCase{Waiter::Real, 0.0f, 1.1, true},
                                           RoutineCase{Waiter::Real, 0.1f, 1.1, true},
                                           RoutineCase{Waiter::Real, 1.0f, 0.9, false}));

TEST_F(EngineTest, RoutineRunsToFirstWaitAtOnceAndResumesFrameByFrame) {
    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    w->mode = Waiter::Frame;
    w->StartCoroutine(w->Run());
    // The routine has already run, but only to its first NextFrame, which comes before the first
    // increment. Each later step takes it past one wait.
    EXPECT_EQ(w->frames, 0);
    engine.Step();
    EXPECT_EQ(w->frames, 1);
    engine.Step();
    EXPECT_EQ(w->frames, 2);
}

TEST_F(EngineTest, WaitUntilAndRoutinesEndWithTheirObject) {
    auto* w = GameObject::Create("W")->AddComponent<Waiter>();
    w->mode = Waiter::Until;
    w->StartCoroutine(w->Run());
    engine.StepFor(1.0);
    EXPECT_LT(w->finishedAt, 0);
    // The condition is tested again as frames pass, so a flag set between frames ends the wait in
    // the next step.
    w->flag = true;
    engine.Step();
    EXPECT_GE(w->finishedAt, 0);

    auto* d = GameObject::Create("D")->AddComponent<Waiter>();
    d->mode = Waiter::Until;
    d->StartCoroutine(d->Run());
    // The count is 1, not 2, because the first waiter's routine has finished and is no longer
    // held.
    EXPECT_EQ(engine.RoutineCount(), 1u);
    d->gameObject()->SetActive(false);  // deactivation ends routines
    engine.Step();
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

// A routine waiting on scaled seconds is passed by, until its time, without its owner being read: its
// object's end or deactivation stops it at once, and coming back does not resume it.
TEST_F(EngineTest, ARoutineWaitingOnSecondsEndsWithItsObjectBeforeItsTime) {
    auto* hidden = GameObject::Create("Hidden")->AddComponent<Waiter>();
    auto* gone = GameObject::Create("Gone")->AddComponent<Waiter>();
    // Both waiters keep the default scaled wait of one second, so at 0.3 s neither is due, and the
    // count of zero below can only come from the loss of their objects.
    hidden->StartCoroutine(hidden->Run());
    gone->StartCoroutine(gone->Run());
    engine.StepFor(0.3);
    ASSERT_EQ(engine.RoutineCount(), 2u);
    hidden->gameObject()->SetActive(false);
    Destroy(gone->gameObject());
    engine.Step();
    EXPECT_EQ(engine.RoutineCount(), 0u);
    hidden->gameObject()->SetActive(true);
    // Runs well past the moment the wait would have ended, so a routine that had merely been
    // paused would show up in finishedAt.
    engine.StepFor(2.0);
    EXPECT_LT(hidden->finishedAt, 0) << "resumed after its object came back";
}

TEST_F(EngineTest, NestedRoutineIsAwaited) {
    struct Nest : Component {
        LS_COMPONENT(Nest)
    public:
        std::vector<int> order;
        Routine Inner() {
            order.push_back(1);
            co_await WaitForSeconds(0.5f);
            order.push_back(2);
        }
        Routine Outer() {
            // The outer routine stays suspended until Inner has run to its end, including its half
            // second; without that, 3 would be pushed before 2.
            co_await Inner();
            order.push_back(3);
        }
    };
    auto* n = GameObject::Create("N")->AddComponent<Nest>();
    n->StartCoroutine(n->Outer());
    engine.StepFor(1.0);
    EXPECT_EQ(n->order, (std::vector<int>{1, 2, 3}));
}

TEST_F(EngineTest, RoutinesLeftAfterOthersEndAreStillFoundAndStopped) {
    struct Ticker : Component {
        LS_COMPONENT(Ticker)
    public:
        // Five slots for the routines started together and a sixth for the one started later.
        std::vector<int> ticks = std::vector<int>(6, 0);
        Routine Tick(int k, int frames) {
            for (int f = 0; f < frames; ++f) {
                // Counts before it waits, so starting a routine already gives one tick. With a
                // length of 1 it ticks at the start and ends in the next frame without ticking
                // again.
                ++ticks[k];
                co_await NextFrame();
            }
        }
    };
    auto* t = GameObject::Create("T")->AddComponent<Ticker>();
    // Routines 1 and 3 end by themselves, 2 is stopped; those after them move up the list.
    const int lengths[5] = {50, 1, 50, 2, 50};
    uint64_t ids[5];
    for (int k = 0; k < 5; ++k) ids[k] = t->StartCoroutine(t->Tick(k, lengths[k]));
    // Stopped before any frame, so its count stays at the 1 from its start. Three steps then bring
    // the long routines to 1 + 3 = 4 and the one of length 2 to 2.
    t->StopCoroutine(ids[2]);
    engine.Step();
    engine.Step();
    engine.Step();
    const bool running[5] = {true, false, false, false, true};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(engine.IsRoutineRunning(ids[k]), running[k]) << k;
    EXPECT_EQ(t->ticks, (std::vector<int>{4, 1, 1, 2, 4, 0}));
    // One started after the moves is found too, and stopping the last leaves the first alone.
    const uint64_t late = t->StartCoroutine(t->Tick(5, 50));
    // Routine 4 stops at 4 ticks. In the next step routine 0 reaches 5 and the late one goes from
    // 1 to 2.
    t->StopCoroutine(ids[4]);
    engine.Step();
    EXPECT_TRUE(engine.IsRoutineRunning(late));
    EXPECT_TRUE(engine.IsRoutineRunning(ids[0]));
    EXPECT_FALSE(engine.IsRoutineRunning(ids[4]));
    EXPECT_EQ(t->ticks, (std::vector<int>{5, 1, 1, 2, 4, 2}));
    t->StopCoroutine(late);
    engine.Step();
    EXPECT_FALSE(engine.IsRoutineRunning(late));
    EXPECT_EQ(t->ticks[0], 6);
    EXPECT_EQ(engine.RoutineCount(), 1u);
}

TEST_F(EngineTest, DelayedCallsByNameRunOnScaledTimeAndCanBeCancelled) {
    auto* c = GameObject::Create("I")->AddComponent<Recorder>("i");
    c->logUpdates = false;
    int calls = 0, other = 0;
    // Ties a function to the name, so that Invoke can be given the name alone; the call named
    // Other brings its function along instead.
    c->BindMethod("Bump", [&] { ++calls; });
    c->Invoke("Bump", 1.0f);
    c->Invoke("Other", 1.0f, [&] { ++other; });
    EXPECT_TRUE(c->IsInvoking("Bump"));
    c->CancelInvoke("Other");
    engine.StepFor(0.9);
    EXPECT_EQ(calls, 0);
    // With the scale at 0 the five seconds add no scaled time: the call stays at 0.9 s and becomes
    // due only when the next 0.2 s bring it to 1.1.
    engine.timeScale = 0;
    engine.StepFor(5);
    EXPECT_EQ(calls, 0);
    engine.timeScale = 1;
    engine.StepFor(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 0);
    // A delayed call does not outlive its object.
    c->Invoke("Bump", 0.5f);
    Destroy(c->gameObject());
    engine.StepFor(1.0);
    EXPECT_EQ(calls, 1);
}

// Calls that ran or were cancelled leave the list in batches; what is left keeps its order, its times
// and its counts through that.
TEST_F(EngineTest, DelayedCallsKeepTheirOrderWhileSpentOnesAreDropped) {
    std::vector<Recorder*> cs;
    for (int i = 0; i < 40; ++i) {
        cs.push_back(GameObject::Create("C" + std::to_string(i))->AddComponent<Recorder>("c"));
        cs.back()->logUpdates = false;
    }
    int ticks = 0;
    std::vector<int> ran;
    cs[0]->InvokeRepeating("Tick", 0.05f, 0.05f, [&] { ++ticks; });
    // All these calls are due at the same moment, so the order in which they run shows whether the
    // list kept the order in which they were added.
    for (int i = 0; i < 40; ++i)
        cs[static_cast<size_t>(i)]->Invoke("Late", 1.0f, [&ran, i] { ran.push_back(i); });
    for (size_t i = 0; i < 40; i += 3) cs[i]->CancelInvoke("Late");  // a third: enough to be dropped
    engine.StepFor(0.5);
    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(cs[i]->IsInvoking("Late"), i % 3 != 0) << i;
    // Two more go after the first batch was cancelled, one by cancelling and one by destroying its
    // object, so both ways are tried on entries that may have moved.
    cs[1]->CancelInvoke("Late");
    Destroy(cs[2]->gameObject());
    engine.StepFor(0.7);
    std::vector<int> expected;
    // Starts at 4 because the first four are all out: 0 and 3 were cancelled at the beginning, 1
    // was cancelled later and 2 lost its object.
    for (int i = 4; i < 40; ++i)
        if (i % 3 != 0) expected.push_back(i);
    EXPECT_EQ(ran, expected);
    // A tick every 0.05 s over 0.5 + 0.7 = 1.2 s makes 24; one either way allows for rounding at
    // the frame boundaries.
    EXPECT_NEAR(ticks, 24, 1);
    cs[0]->CancelInvoke("Tick");
    EXPECT_FALSE(cs[0]->IsInvoking("Tick"));
    const int stopped = ticks;
    engine.StepFor(0.5);
    EXPECT_EQ(ticks, stopped);
}

// --- scenes

TEST_F(EngineTest, SingleLoadReplacesAdditiveAddsAndKeptObjectsSurvive) {
    engine.RegisterScene(0, "Boot", [] {
        GameObject* keep = GameObject::Create("Keeper");
        // Marks the object to outlive the single loads below, unlike BootOnly, which goes with its
        // scene.
        DontDestroyOnLoad(keep);
        GameObject::Create("BootOnly");
    });
    engine.RegisterScene(1, "Map", [] { GameObject::Create("MapThing")->AddComponent<Recorder>("m"); });
    engine.RegisterScene(2, "Overlay", [] { GameObject::Create("OverlayThing"); });

    engine.LoadScene(0);
    EXPECT_EQ(GameObject::Find("BootOnly"), nullptr);  // applied at the frame boundary
    engine.Step();
    ASSERT_NE(GameObject::Find("BootOnly"), nullptr);

    engine.LoadScene(1);
    // Two loads are queued before one step and applied in order: the single load clears the boot
    // scene, then the overlay joins the map without becoming the active scene.
    engine.LoadScene(2, LoadSceneMode::Additive);
    engine.Step();
    EXPECT_EQ(GameObject::Find("BootOnly"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(GameObject::Find("MapThing"), nullptr);
    EXPECT_NE(GameObject::Find("OverlayThing"), nullptr);
    EXPECT_EQ(engine.LoadedScenes(), (std::vector<int>{1, 2}));
    EXPECT_EQ(engine.ActiveScene(), 1);

    g_log.clear();
    // Loading the scene that is already active still replaces it, and the overlay goes too. The
    // log was emptied just before, so the Awake found below belongs to the new copy.
    engine.LoadScene(1);
    engine.Step();
    EXPECT_EQ(GameObject::Find("OverlayThing"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    // The old map's component was destroyed and the fresh one woke.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "m:OnDestroy"), g_log.end());
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "m:Awake"), g_log.end());
}

TEST_F(EngineTest, DumpListsObjectsWithComponentState) {
    GameObject* go = GameObject::Create("Root");
    GameObject::Create("Kid", &go->transform())->transform().SetLocalPosition({1, 0, 0});
    go->AddComponent<Recorder>("d")->logUpdates = false;
    const nlohmann::json j = engine.Dump();
    ASSERT_EQ(j["objects"].size(), 2u);
    // The parent is listed before its child, and the child's path includes the parent's name.
    EXPECT_EQ(j["objects"][1]["path"], "Root/Kid");
    EXPECT_EQ(j["objects"][0]["components"][0]["type"], "Recorder");
}

}  // namespace
