/*
 * Checks that a resting object leaves the lists Bullet steps through while its broadphase proxy
 * stays, so it can still be found and landed on. Rest and Wake move an object out of and back into
 * those lists, and the indices stored on the remaining objects must match their places after each
 * change. The tests cover kinematic, dynamic and static objects, removal in either state, and a
 * crate falling onto a resting floor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/physics/bullet/RestingWorld.h"

using namespace ls::bullet;

namespace {

// A Bullet world of its own with a few unit boxes in a row along x.
struct RestingWorldTest : ::testing::Test {
    // The world holds pointers to the members above it, so they are declared first and outlive it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    RestingWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    ~RestingWorldTest() override {
        // Bodies a test has already removed have no broadphase handle and are passed over; the
        // rest must leave the world before they are freed.
        for (auto& b : bodies)
            if (b->getBroadphaseHandle()) world.removeRigidBody(b.get());
    }

    btRigidBody* Body(float x, bool kinematic, float y = 0.0f) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) box.calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : 1.0f, nullptr, &box, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(x, y, 0));
        auto body = std::make_unique<btRigidBody>(info);
        // Set before the body is added, since Bullet sorts it into its lists by these flags at
        // that moment.
        if (kinematic)
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        world.addRigidBody(body.get(), 1, 1);
        bodies.push_back(std::move(body));
        // Each body has its own heap allocation, so this pointer stays valid when the vector
        // grows.
        return bodies.back().get();
    }

    // The objects the broadphase holds around x.
    int FoundAt(float x) {
        struct Count : btBroadphaseAabbCallback {
            int n = 0;
            bool process(const btBroadphaseProxy*) override {
                ++n;
                return true;
            }
        } count;
        // The probe is 0.2 wide and centred on y = 0, so with unit boxes at least 2 apart it meets
        // only the one at x.
        broadphase.aabbTest(btVector3(x - 0.1f, -0.1f, -0.1f), btVector3(x + 0.1f, 0.1f, 0.1f), count);
        return count.n;
    }

    // Every object in the step's lists knows its place there.
    void ExpectListsConsistent() {
        const auto& objects = world.getCollisionObjectArray();
        // Taking an object out can move another into its slot, and a stale index would make a
        // later removal take out the wrong one.
        for (int i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->getWorldArrayIndex(), i);
        const auto& movable = world.getNonStaticRigidBodies();
        for (int i = 0; i < movable.size(); ++i) EXPECT_EQ(movable[i]->getUserIndex3(), i);
    }
};

TEST_F(RestingWorldTest, ARestingBodyLeavesTheStepListsButStaysInTheBroadphase) {
    // Bullet counts a massless kinematic body as static too, so only the dynamic ones are movable.
    btRigidBody* still = Body(0, true);
    btRigidBody* a = Body(2, false);
    btRigidBody* b = Body(4, false);
    EXPECT_EQ(world.getNonStaticRigidBodies().size(), 2);
    for (btRigidBody* resting : {still, a}) {
        SCOPED_TRACE(resting == still ? "kinematic" : "dynamic");
        const float x = resting->getWorldTransform().getOrigin().x();
        world.Rest(resting);
        EXPECT_TRUE(RestingWorld::Resting(resting));
        EXPECT_EQ(world.getNumCollisionObjects(), 2);
        // The kinematic body was never in this list, so its rest leaves both dynamic bodies there;
        // resting one of those leaves 1.
        EXPECT_EQ(world.getNonStaticRigidBodies().size(), resting == still ? 2 : 1);
        // Resting objects still count here: 2 in the step's list plus 1 at rest.
        EXPECT_EQ(world.ObjectCount(), 3);
        EXPECT_EQ(FoundAt(x), 1);
        ExpectListsConsistent();

        world.Rest(resting);  // twice is once
        EXPECT_EQ(world.RestingCount(), 1);
        world.Wake(resting);
        EXPECT_FALSE(RestingWorld::Resting(resting));
        EXPECT_EQ(world.getNumCollisionObjects(), 3);
        EXPECT_EQ(world.getNonStaticRigidBodies().size(), 2);
        ExpectListsConsistent();
    }
    world.Wake(b);  // awake already: nothing changes
    EXPECT_EQ(world.getNumCollisionObjects(), 3);
    EXPECT_EQ(world.RestingCount(), 0);
}

TEST_F(RestingWorldTest, RemovingARestingOrAwakeBodyFreesItsProxyAndKeepsTheListsRight) {
    struct Case {
        int rest;    // which of the four rests first (-1: none)
        int remove;  // which is removed
    };
    // Bodies 0, 1 and 3 are kinematic, 2 is dynamic.
    for (const Case& k : {Case{1, 1}, Case{1, 0}, Case{2, 2}, Case{2, 3}, Case{3, 2}, Case{-1, 2}}) {
        SCOPED_TRACE(testing::Message() << "rest " << k.rest << " remove " << k.remove);
        std::vector<btRigidBody*> row;
        // Bodies pile up over the cases, so the second row starts at x = 40 and the probe never
        // meets a body of an earlier row.
        for (int i = 0; i < 4; ++i) row.push_back(Body(static_cast<float>(10 * bodies.size()), i != 2));
        if (k.rest >= 0) world.Rest(row[static_cast<size_t>(k.rest)]);
        btRigidBody* gone = row[static_cast<size_t>(k.remove)];
        const float x = gone->getWorldTransform().getOrigin().x();
        world.removeRigidBody(gone);
        EXPECT_EQ(gone->getBroadphaseHandle(), nullptr);
        EXPECT_EQ(FoundAt(x), 0);
        // Removing the resting body ends its rest, so case {1, 1} expects 0 while {1, 0} still
        // expects 1.
        EXPECT_EQ(world.RestingCount(), k.rest >= 0 && k.rest != k.remove ? 1 : 0);
        ExpectListsConsistent();
        // The row still holds the removed body, so this also wakes one that is in no list, and the
        // lists must stay right.
        for (btRigidBody* b : row) world.Wake(b);
        EXPECT_EQ(world.RestingCount(), 0);
        ExpectListsConsistent();
    }
}

TEST_F(RestingWorldTest, AStaticObjectRestsAndADynamicBodyStillLandsOnIt) {
    btBoxShape floorShape(btVector3(5, 0.5f, 5));
    btCollisionObject floor;
    floor.setCollisionShape(&floorShape);
    floor.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Half a unit thick each way and centred at -0.5, the floor has its top at y = 0.
    floor.getWorldTransform().setOrigin(btVector3(0, -0.5f, 0));
    world.addCollisionObject(&floor, 1, 1);
    floor.forceActivationState(ISLAND_SLEEPING);
    world.Rest(&floor);
    world.setGravity(btVector3(0, -9.81f, 0));
    btRigidBody* crate = Body(0, false, 2.0f);
    // Only the crate is stepped; the floor must be met through its broadphase proxy alone.
    EXPECT_EQ(world.getNumCollisionObjects(), 1);
    // With zero substeps allowed Bullet takes the given time as one step, so this runs 150 steps
    // of 0.02 s, 3 s in all.
    for (int i = 0; i < 150; ++i) world.stepSimulation(0.02f, 0, 0.02f);
    EXPECT_NEAR(crate->getWorldTransform().getOrigin().y(), 0.5f, 0.05f);
    // The floor is a local that the fixture's destructor does not know of, so it has to leave the
    // world before it goes out of scope.
    world.removeCollisionObject(&floor);
    EXPECT_EQ(world.RestingCount(), 0);
    EXPECT_EQ(floor.getBroadphaseHandle(), nullptr);
}

}  // namespace
