/*
 * Checks which transforms' belowVersion changes when something beneath them is written, moved or
 * destroyed. Each row of a table gets its own engine and trees: the counters are read after one
 * step, the row's action runs, and they are read again and compared for change alone, not for
 * size. A write shows at the ancestors of the written object and not at the object itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

using namespace ls;

namespace {

// root - arm - hand, and a sibling of the arm; another tree beside it.
struct Trees {
    // Members initialise in the order they are declared, so a parent has to stand above its
    // children here.
    GameObject* root = GameObject::Create("root");
    GameObject* arm = GameObject::Create("arm", &root->transform());
    GameObject* hand = GameObject::Create("hand", &arm->transform());
    GameObject* leg = GameObject::Create("leg", &root->transform());
    GameObject* other = GameObject::Create("other");
};

TEST(TransformBelowVersionTest, MovesForWritesJoinsAndLeavesBelowOnly) {
    struct Case {
        std::string what;
        std::function<void(Trees&)> act;
        bool root, arm, other;  // whose belowVersion moves; the hand and the leg have nothing below
    };
    const std::vector<Case> cases{
        {"a grandchild written",
         [](Trees& t) {
             t.hand->transform().SetLocalPosition({1, 0, 0});
         },
         true, true, false},
        {"a child written", [](Trees& t) { t.leg->transform().SetLocalRotation(Quat::Euler(0, 30, 0)); },
         true, false, false},
        {"the root itself written",
         [](Trees& t) {
             t.root->transform().SetPosition({0, 2, 0});
         },
         false, false, false},
        {"a grandchild moved to another tree",
         [](Trees& t) { t.hand->transform().SetParent(&t.other->transform()); }, true, true, true},
        {"a child destroyed",
         [](Trees& t) {
             // The step belongs to the action: the row then holds whether the removal happens at
             // once or during the frame.
             Engine::Get().Destroy(t.leg);
             Engine::Get().Step();
         },
         true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HeadlessEngine engine;
        Trees t;
        // One frame before the first reading keeps the changes from building the trees out of the
        // comparison.
        engine.Step();
        auto below = [](GameObject* g) { return g->transform().belowVersion(); };
        const uint64_t root = below(t.root), arm = below(t.arm), other = below(t.other);
        const uint64_t hand = below(t.hand);
        k.act(t);
        EXPECT_EQ(below(t.root) != root, k.root);
        EXPECT_EQ(below(t.arm) != arm, k.arm);
        EXPECT_EQ(below(t.other) != other, k.other);
        // The hand's own counter must hold still even in the rows that write or reparent the hand.
        EXPECT_EQ(below(t.hand), hand);
    }
}

}  // namespace
