#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <random>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TransformWatcher.h"
#include "platform/physics/TransformTree.h"

using namespace ls;

namespace {

struct TransformTreeTest : ::testing::Test {
    HeadlessEngine engine;
    std::vector<GameObject*> objects;

    // A random hierarchy of `n` objects with turned, non-uniformly scaled parents.
    void MakeHierarchy(int n) {
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (int i = 0; i < n; ++i) {
            Transform* parent =
                i > 0 && i % 4 != 0 ? &objects[static_cast<size_t>(i / 2)]->transform() : nullptr;
            GameObject* go = GameObject::Create("n" + std::to_string(i), parent);
            go->transform().SetLocalPosition(glm::vec3(u(rng), u(rng), u(rng)) * 3.0f);
            go->transform().SetLocalRotation(Quat::Euler(u(rng) * 180, u(rng) * 180, u(rng) * 180));
            go->transform().SetLocalScale(glm::vec3(1.5f + u(rng), 1.5f + u(rng), 1.5f + u(rng)));
            objects.push_back(go);
        }
    }
    void Watch(TransformTree& tree, size_t every = 1) const {
        for (size_t i = 0; i < objects.size(); i += every) tree.Acquire(&objects[i]->transform());
    }
    static bool Reported(const TransformTree& tree, int node, bool local) {
        const auto& c = tree.Changes();
        return std::any_of(c.begin(), c.end(), [&](const TransformTree::Change& x) {
            return x.node == node && x.local == local;
        });
    }
};

void ExpectSamePose(const TransformTree& tree, int node, const Transform& t) {
    const glm::vec3 p = t.position(), s = t.lossyScale();
    const glm::vec3 q = tree.pose(node).pos;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(q[k], p[k], 1e-3f);
        EXPECT_NEAR(tree.pose(node).scale[k], s[k], 1e-4f);
    }
    EXPECT_LT(Quat::Angle(tree.pose(node).rot, t.rotation()), 0.05f);
    const glm::vec3 probe(0.3f, -0.7f, 1.1f);
    const glm::vec3 a = tree.TransformPoint(node, probe), b = t.TransformPoint(probe);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-3f);
}

TEST_F(TransformTreeTest, WorldPosesMatchTheTransforms) {
    MakeHierarchy(40);
    TransformTree tree;
    Watch(tree, 3);
    ASSERT_TRUE(tree.CheckAll());
    for (GameObject* go : objects) {
        const int node = tree.Find(&go->transform());
        if (node >= 0) ExpectSamePose(tree, node, go->transform());
    }
    // Every anchor is watched, and with it every ancestor.
    for (size_t i = 0; i < objects.size(); i += 3)
        for (Transform* t = &objects[i]->transform(); t; t = t->parent()) EXPECT_GE(tree.Find(t), 0);
}

TEST_F(TransformTreeTest, ChangesAreReportedAsOwnOrInherited) {
    MakeHierarchy(12);
    TransformTree tree;
    Watch(tree);
    ASSERT_TRUE(tree.CheckAll());
    tree.ClearChanges();
    ASSERT_TRUE(tree.CheckAll());
    EXPECT_TRUE(tree.Changes().empty());

    Transform& parent = objects[1]->transform();  // parent of 2 and 3 and, below them, of 5, 6 and 7
    parent.SetLocalPosition(parent.localPosition() + glm::vec3(5, 0, 0));
    ASSERT_TRUE(tree.CheckWritten());
    EXPECT_TRUE(Reported(tree, tree.Find(&parent), true));
    EXPECT_TRUE(Reported(tree, tree.Find(&objects[2]->transform()), false));
    EXPECT_TRUE(Reported(tree, tree.Find(&objects[3]->transform()), false));
    EXPECT_FALSE(Reported(tree, tree.Find(&objects[4]->transform()), false));  // a root of its own
    ExpectSamePose(tree, tree.Find(&objects[3]->transform()), objects[3]->transform());
}

TEST_F(TransformTreeTest, LongStillNodesAreSeenAtTheirNextWrite) {
    MakeHierarchy(8);
    TransformTree tree;
    Watch(tree);
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(tree.CheckAll());
    tree.ClearChanges();
    Transform& t = objects[6]->transform();
    t.SetLocalScale({2, 2, 2});
    EXPECT_TRUE(tree.AnyWritten());
    ASSERT_TRUE(tree.CheckWritten());
    EXPECT_TRUE(Reported(tree, tree.Find(&t), true));
    ExpectSamePose(tree, tree.Find(&t), t);
    EXPECT_FALSE(tree.AnyWritten());

    // Writing the pose it already has moves nothing.
    tree.ClearChanges();
    t.SetLocalScale({2, 2, 2});
    ASSERT_TRUE(tree.CheckWritten());
    EXPECT_TRUE(tree.Changes().empty());

    // Both checks see a write, and a parent's write reaches the node below it.
    tree.ClearChanges();
    objects[3]->transform().SetLocalPosition({9, 9, 9});  // 3 is the parent of 6 and 7
    ASSERT_TRUE(tree.CheckAll());
    EXPECT_TRUE(Reported(tree, tree.Find(&objects[3]->transform()), true));
    EXPECT_TRUE(Reported(tree, tree.Find(&objects[7]->transform()), false));
    ExpectSamePose(tree, tree.Find(&objects[7]->transform()), objects[7]->transform());
    tree.ClearChanges();
    objects[3]->transform().SetLocalPosition({1, 9, 9});
    ASSERT_TRUE(tree.CheckWritten());
    EXPECT_TRUE(Reported(tree, tree.Find(&objects[7]->transform()), false));
    ExpectSamePose(tree, tree.Find(&objects[6]->transform()), objects[6]->transform());
}

// A watched transform hears of writes only while it is watched.
TEST_F(TransformTreeTest, ReleasedAndDestroyedTreesStopWatching) {
    MakeHierarchy(4);
    Transform& t = objects[1]->transform();
    {
        TransformTree tree;
        const int node = tree.Acquire(&t);
        EXPECT_NE(t.watcher(), nullptr);
        tree.Release(node);
        EXPECT_EQ(t.watcher(), nullptr);
        EXPECT_EQ(objects[0]->transform().watcher(), nullptr);  // its ancestor went with it
        tree.Acquire(&t);
    }
    EXPECT_EQ(t.watcher(), nullptr);
}

TEST_F(TransformTreeTest, HierarchyChangesAndLostAncestorsNeedARebuild) {
    MakeHierarchy(8);
    TransformTree tree;
    tree.Acquire(&objects[3]->transform());  // 3's parent is 1, whose parent is 0
    ASSERT_TRUE(tree.CheckAll());
    EXPECT_EQ(tree.live(), 3u);

    objects[3]->transform().SetParent(nullptr);
    EXPECT_FALSE(tree.CheckWritten());
    EXPECT_FALSE(tree.CheckAll());
    tree.Rebuild();
    ASSERT_TRUE(tree.CheckAll());
    EXPECT_EQ(tree.live(), 1u);
    ExpectSamePose(tree, tree.Find(&objects[3]->transform()), objects[3]->transform());

    // An ancestor destroyed under a watched child that was moved out of it in the meantime.
    objects[3]->transform().SetParent(&objects[5]->transform());
    tree.Rebuild();
    ASSERT_TRUE(tree.CheckAll());
    objects[3]->transform().SetParent(nullptr);
    Destroy(objects[5]);
    engine.Step();
    EXPECT_FALSE(tree.CheckAll());  // and it did not read the freed object to find out
}

TEST_F(TransformTreeTest, AnchorsComeAndGoWithoutRenumbering) {
    MakeHierarchy(12);
    TransformTree tree;
    const int a = tree.Acquire(&objects[5]->transform());  // 5 -> 2 -> 1 -> 0
    EXPECT_EQ(tree.live(), 4u);
    EXPECT_EQ(tree.Acquire(&objects[5]->transform()), a);   // twice
    const int b = tree.Acquire(&objects[11]->transform());  // 11 -> 5: appended below the existing node
    EXPECT_EQ(tree.parent(b), a);
    EXPECT_GT(b, a);
    ASSERT_TRUE(tree.CheckAll());
    ExpectSamePose(tree, b, objects[11]->transform());

    tree.Release(a);
    EXPECT_EQ(tree.live(), 5u);  // still acquired once, and above 11
    tree.Release(b);
    EXPECT_EQ(tree.live(), 4u);
    EXPECT_EQ(tree.Find(&objects[11]->transform()), -1);
    tree.Release(a);
    EXPECT_EQ(tree.live(), 0u);  // its ancestors went with it
    EXPECT_EQ(tree.Find(&objects[0]->transform()), -1);
    ASSERT_TRUE(tree.CheckAll());
    EXPECT_TRUE(tree.CheckWritten());

    // Watching again after the gaps, and moving a parent, still gives true poses below it.
    const int c = tree.Acquire(&objects[6]->transform());  // 6 -> 3 -> 1 -> 0
    ASSERT_TRUE(tree.CheckAll());
    objects[1]->transform().SetLocalRotation(Quat::Euler(0, 30, 0));
    ASSERT_TRUE(tree.CheckWritten());
    ExpectSamePose(tree, c, objects[6]->transform());
    tree.Rebuild();
    EXPECT_EQ(tree.size(), tree.live());
    ASSERT_TRUE(tree.CheckAll());
    ExpectSamePose(tree, tree.Find(&objects[6]->transform()), objects[6]->transform());
}

}  // namespace

namespace {

// A released node no longer watches its transform, so the transform may be freed without a word; the
// tree must not touch it again when it goes (the address sanitizer build sees the stray read).
TEST_F(TransformTreeTest, ReleasedTransformFreedBeforeTheTreeIsNotTouchedAgain) {
    MakeHierarchy(6);
    auto tree = std::make_unique<TransformTree>();
    const int node = tree->Acquire(&objects[5]->transform());
    const int kept = tree->Acquire(&objects[1]->transform());
    tree->Release(node);
    EXPECT_EQ(objects[5]->transform().watcher(), nullptr);
    Destroy(objects[5]);
    engine.Step();  // freed at the end of the frame
    EXPECT_EQ(GameObject::Find("n5"), nullptr);
    tree.reset();
    EXPECT_EQ(objects[1]->transform().watcher(), nullptr);  // a live one is let go of
    (void)kept;
}

// The same, seen without a sanitizer: the freed memory is made to read as if the tree still watched it,
// so a tree that looks at it again writes into it.
TEST(TransformTreeEnd, LeavesReleasedTransformsThatWereFreedAlone) {
    alignas(Transform) unsigned char storage[sizeof(Transform)];
    unsigned char before[sizeof(Transform)];
    Transform kept(nullptr);
    {
        TransformTree tree;
        tree.Acquire(&kept);
        Transform* released = new (storage) Transform(nullptr);
        tree.Release(tree.Acquire(released));
        ASSERT_EQ(released->watcher(), nullptr);
        released->~Transform();
        TransformWatcher* const watcher = kept.watcher();
        ASSERT_NE(watcher, nullptr);
        for (size_t at = 0; at + sizeof watcher <= sizeof storage; at += alignof(TransformWatcher*))
            std::memcpy(storage + at, &watcher, sizeof watcher);
        std::memcpy(before, storage, sizeof storage);
    }
    EXPECT_EQ(std::memcmp(before, storage, sizeof storage), 0)
        << "the tree's end wrote into a freed transform";
    EXPECT_EQ(kept.watcher(), nullptr);
}

}  // namespace
