/*
 * Applies one small change per case to an object with a single component and checks whether
 * componentsVersion() differs afterwards. Each case carries its own change as a function and says
 * whether the number must move. The test body reads the version, runs the change and reads it
 * again, so a change that takes effect only at the end of a frame has to step the engine itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"

using namespace ls;

namespace {

class Plain : public Component {
    LS_COMPONENT(Plain)
};

struct VersionCase {
    const char* name;
    std::function<void(Engine&, GameObject&, Plain&)> act;
    bool moves;
};

class ComponentsVersion : public ::testing::TestWithParam<VersionCase> {};

// Components on the same object skip reading each other while it stands still, so every change of what
// the object holds or runs must move it, and a write that changes nothing must not.
TEST_P(ComponentsVersion, MovesOnEveryChangeOfTheObjectsComponents) {
    const VersionCase& c = GetParam();
    Engine engine;
    GameObject* go = GameObject::Create("Thing");
    Plain* p = go->AddComponent<Plain>();
    // One frame runs before the first reading, so whatever the component does in its first frame
    // is already counted in before and can't pass for an effect of the case.
    engine.Step();
    const uint32_t before = go->componentsVersion();
    c.act(engine, *go, *p);
    EXPECT_EQ(go->componentsVersion() != before, c.moves) << c.name;
}

// EnabledAgain writes true to a component that is already enabled, so it stands for the write that
// changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Changes, ComponentsVersion,
    ::testing::Values(
        VersionCase{"ComponentAdded", [](Engine&, GameObject& g, Plain&) { g.AddComponent<Plain>(); }, true},
        VersionCase{"Disabled", [](Engine&, GameObject&, Plain& p) { p.SetEnabled(false); }, true},
        VersionCase{"EnabledAgain", [](Engine&, GameObject&, Plain& p) { p.SetEnabled(true); }, false},
        VersionCase{"ObjectDeactivated", [](Engine&, GameObject& g, Plain&) { g.SetActive(false); }, true},
        VersionCase{"ParentDeactivated",
                    [](Engine&, GameObject& g, Plain&) {
                        GameObject* parent = GameObject::Create("Parent");
                        g.transform().SetParent(&parent->transform());
                        // Gaining a parent may move the version by itself, so it is read again
                        // here; otherwise the outer check could pass without the parent's
                        // deactivation having counted.
                        const uint32_t placed = g.componentsVersion();
                        parent->SetActive(false);
                        EXPECT_NE(g.componentsVersion(), placed);
                    },
                    true},
        VersionCase{"ComponentDestroyed",
                    [](Engine& e, GameObject&, Plain& p) {
                        Destroy(&p);
                        // Destruction is carried out during a frame, hence the step. AFramePasses
                        // shows that the step alone would not move the version.
                        e.Step();
                    },
                    true},
        VersionCase{"AFramePasses", [](Engine& e, GameObject&, Plain&) { e.Step(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
