#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Singleton.h"

using namespace ls;

namespace {

// What the slot showed during the last destroy, read after the components are gone.
bool g_managerSawItself = true;
bool g_watcherSawManager = true;

class Manager : public Singleton<Manager> {
    LS_COMPONENT(Manager)
public:
    static inline Current<Manager>& instance = current;
    Manager* seenInAwake = nullptr;
    void Awake() override { seenInAwake = instance.get(); }
    void OnDestroy() override { g_managerSawItself = instance.get() == this; }
};

// Reads the slot while it is destroyed after the manager on the same object.
class Watcher : public Component {
    LS_COMPONENT(Watcher)
public:
    void OnDestroy() override { g_watcherSawManager = static_cast<bool>(Manager::instance); }
};

// Registers as it first runs, like the analytics facade.
class Starter : public Singleton<Starter, SlotRule::FirstStart> {
    LS_COMPONENT(Starter)
public:
    static inline Current<Starter>& instance = current;
    static inline int quitsSent = 0;
    bool registeredAtStart = false;
    void Start() override { registeredAtStart = IsCurrent(); }
    void OnDestroy() override {
        if (WasCurrent()) ++quitsSent;
    }
};

// Every copy takes over, like the placement policy.
class Latest : public Singleton<Latest, SlotRule::LastAwake> {
    LS_COMPONENT(Latest)
public:
    static inline Current<Latest>& I = current;
};

TEST(SingletonTest, FirstLiveOneRegistersWhenItWakesAndLaterCopiesStayOut) {
    HeadlessEngine engine;
    GameObject* sleeper = GameObject::Create("Sleeper");
    sleeper->SetActive(false);
    Manager* asleep = sleeper->AddComponent<Manager>();
    EXPECT_FALSE(Manager::instance);  // not awake yet
    Manager* first = GameObject::Create("First")->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance.get(), first);
    EXPECT_EQ(first->seenInAwake, first);  // already in place in its own Awake
    Manager* second = GameObject::Create("Second")->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance.get(), first);
    EXPECT_EQ(second->seenInAwake, first);
    sleeper->SetActive(true);
    EXPECT_EQ(Manager::instance.get(), first);
    EXPECT_EQ(asleep->seenInAwake, first);
}

TEST(SingletonTest, ADestroyedOneIsAbsentFromItsOnDestroyAndANewOneTakesOver) {
    HeadlessEngine engine;
    GameObject* go = GameObject::Create("Managers");
    Manager* m = go->AddComponent<Manager>();
    go->AddComponent<Watcher>();
    // A copy that never registered leaves the registered one in place when it goes.
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<Manager>();
    Destroy(other);
    engine.Step();
    ASSERT_EQ(Manager::instance.get(), m);
    Destroy(go);
    engine.Step();
    EXPECT_FALSE(g_managerSawItself);
    EXPECT_FALSE(g_watcherSawManager);
    EXPECT_FALSE(Manager::instance);
    Manager* next = GameObject::Create("Again")->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance.get(), next);
}

TEST(SingletonTest, AKindThatRegistersAtStartIsAbsentUntilItsFirstFrame) {
    HeadlessEngine engine;
    Starter::quitsSent = 0;
    GameObject* a = GameObject::Create("A");
    Starter* first = a->AddComponent<Starter>();
    EXPECT_FALSE(Starter::instance) << "awake but not started";
    GameObject* b = GameObject::Create("B");
    Starter* second = b->AddComponent<Starter>();
    engine.Step();
    EXPECT_EQ(Starter::instance.get(), first);
    EXPECT_TRUE(first->registeredAtStart);
    EXPECT_FALSE(second->registeredAtStart);
    // Only the registered copy acts on its own destruction, though the slot is empty by then.
    Destroy(b);
    engine.Step();
    EXPECT_EQ(Starter::quitsSent, 0);
    EXPECT_EQ(Starter::instance.get(), first);
    Destroy(a);
    engine.Step();
    EXPECT_EQ(Starter::quitsSent, 1);
    EXPECT_FALSE(Starter::instance);
}

TEST(SingletonTest, AKindWhereTheLastCopyWinsHandsTheSlotToEachNewOne) {
    HeadlessEngine engine;
    Latest* first = GameObject::Create("First")->AddComponent<Latest>();
    EXPECT_EQ(Latest::I.get(), first);
    GameObject* go = GameObject::Create("Second");
    Latest* second = go->AddComponent<Latest>();
    EXPECT_EQ(Latest::I.get(), second);
    // The one it replaced does not come back when it goes.
    Destroy(go);
    engine.Step();
    EXPECT_FALSE(Latest::I);
}

TEST(SingletonTest, RequiredLogsOnceWhileMissingAndAgainAfterARegistration) {
    HeadlessEngine engine;
    Debug::ClearHistory();
    auto missingLines = [] {
        const auto& h = Debug::History();
        return std::count_if(h.begin(), h.end(), [](const std::string& l) {
            return l.find("Manager is missing") != std::string::npos;
        });
    };
    EXPECT_EQ(Manager::instance.Required("Manager"), nullptr);
    EXPECT_EQ(Manager::instance.Required("Manager"), nullptr);
    EXPECT_EQ(missingLines(), 1);
    GameObject* go = GameObject::Create("M");
    Manager* m = go->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance.Required("Manager"), m);
    Destroy(go);
    engine.Step();
    EXPECT_EQ(Manager::instance.Required("Manager"), nullptr);
    EXPECT_EQ(missingLines(), 2);
}

}  // namespace
