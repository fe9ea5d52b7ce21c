/*
 * Fires rays at small scenes and checks what they strike, where, and in what order. The first
 * tests cover filtering, hit records, exact shapes and bad input. The later ones change the scene
 * through transforms, parents, active flags, destruction or shape setters and then query again,
 * often without a step between, so the query has to bring the physics world up to date.
 * PhysicsWorld's statistics back this up where a ray could not tell a removed collider from a
 * skipped one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsScene.h"

using namespace ls;
using namespace physics_test;

namespace {

constexpr float kEps = 1e-4f;

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// autoSyncTransforms is static and outlives the engine, so the destructor puts it back to false.
// Without that, the one test that turns it on would change the setup of the tests run after it.
struct RaycastTest : ::testing::Test {
    ~RaycastTest() override { Physics::autoSyncTransforms = false; }
    HeadlessEngine engine;
};

TEST_F(RaycastTest, NearestHitWithinMaskAndRange) {
    // Both boxes lie on the same ray, so only the mask and the range decide which one is reported.
    GameObject* near = Box("near", {0, 0, 5}, glm::vec3(1), 8);
    GameObject* far = Box("far", {0, 0, 10}, glm::vec3(1), 9);
    const glm::vec3 o(0, 0, 0), d(0, 0, 1);

    EXPECT_EQ(HitCollider(o, d, 100, LayerMask::Everything), near->GetComponent<Collider>());
    // The nearer box's layer is left out: the farther one is what the ray strikes.
    EXPECT_EQ(HitCollider(o, d, 100, 1 << 9), far->GetComponent<Collider>());
    // Neither box is on layer 7, so the ray passes through both.
    EXPECT_EQ(HitCollider(o, d, 100, 1 << 7), nullptr);
    // Range: the far face of `near` is at 4.5, `far` starts at 9.5.
    EXPECT_EQ(HitCollider(o, d, 4.4f, LayerMask::Everything), nullptr);
    EXPECT_EQ(HitCollider(o, d, 4.6f, LayerMask::Everything), near->GetComponent<Collider>());
    EXPECT_EQ(HitCollider(o, d, 9.4f, 1 << 9), nullptr);
    EXPECT_EQ(HitCollider(o, d, 9.6f, 1 << 9), far->GetComponent<Collider>());
}

TEST_F(RaycastTest, LayerChangesApplyAtOnce) {
    GameObject* box = Box("box", {0, 0, 5});
    EXPECT_NE(HitCollider({0, 0, 0}, {0, 0, 1}, 100, 1 << 0), nullptr);
    // A plain field write, with no setter call and no step before the next query. The mask test
    // must therefore work from the layer as it is now.
    box->layer = 9;
    EXPECT_EQ(HitCollider({0, 0, 0}, {0, 0, 1}, 100, 1 << 0), nullptr);
    EXPECT_NE(HitCollider({0, 0, 0}, {0, 0, 1}, 100, 1 << 9), nullptr);
    // The sphere is centred in the box, so only the layer can keep it out.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 1, 1 << 0).empty());
}

TEST_F(RaycastTest, DefaultMaskSkipsIgnoreRaycastLayer) {
    // Layer 2 is the one the default mask leaves out. This box is nearer, so it would win if the
    // mask let it through.
    Box("ignored", {0, 0, 5}, glm::vec3(1), 2);
    GameObject* seen = Box("seen", {0, 0, 10});
    EXPECT_EQ(HitCollider({0, 0, 0}, {0, 0, 1}), seen->GetComponent<Collider>());
}

TEST_F(RaycastTest, HitRecordsPointNormalDistanceAndObject) {
    GameObject* box = Box("wall", {3, 1, 0}, {2, 2, 2});
    box->tag = "Metal";
    RaycastHit h;
    // Not normalised on purpose: the distance is in world units all the same.
    ASSERT_TRUE(Hit({-5, 1.5f, 0.25f}, {10, 0, 0}, h));
    // The wall is 2 wide around x = 3, so its near face is at x = 2, which is 7 from the origin at
    // x = -5. A distance counted in lengths of the direction vector would come out as 0.7.
    ExpectVec(h.point, {2, 1.5f, 0.25f});
    ExpectVec(h.normal, {-1, 0, 0});
    EXPECT_NEAR(h.distance, 7.0f, kEps);
    EXPECT_EQ(h.collider, box->GetComponent<Collider>());
    EXPECT_EQ(h.transform(), &box->transform());
    // A collider with no body above it still gives a full hit record, with a null body.
    EXPECT_EQ(h.rigidbody, nullptr);
    EXPECT_TRUE(h.collider->CompareTag("Metal"));
}

// `point` and `normal` are compared only when `hits` is true; the misses leave them zero.
struct ShapeCase {
    const char* name;
    glm::vec3 origin, dir;
    bool hits;
    glm::vec3 point, normal;
};

// A unit box scaled (4, 1, 2) and turned 90 degrees about Y: its long side runs along world Z.
TEST_F(RaycastTest, RotatedAndScaledBox) {
    GameObject* go = Box("plank", {0, 0, 0});
    // Half extents become 2, 0.5 and 1. The turn swaps X and Z, so the box reaches 1 along world X
    // and 2 along world Z. The misses at z = 2.2 and y = 0.6 pass 0.2 and 0.1 outside it.
    go->transform().SetLocalScale({4, 1, 2});
    go->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
    const ShapeCase cases[] = {
        {"from -X hits the short side", {-10, 0, 0}, {1, 0, 0}, true, {-1, 0, 0}, {-1, 0, 0}},
        {"from -Z hits the long end", {0, 0, -10}, {0, 0, 1}, true, {0, 0, -2}, {0, 0, -1}},
        {"from +Y hits the top", {0.5f, 5, 1.5f}, {0, -1, 0}, true, {0.5f, 0.5f, 1.5f}, {0, 1, 0}},
        {"passes just past the long end", {-10, 0, 2.2f}, {1, 0, 0}, false, {}, {}},
        {"passes just above the top", {0.5f, 0.6f, -10}, {0, 0, 1}, false, {}, {}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit h;
        ASSERT_EQ(Hit(c.origin, c.dir, h), c.hits);
        if (!c.hits) continue;
        ExpectVec(h.point, c.point);
        ExpectVec(h.normal, c.normal);
    }
}

TEST_F(RaycastTest, BoxTurned45DegreesIsHitOnItsEdge) {
    GameObject* go = Box("diamond", {0, 0, 0}, {2, 2, 2});
    go->transform().SetLocalRotation(Quat::Euler(0, 45, 0));
    RaycastHit h;
    // Aimed 0.2 off the centre line so that the ray meets a flat face; on the edge itself two
    // normals would be possible.
    ASSERT_TRUE(Hit({-10, 0, 0.2f}, {1, 0, 0}, h));
    // The edge points at -X, sqrt(2) from the centre; 0.2 off axis the face is 0.2 closer.
    EXPECT_NEAR(h.point.x, -std::sqrt(2.0f) + 0.2f, 1e-3f);
    // The face is turned 45 degrees, so its normal has equal parts along X and Z. Only their sizes
    // are checked.
    EXPECT_NEAR(std::fabs(h.normal.x), std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(std::fabs(h.normal.z), std::sqrt(0.5f), 1e-3f);
}

TEST_F(RaycastTest, SphereAndCapsuleFollowScaleAndCentre) {
    GameObject* ball = Ball("ball", {0, 0, 10}, 0.5f);
    // The radius becomes 0.5 * 3 = 1.5 and the centre lies at z = 10 + 2 = 12, so the front is at
    // 10.5 and the top at y = 1.5.
    ball->transform().SetLocalScale({1, 3, 2});                  // the largest axis scales the radius
    ball->GetComponent<SphereCollider>()->SetCenter({0, 0, 1});  // local, so 1 * scale.z = 2 in the world

    GameObject* pill = GameObject::Create("pill");
    pill->transform().SetPosition({10, 0, 0});
    auto* cap = pill->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    // The height includes both caps: the ends are at z = -1.5 and 1.5, and the straight part runs
    // from -1 to 1. That is why z = 0.7 meets the side with a normal straight up, and z = 1.6
    // misses.
    cap->SetHeight(3.0f);
    cap->SetDirection(2);  // along Z

    const ShapeCase cases[] = {
        {"ball front", {0, 0, 0}, {0, 0, 1}, true, {0, 0, 10.5f}, {0, 0, -1}},
        {"ball top", {0, 10, 12}, {0, -1, 0}, true, {0, 1.5f, 12}, {0, 1, 0}},
        {"capsule cap", {10, 0, -10}, {0, 0, 1}, true, {10, 0, -1.5f}, {0, 0, -1}},
        {"capsule side", {10, 10, 0.7f}, {0, -1, 0}, true, {10, 0.5f, 0.7f}, {0, 1, 0}},
        {"capsule missed past the cap", {10, 10, 1.6f}, {0, -1, 0}, false, {}, {}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit h;
        ASSERT_EQ(Hit(c.origin, c.dir, h), c.hits);
        if (!c.hits) continue;
        ExpectVec(h.point, c.point);
        ExpectVec(h.normal, c.normal);
    }
}

TEST_F(RaycastTest, RayStartingInsideAColliderIgnoresIt) {
    // The room reaches 2 each way, so the ray leaves through its wall without a hit and goes on to
    // the front of `beyond` at 5.5.
    Box("room", {0, 0, 0}, {4, 4, 4});
    GameObject* beyond = Box("beyond", {0, 0, 6});
    RaycastHit h;
    ASSERT_TRUE(Hit({0, 0, 0}, {0, 0, 1}, h));
    EXPECT_EQ(h.collider, beyond->GetComponent<Collider>());
    EXPECT_NEAR(h.distance, 5.5f, kEps);
}

TEST_F(RaycastTest, TriggersAreHitByDefault) {
    GameObject* zone = Box("zone", {0, 0, 5});
    zone->GetComponent<Collider>()->SetTrigger(true);
    // A solid box behind the trigger: if triggers were skipped, the ray would return this one
    // instead of nothing.
    Box("behind", {0, 0, 8});
    EXPECT_EQ(HitCollider({0, 0, 0}, {0, 0, 1}), zone->GetComponent<Collider>());
}

TEST_F(RaycastTest, BadInputGivesNoHit) {
    // The front is at 4.5, in line with the rays from the origin and well within 100, so a miss
    // there comes from the bad value and not from the layout.
    Box("target", {0, 0, 5});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Bad {
        const char* name;
        glm::vec3 origin, dir;
        float maxDistance;
        bool hits;
    } cases[] = {
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, false},
        {"tiny direction", {0, 0, 0}, {0, 0, 1e-30f}, 100, true},  // rescued by normalising in double
        {"NaN origin", {nan, 0, 0}, {0, 0, 1}, 100, false},
        {"infinite origin", {0, 0, -inf}, {0, 0, 1}, 100, false},
        {"NaN direction", {0, 0, 0}, {0, nan, 1}, 100, false},
        {"infinite direction", {0, 0, 0}, {0, 0, inf}, 100, false},
        {"NaN range", {0, 0, 0}, {0, 0, 1}, nan, false},
        {"negative range", {0, 0, 0}, {0, 0, 1}, -5, false},
        {"zero range", {0, 0, 0}, {0, 0, 1}, 0, false},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit h;
        EXPECT_EQ(Physics::Raycast(c.origin, c.dir, h, c.maxDistance, LayerMask::Everything), c.hits);
        // Both entry points must treat the same input alike; the scene holds one box, so a hit
        // means exactly one entry.
        EXPECT_EQ(Physics::RaycastAll(c.origin, c.dir, c.maxDistance, LayerMask::Everything).size(),
                  c.hits ? 1u : 0u);
    }
    // An unbounded range is the usual way to say "as far as it goes".
    RaycastHit h;
    // Infinity is accepted as a range, whereas NaN is refused above.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, h, inf, LayerMask::Everything));
}

TEST_F(RaycastTest, RaycastAllIsNearestFirst) {
    // Created out of distance order, so the sorting shows: the hits must come back as b, c, a.
    GameObject* a = Box("a", {0, 0, 9});
    GameObject* b = Box("b", {0, 0, 3});
    GameObject* c = Box("c", {0, 0, 6});
    Box("off the line", {5, 0, 6});
    const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject(), b);
    EXPECT_EQ(hits[1].collider->gameObject(), c);
    EXPECT_EQ(hits[2].collider->gameObject(), a);
    EXPECT_NEAR(hits[1].distance, 5.5f, kEps);
    // The fronts are at 2.5, 5.5 and 8.5, so a range of 6 takes in the first two.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 6, LayerMask::Everything).size(), 2u);
}

TEST_F(RaycastTest, InactiveAndDisabledCollidersAreNotHit) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* box = Box("box", {0, 0, 5}, glm::vec3(1), 0, &parent->transform());
    auto* col = box->GetComponent<Collider>();
    const glm::vec3 o(0, 0, 0), d(0, 0, 1);
    ASSERT_EQ(HitCollider(o, d), col);

    box->SetActive(false);
    EXPECT_EQ(HitCollider(o, d), nullptr);
    box->SetActive(true);
    EXPECT_EQ(HitCollider(o, d), col);

    // The box's own flag stays on, yet it must go when its parent does and return with it.
    parent->SetActive(false);  // inactive in the hierarchy
    EXPECT_EQ(HitCollider(o, d), nullptr);
    // The collider has left the physics world; it is not merely filtered out of the ray's results.
    EXPECT_EQ(PhysicsWorld::Get().GetStats().colliders, 0u);
    parent->SetActive(true);
    EXPECT_EQ(HitCollider(o, d), col);

    // Switches off only the component while the object stays active.
    col->SetEnabled(false);
    EXPECT_EQ(HitCollider(o, d), nullptr);
    col->SetEnabled(true);
    EXPECT_EQ(HitCollider(o, d), col);
}

TEST_F(RaycastTest, DestroyedCollidersLeaveTheWorld) {
    // The three stand in line, so taking away the front one uncovers the next.
    GameObject* first = Box("first", {0, 0, 5});
    GameObject* second = Box("second", {0, 0, 8});
    GameObject* third = Box("third", {0, 0, 11});
    const glm::vec3 o(0, 0, 0), d(0, 0, 1);
    ASSERT_EQ(PhysicsWorld::Get().GetStats().colliders, 3u);

    Destroy(first);
    // Each Destroy is followed by a step before the world is queried, and the checks depend on
    // that order.
    engine.Step();
    EXPECT_EQ(HitCollider(o, d), second->GetComponent<Collider>());

    Destroy(second->GetComponent<Collider>());  // only the component
    engine.Step();
    EXPECT_EQ(HitCollider(o, d), third->GetComponent<Collider>());
    // Only the collider went; the object that carried it can still be found.
    EXPECT_NE(GameObject::Find("second"), nullptr);

    Destroy(third);
    engine.Step();
    EXPECT_EQ(HitCollider(o, d), nullptr);
    const auto stats = PhysicsWorld::Get().GetStats();
    EXPECT_EQ(stats.colliders, 0u);
    // With the last collider gone, the count of Bullet objects must be zero as well, so nothing is
    // left behind on that side.
    EXPECT_EQ(stats.bulletObjects, 0u);
}

TEST_F(RaycastTest, HitReportsTheBodyAColliderBelongsTo) {
    Rigidbody* rb = BodyBox("torso", {0, 0, 5}, true);
    // The arm has no body of its own. Its hits name the arm's collider but the torso's body, found
    // through the parent.
    GameObject* arm = Box("arm", {2, 0, 5}, glm::vec3(1), 0, &rb->transform());
    RaycastHit h;
    ASSERT_TRUE(Hit({2, 0, 0}, {0, 0, 1}, h));
    EXPECT_EQ(h.collider, arm->GetComponent<Collider>());
    EXPECT_EQ(h.rigidbody, rb);
    EXPECT_EQ(arm->GetComponent<Collider>()->attachedRigidbody(), rb);
    ASSERT_TRUE(Hit({0, 0, 0}, {0, 0, 1}, h));
    EXPECT_EQ(h.collider, rb->GetComponent<Collider>());
    EXPECT_EQ(h.rigidbody, rb);
}

TEST_F(RaycastTest, QueriesSeeMovesMadeSinceTheLastFrame) {
    GameObject* box = Box("box", {0, 0, 5});
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = Box("child", {0, 20, 5}, glm::vec3(1), 0, &parent->transform());
    // Lets the objects rest for a while, so the writes below come after a still period and not
    // right after creation.
    engine.StepFor(0.5);
    const glm::vec3 d(0, 0, 1);

    // No step follows, so the query must both drop the old place and find the new one.
    box->transform().SetPosition({10, 0, 5});
    EXPECT_EQ(HitCollider({0, 0, 0}, d), nullptr);
    EXPECT_EQ(HitCollider({10, 0, 0}, d), box->GetComponent<Collider>());
    // Moving again right away, with a direct write this time.
    box->transform().SetLocalPosition({20, 0, 5});
    EXPECT_EQ(HitCollider({10, 0, 0}, d), nullptr);
    EXPECT_EQ(HitCollider({20, 0, 0}, d), box->GetComponent<Collider>());

    // By now the first box is at x = 20, leaving the ray along x = 0 free for the child.
    engine.Step();
    // Only the parent is written; the child's own local position stays the same, so the change has
    // to be noticed through the hierarchy.
    parent->transform().SetLocalPosition({0, -20, 0});  // the child comes down to y = 0
    EXPECT_EQ(HitCollider({0, 0, 0}, d), child->GetComponent<Collider>());
    parent->transform().SetLocalScale({1, 1, 4});  // stretches the child's place and its box along Z
    RaycastHit h;
    ASSERT_TRUE(Hit({0, 0, 0}, d, h));
    EXPECT_NEAR(h.point.z, 18.0f, kEps);  // centre at 5 * 4 = 20, half depth 0.5 * 4 = 2
}

TEST_F(RaycastTest, ReparentingMovesTheColliderWithItsNewParent) {
    GameObject* carrier = GameObject::Create("carrier");
    carrier->transform().SetPosition({100, 0, 0});
    GameObject* box = Box("box", {0, 0, 5});
    engine.Step();
    // With false the local position is kept, so the box jumps to (100, 0, 5) in the world.
    box->transform().SetParent(&carrier->transform(), false);  // local (0, 0, 5) under the carrier
    EXPECT_EQ(HitCollider({0, 0, 0}, {0, 0, 1}), nullptr);
    EXPECT_EQ(HitCollider({100, 0, 0}, {0, 0, 1}), box->GetComponent<Collider>());
    engine.Step();
    // After the move to a new parent, the box must also follow that parent's later writes.
    carrier->transform().SetPosition({200, 0, 0});
    EXPECT_EQ(HitCollider({200, 0, 0}, {0, 0, 1}), box->GetComponent<Collider>());
}

TEST_F(RaycastTest, ACollidersBodyFollowsItsParent) {
    Rigidbody* a = BodyBox("a", {0, 0, 5}, true);
    // Stands 10 to the side, so the rays along x = 0 meet only the piece.
    Rigidbody* b = BodyBox("b", {10, 0, 5}, true);
    GameObject* piece = Box("piece", {0, 3, 5}, glm::vec3(1), 0, &a->transform());
    RaycastHit h;
    ASSERT_TRUE(Hit({0, 3, 0}, {0, 0, 1}, h));
    EXPECT_EQ(h.rigidbody, a);
    engine.Step();
    // With true the world position is kept: the piece stays at (0, 3, 5), which is (-10, 3, 0)
    // from `b`. Only the reported body may change.
    piece->transform().SetParent(&b->transform(), true);  // same place, another body
    ASSERT_TRUE(Hit({0, 3, 0}, {0, 0, 1}, h));
    EXPECT_EQ(h.rigidbody, b);
    // Raises `b` by 10, so the piece goes from y = 3 to y = 13.
    b->transform().SetPosition({10, 10, 5});  // and it goes along with that body now
    engine.Step();
    EXPECT_FALSE(Hit({0, 3, 0}, {0, 0, 1}, h));
    ASSERT_TRUE(Hit({0, 13, 0}, {0, 0, 1}, h));
    EXPECT_EQ(h.collider->gameObject(), piece);
    piece->transform().SetParent(nullptr, true);  // taken off: a collider of its own
    ASSERT_TRUE(Hit({0, 13, 0}, {0, 0, 1}, h));
    EXPECT_EQ(h.rigidbody, nullptr);
    // The old parents can go without taking it along.
    Destroy(a->gameObject());
    // If the piece were still tied to either body, it would vanish with them and the last ray
    // would miss.
    Destroy(b->gameObject());
    engine.Step();
    ASSERT_TRUE(Hit({0, 13, 0}, {0, 0, 1}, h));
    EXPECT_EQ(h.collider->gameObject(), piece);
}

TEST_F(RaycastTest, ManyObjectsComingAndGoing) {
    GameObject* map = GameObject::Create("map");
    std::vector<GameObject*> standing;
    // Walls stand 2 apart, so the ray at x = 6 meets the one with index 3. The shells use the same
    // spacing at z = 5, in front of them.
    for (int i = 0; i < 100; ++i)
        standing.push_back(
            Box("wall", {static_cast<float>(i) * 2.0f, 0, 10}, glm::vec3(1), 0, &map->transform()));
    // Even rounds create the shells without a parent and odd rounds under the map, so both ways of
    // coming and going are repeated.
    for (int round = 0; round < 20; ++round) {
        std::vector<GameObject*> shells;
        for (int i = 0; i < 30; ++i)
            shells.push_back(Box("shell", {static_cast<float>(i) * 2.0f, 0, 5}, glm::vec3(0.5f), 0,
                                 round % 2 ? &map->transform() : nullptr));
        ASSERT_EQ(HitCollider({6, 0, 0}, {0, 0, 1}), shells[3]->GetComponent<Collider>()) << round;
        for (GameObject* s : shells) Destroy(s);
        engine.Step();
        // With the shells gone the ray must reach the wall behind; a leftover shell would stop it
        // short.
        ASSERT_EQ(HitCollider({6, 0, 0}, {0, 0, 1}), standing[3]->GetComponent<Collider>()) << round;
    }
    const auto stats = PhysicsWorld::Get().GetStats();
    EXPECT_EQ(stats.colliders, 100u);
    // The 100 walls and their parent `map`. The 600 shells created and destroyed above must leave
    // nothing on the watch list.
    EXPECT_EQ(stats.watchedTransforms, 101u);
}

TEST_F(RaycastTest, SyncTransformsCatchesWritesToLongStillObjects) {
    GameObject* box = Box("box", {0, 0, 5});
    // Many syncs with no change come first, so the write below hits an object that has been
    // unchanged for a long run of them.
    for (int i = 0; i < 40; ++i) Physics::SyncTransforms();  // long unchanged
    box->transform().SetLocalPosition({30, 0, 5});
    Physics::SyncTransforms();
    EXPECT_EQ(HitCollider({30, 0, 0}, {0, 0, 1}), box->GetComponent<Collider>());
    EXPECT_EQ(HitCollider({0, 0, 0}, {0, 0, 1}), nullptr);

    // Second half with the automatic sync on: after the write no explicit SyncTransforms is
    // called, and the query alone must find the box. The fixture's destructor turns the flag off
    // again.
    Physics::autoSyncTransforms = true;
    for (int i = 0; i < 40; ++i) Physics::SyncTransforms();
    box->transform().SetLocalPosition({60, 0, 5});
    EXPECT_EQ(HitCollider({60, 0, 0}, {0, 0, 1}), box->GetComponent<Collider>());
}

// Queries from one Update, with writes between them, the way a figure moves and then looks again.
class MoveBetweenQueries : public Component {
    LS_COMPONENT(MoveBetweenQueries)
public:
    // Both pointers are borrowed and must be set before the sixtieth Update, which uses them
    // without a null check.
    Transform* box = nullptr;
    Transform* holder = nullptr;
    int frame = 0;
    // One entry per query in call order, null for a miss, so the test can compare the whole run at
    // once.
    std::vector<Collider*> seen;

    void Update() override {
        // Does its work on exactly one frame; before and after that it returns at once.
        if (++frame != 60) return;  // long still by then
        seen.push_back(HitCollider({0, 0, 0}, {0, 0, 1}));
        box->SetLocalPosition({30, 0, 5});
        seen.push_back(HitCollider({30, 0, 0}, {0, 0, 1}));
        seen.push_back(HitCollider({0, 0, 0}, {0, 0, 1}));
        holder->SetLocalPosition({0, 40, 0});  // the parent moves; the box goes with it
        seen.push_back(HitCollider({30, 0, 0}, {0, 0, 1}));
        seen.push_back(HitCollider({30, 40, 0}, {0, 0, 1}));
    }
};

TEST_F(RaycastTest, AQuerySeesATransformWrittenJustBeforeItInTheSamePhase) {
    GameObject* holder = GameObject::Create("holder");
    GameObject* box = Box("box", {0, 0, 5}, glm::vec3(1), 0, &holder->transform());
    auto* mover = GameObject::Create("mover")->AddComponent<MoveBetweenQueries>();
    mover->box = &box->transform();
    mover->holder = &holder->transform();
    // Must run long enough to reach the sixtieth Update; otherwise `seen` stays empty and the
    // comparison fails.
    engine.StepFor(1.5);
    Collider* c = box->GetComponent<Collider>();
    // In order: hit at the start, hit at x = 30, miss at the old place, miss once the holder has
    // risen, and hit at y = 40.
    const std::vector<Collider*> want{c, c, nullptr, nullptr, c};
    EXPECT_EQ(mover->seen, want);
}

TEST_F(RaycastTest, ShapeChangesAreSeen) {
    GameObject* box = Box("box", {0, 0, 5});
    auto* col = box->GetComponent<BoxCollider>();
    engine.Step();
    // Depth 4 around z = 5 puts the front at 3 instead of 4.5. This change is read by a query with
    // no step between.
    col->SetSize({1, 1, 4});
    RaycastHit h;
    ASSERT_TRUE(Hit({0, 0, 0}, {0, 0, 1}, h));
    EXPECT_NEAR(h.distance, 3.0f, kEps);
    // Lifts the box to y = 2.5 to 3.5, clear of the ray at y = 0. This time steps run before the
    // query, so both ways of taking up a change are covered.
    col->SetCenter({0, 3, 0});
    engine.StepFor(0.1);
    EXPECT_FALSE(Hit({0, 0, 0}, {0, 0, 1}, h));
    EXPECT_TRUE(Hit({0, 3, 0}, {0, 0, 1}, h));
}

}  // namespace
