/*
 * Checks that Animator's change counter moves exactly when a write alters something. Each case
 * starts from the same prepared animator, applies one write and compares the counter, and the
 * version of the owning object, with their values before it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

using namespace ls;

namespace {

struct ChangeCase {
    const char* name;
    std::function<void(Animator&)> act;
    bool moves;
};

class AnimatorChanges : public ::testing::TestWithParam<ChangeCase> {};

// Followers skip their work while the count stands still, so every real change must move it and a
// repeated write must not.
TEST_P(AnimatorChanges, CountOnlyRealChanges) {
    const ChangeCase& c = GetParam();
    Engine engine;
    // Sets up one parameter of each kind and a playing state, so that a case can either repeat a
    // value or change it.
    auto* a = GameObject::Create("Figure")->AddComponent<Animator>();
    a->SetBool("Move", true);
    a->SetFloat("Speed", 2.0f);
    a->SetTrigger("Cheering");
    a->Play("Walk");
    // Read after the setup, whose own writes also move the counters.
    const uint64_t before = a->changes();
    const uint32_t objectBefore = a->gameObject()->componentsVersion();
    c.act(*a);
    EXPECT_EQ(a->changes() != before, c.moves) << c.name;
    EXPECT_EQ(a->gameObject()->componentsVersion() != objectBefore, c.moves) << c.name << ", on the object";
}

// Two cases are easy to misjudge: creating a parameter counts even when its value is false, and
// firing a trigger again counts although it is already set. Resetting a trigger that was never
// fired does not.
INSTANTIATE_TEST_SUITE_P(
    Writes, AnimatorChanges,
    ::testing::Values(ChangeCase{"bool flipped", [](Animator& a) { a.SetBool("Move", false); }, true},
                      ChangeCase{"new bool", [](Animator& a) { a.SetBool("Alert", false); }, true},
                      ChangeCase{"bool written again", [](Animator& a) { a.SetBool("Move", true); }, false},
                      ChangeCase{"float changed", [](Animator& a) { a.SetFloat("Speed", 3.0f); }, true},
                      ChangeCase{"float written again", [](Animator& a) { a.SetFloat("Speed", 2.0f); },
                                 false},
                      ChangeCase{"trigger fired again", [](Animator& a) { a.SetTrigger("Cheering"); }, true},
                      ChangeCase{"last trigger reset", [](Animator& a) { a.ResetTrigger("Cheering"); }, true},
                      ChangeCase{"other trigger reset", [](Animator& a) { a.ResetTrigger("Death"); }, false},
                      ChangeCase{"new state", [](Animator& a) { a.Play("Run"); }, true},
                      ChangeCase{"same state", [](Animator& a) { a.Play("Walk"); }, false}),
    [](const auto& info) {
        // GoogleTest does not accept spaces in parameter names, so they become underscores.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

}  // namespace
