#include <gtest/gtest.h>

#include <string>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/FixedClock.h"
#include "platform/physics/PhysicsScene.h"

using namespace ls;
using namespace physics_test;

namespace {

constexpr float kEps = 1e-4f;
constexpr float kMiss = -1.0f;

// How far along +z a ray from `from` meets something, or kMiss.
float Distance(const glm::vec3& from) {
    RaycastHit h;
    return Hit(from, {0, 0, 1}, h) ? h.distance : kMiss;
}

Collider* AddBox(GameObject* go) {
    return go->AddComponent<BoxCollider>();
}
Collider* AddSphere(GameObject* go) {
    return go->AddComponent<SphereCollider>();
}
Collider* AddCapsule(GameObject* go) {
    return go->AddComponent<CapsuleCollider>();
}

// Each sets one field away from its default.
void Centre(Collider& c) {
    c.SetCenter(glm::vec3(0, 3, 0));
}
void BoxSize(Collider& c) {
    static_cast<BoxCollider&>(c).SetSize(glm::vec3(1, 1, 4));
}
void SphereRadius(Collider& c) {
    static_cast<SphereCollider&>(c).SetRadius(2.0f);
}
void CapsuleRadius(Collider& c) {
    static_cast<CapsuleCollider&>(c).SetRadius(1.5f);
}
void CapsuleHeight(Collider& c) {
    static_cast<CapsuleCollider&>(c).SetHeight(8.0f);
}
void CapsuleDirection(Collider& c) {
    static_cast<CapsuleCollider&>(c).SetDirection(2);
}

// A collider of default size 5 m down the z axis, and one of its fields set.
struct ShapeCase {
    const char* name;
    Collider* (*add)(GameObject*);
    void (*change)(Collider&);
    glm::vec3 from;  // where a ray along +z tells the two apart
    float before, after;
};

const ShapeCase kShapeCases[] = {
    {"box size", AddBox, BoxSize, {0, 0, 0}, 4.5f, 3.0f},
    {"box centre", AddBox, Centre, {0, 3, 0}, kMiss, 4.5f},
    {"sphere radius", AddSphere, SphereRadius, {0, 0, 0}, 4.5f, 3.0f},
    {"sphere centre", AddSphere, Centre, {0, 3, 0}, kMiss, 4.5f},
    {"capsule radius", AddCapsule, CapsuleRadius, {0, 0, 0}, 4.5f, 3.5f},
    {"capsule height", AddCapsule, CapsuleHeight, {0, 3, 0}, kMiss, 4.5f},
    {"capsule direction", AddCapsule, CapsuleDirection, {0, 0, 0}, 4.5f, 4.0f},
    {"capsule centre", AddCapsule, Centre, {0, 3, 0}, kMiss, 4.5f},
};

// Taken over by the next query, or by a fixed step when that comes first.
TEST(ColliderTest, AShapeSetThroughASetterIsSeenByTheNextQueryAndAfterAFixedStep) {
    for (const ShapeCase& c : kShapeCases) {
        for (bool stepFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stepFirst ? ", after a fixed step" : ", at the next query"));
            HeadlessEngine engine;
            engine.SetClock(std::make_unique<FixedClock>(0.02));
            GameObject* go = GameObject::Create(c.name);
            go->transform().SetPosition({0, 0, 5});
            Collider* col = c.add(go);
            engine.StepFor(0.5);  // long still
            EXPECT_NEAR(Distance(c.from), c.before, kEps);
            c.change(*col);
            if (stepFirst) engine.Step();
            EXPECT_NEAR(Distance(c.from), c.after, kEps);
        }
    }
}

// A part with a body resting on the ground turns into a trigger: the next query or fixed step takes it
// out of the body's shape into an object of its own, and it falls through the ground.
TEST(ColliderTest, ATriggerSetThroughASetterIsSeenByTheNextQueryAndAfterAFixedStep) {
    struct Kind {
        const char* name;
        Collider* (*add)(GameObject*);
    };
    for (auto [name, add] : {Kind{"box", AddBox}, Kind{"sphere", AddSphere}, Kind{"capsule", AddCapsule}}) {
        for (bool stepFirst : {false, true}) {
            SCOPED_TRACE(std::string(name) + (stepFirst ? ", after a fixed step" : ", at the next query"));
            HeadlessEngine engine;
            engine.SetClock(std::make_unique<FixedClock>(0.02));
            Box("ground", {0, -0.5f, 0}, {20, 1, 20});
            engine.BeginBuild();
            GameObject* part = GameObject::Create(name);
            part->transform().SetPosition({0, 1.5f, 0});
            Collider* col = add(part);
            part->AddComponent<Rigidbody>();
            engine.EndBuild();
            engine.StepFor(1.0);
            ASSERT_GT(part->transform().position().y, 0.4f);  // on the ground
            const size_t objects = PhysicsWorld::Get().GetStats().bulletObjects;

            col->SetTrigger(true);
            EXPECT_EQ(PhysicsWorld::Get().GetStats().bulletObjects, objects);  // nothing has read it yet
            if (stepFirst)
                engine.Step();
            else
                EXPECT_EQ(Distance({0, 20, -5}), kMiss);
            EXPECT_EQ(PhysicsWorld::Get().GetStats().bulletObjects, objects + 1);
            engine.StepFor(1.0);
            EXPECT_LT(part->transform().position().y, -1.0f);
        }
    }
}

}  // namespace
