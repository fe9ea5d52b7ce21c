#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeQuery.h"
#include "platform/physics/TransformTree.h"

namespace ls {

namespace {

btVector3 B(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 G(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion B(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::quat G(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

glm::quat SafeNormalize(const glm::quat& q) {
    const float len2 = glm::dot(q, q);
    if (!(len2 > 1e-12f) || !std::isfinite(len2)) return glm::quat(1, 0, 0, 0);
    return q * (1.0f / std::sqrt(len2));
}

// Collision groups: dynamic bodies meet everything solid; static and kinematic shapes meet only dynamic
// bodies; triggers and bodies without solid colliders are only there for queries.
constexpr int kDynamicGroup = 1, kStaticGroup = 2, kKinematicGroup = 4, kQueryGroup = 8;
constexpr int kDynamicMask = kDynamicGroup | kStaticGroup | kKinematicGroup;
constexpr int kStaticMask = kDynamicGroup;

constexpr int kColliderTag = 1, kBodyTag = 2;

// Bullet wants shapes with some size; queries use the exact ones.
constexpr float kMinBulletSize = 1e-4f;
// Fixed steps a new or changed collider's fields stay read before every query.
constexpr uint16_t kQuietParamChecks = 16;
// Rays given as unbounded get this length.
constexpr float kUnboundedRay = 1e7f;

float Damping(float drag) {
    return std::clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 1.0f);
}

bool InMask(const GameObject* go, int mask) {
    const int layer = go->layer;
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u);
}

bool NearlySame(const btTransform& a, const btTransform& b) {
    const btVector3 d = a.getOrigin() - b.getOrigin();
    if (d.length2() > 1e-10f) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

}  // namespace

struct BodyRec;
struct JointRec;

struct ColliderRec {
    enum class Mode { None, Static, Trigger, InBody };
    Collider* c = nullptr;
    GameObject* go = nullptr;
    Transform* t = nullptr;
    ShapeKind kind = ShapeKind::Box;
    uint64_t serial = 0;
    size_t index = 0;
    int node = -1;
    Mode mode = Mode::None;
    BodyRec* body = nullptr;  // the body it belongs to (triggers too)
    // what the shape was last built from
    glm::vec3 center{0.0f}, size{1.0f};
    float radius = 0.5f, height = 2.0f;
    int direction = 1;
    bool trigger = false;
    std::unique_ptr<btCollisionShape> shape;
    glm::vec3 shapeHalf{-1.0f};
    uint8_t shapeAxis = 255;
    std::unique_ptr<btCollisionObject> obj;              // own object (static or trigger)
    btTransform offset = btTransform::getIdentity();     // pose in its body's transform frame
    btTransform bodyLocal = btTransform::getIdentity();  // pose in the Bullet body's frame
    int childIndex = -1;
    WorldShape world;  // what queries test
    ColliderRec* nextAtNode = nullptr;
    bool queued = false;
    bool resolveQueued = false;  // its owner body is to be looked up again
    bool paramsHot = false;      // fields read before every query while it is new or changing
    uint16_t paramsQuiet = 0;
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    GameObject* go = nullptr;
    Transform* t = nullptr;
    uint64_t serial = 0;
    size_t index = 0;
    int node = -1;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRec*> solid;     // in its shape
    std::vector<ColliderRec*> triggers;  // its own, outside the shape
    std::vector<JointRec*> joints;
    BodyRec* nextAtNode = nullptr;
    btTransform offset = btTransform::getIdentity();  // Bullet body pose = transform frame * offset
    bool kinematic = false;
    float mass = 1.0f, drag = 0.0f, angularDrag = 0.05f;
    bool useGravity = true;
    bool inWorld = false;
    bool shapeDirty = true;
    bool placed = false;  // has had a pose from its transform
    bool queued = false;
    bool teleport = false;  // its own transform was written: move the simulated body there
    bool relative = false;  // a collider below it moved relative to it
    bool writeBack = false;
    bool awake = false;  // kinematic, in the awake list
    bool movedThisStep = false;
    bool isNew = true;  // colliders below it are still to be handed to it
};

struct JointRec {
    CharacterJoint* j = nullptr;
    GameObject* go = nullptr;
    size_t index = 0;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    std::unique_ptr<btConeTwistConstraint> c;
    bool inWorld = false;
    float swing = 0.0f, twist = 0.0f;
    Rigidbody* own = nullptr;        // the body on the joint's object, as last resolved
    Rigidbody* connected = nullptr;  // the connected body, as last resolved
    bool evalQueued = false;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Bullet
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::unique_ptr<JointRec>> joints;
    std::vector<BodyRec*> dynamicBodies;  // in transform order, parents first
    std::vector<BodyRec*> awakeKinematic;
    TransformTree tree;
    // What sits on each watched transform.
    std::vector<BodyRec*> nodeBodies;
    std::vector<ColliderRec*> nodeColliders;
    // Membership work for the next sync.
    std::vector<ColliderRec*> toResolve;
    std::vector<BodyRec*> newBodies;
    std::vector<JointRec*> toEvaluate;
    std::vector<ColliderRec*> dirtyColliders;
    std::vector<ColliderRec*> paramsHot;
    std::vector<BodyRec*> dirtyBodies;
    std::vector<std::unique_ptr<btCollisionShape>> graveyard;  // shapes Bullet may still point at
    bool treeDirty = false;
    uint64_t nextSerial = 1;
    glm::vec3 gravity{0.0f};
    size_t proxiesAdded = 0;
    std::vector<std::pair<const btDbvtNode*, float>> rayStack;

    // --- sync
    void Sync(bool full, bool params);
    void SyncForQuery();
    void RebuildTree();
    bool Check(bool full);
    void Reanchor(int node);
    bool PendingWork() const;
    void ResolvePending();
    BodyRec* OwnerOf(const ColliderRec* r) const;
    void QueueResolve(ColliderRec* r);
    void QueueJoint(JointRec* j);
    void QueueJointsOf(const BodyRec* b);
    void EvaluatePendingJoints();
    void GrowNodeLists();
    void Link(ColliderRec* r);
    void Link(BodyRec* b);
    void Unlink(ColliderRec* r);
    void Unlink(BodyRec* b);
    void CheckParams();
    void CheckHotParams();
    void MakeParamsHot(ColliderRec* r);
    void PruneHotParams();
    bool ReadParams(ColliderRec* r);
    void ReadBodyParams(BodyRec* b, bool force);
    void ProcessChanges(bool fromWriteBack);
    void Flush();
    void QueueCollider(ColliderRec* r);
    void QueueBody(BodyRec* b);

    // --- shapes and objects
    WorldShape ComputeShape(const ColliderRec* r) const;
    bool EnsureShape(ColliderRec* r, const WorldShape& ws);
    void Detach(ColliderRec* r);
    void Attach(ColliderRec* r, ColliderRec::Mode mode, BodyRec* owner);
    void RefreshOwn(ColliderRec* r);
    void RefreshBody(BodyRec* b);
    void RebuildBodyShape(BodyRec* b);
    void UpdateBodyShapes(BodyRec* b);
    btTransform NodeFrame(const BodyRec* b) const;
    btTransform ExactFrame(const BodyRec* b) const;
    btVector3 Inertia(BodyRec* b) const;
    void ApplyMass(BodyRec* b);
    void ApplyGravity(BodyRec* b);
    void AddBodyToWorld(BodyRec* b);
    void RemoveBodyFromWorld(BodyRec* b);
    void WakeKinematic(BodyRec* b);
    void SortDynamic();

    // --- joints
    bool EvaluateJoint(JointRec* j);
    void DestroyConstraint(JointRec* j);
    void SuspendJoints(BodyRec* b);
    void ResumeJoints(BodyRec* b);

    // --- step
    void Step(float dt);
    void WriteBack();
    void SleepIdleKinematic();

    BodyRec* Rec(const Rigidbody* rb) const { return static_cast<BodyRec*>(rb->userHandle); }
};

// ============================================================================ set-up

PhysicsWorld::Impl::Impl() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    // Pairs for moved shapes are found once in the step, not on every move.
    broadphase->m_deferedcollide = true;
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    // Static shapes get their bounds updated when we move them, not every step.
    world->setForceUpdateAllAabbs(false);
    gravity = Physics::gravity;
    world->setGravity(B(gravity));
}

PhysicsWorld::Impl::~Impl() {
    // The engine destroys every object before its modules, so the components have left already; only
    // Bullet's side is taken apart here.
    for (auto& j : joints) DestroyConstraint(j.get());
    for (auto& b : bodies)
        if (b->inWorld) world->removeRigidBody(b->body.get());
    for (auto& r : colliders)
        if (r->obj) world->removeCollisionObject(r->obj.get());
    joints.clear();
    bodies.clear();
    colliders.clear();
    graveyard.clear();
    world.reset();
}

// ============================================================================ shapes

WorldShape PhysicsWorld::Impl::ComputeShape(const ColliderRec* r) const {
    const TransformTree::Pose& n = tree.pose(r->node);
    WorldShape ws;
    ws.kind = r->kind;
    ws.pos = tree.TransformPoint(r->node, r->center);
    ws.rot = glm::mat3_cast(SafeNormalize(n.rot));
    glm::vec3 s = glm::abs(n.scale);
    if (!Finite(s)) s = glm::vec3(0.0f);
    switch (r->kind) {
        case ShapeKind::Box:
            ws.half = 0.5f * glm::abs(r->size) * s;
            break;
        case ShapeKind::Sphere:
            ws.half = glm::vec3(std::fabs(r->radius) * std::max({s.x, s.y, s.z}), 0.0f, 0.0f);
            break;
        case ShapeKind::Capsule: {
            const int axis = std::clamp(r->direction, 0, 2);
            const float rad = std::fabs(r->radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float halfTotal = std::max(std::fabs(r->height) * s[axis] * 0.5f, rad);
            ws.axis = static_cast<uint8_t>(axis);
            ws.half = glm::vec3(rad, halfTotal - rad, 0.0f);
            break;
        }
    }
    if (!Finite(ws.half)) ws.half = glm::vec3(0.0f);
    if (!Finite(ws.pos)) ws.pos = glm::vec3(0.0f);
    return ws;
}

// Makes the Bullet shape match; true when a new one was made.
bool PhysicsWorld::Impl::EnsureShape(ColliderRec* r, const WorldShape& ws) {
    r->world.half = ws.half;
    r->world.axis = ws.axis;
    r->world.kind = ws.kind;
    if (r->shape && r->shapeHalf == ws.half && r->shapeAxis == ws.axis) return false;
    std::unique_ptr<btCollisionShape> shape;
    switch (ws.kind) {
        case ShapeKind::Box: {
            const glm::vec3 h = glm::max(ws.half, glm::vec3(kMinBulletSize));
            auto box = std::make_unique<btBoxShape>(B(h));
            box->setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
            shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere:
            shape = std::make_unique<btSphereShape>(std::max(ws.half.x, kMinBulletSize));
            break;
        case ShapeKind::Capsule: {
            const float rad = std::max(ws.half.x, kMinBulletSize);
            const float len = 2.0f * ws.half.y;
            if (ws.axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(rad, len);
            else if (ws.axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(rad, len);
            else
                shape = std::make_unique<btCapsuleShape>(rad, len);
            break;
        }
    }
    if (r->shape) graveyard.push_back(std::move(r->shape));
    r->shape = std::move(shape);
    r->shapeHalf = ws.half;
    r->shapeAxis = ws.axis;
    if (r->obj) r->obj->setCollisionShape(r->shape.get());
    return true;
}

btTransform PhysicsWorld::Impl::NodeFrame(const BodyRec* b) const {
    const TransformTree::Pose& n = tree.pose(b->node);
    return btTransform(B(SafeNormalize(n.rot)), B(n.pos));
}

btTransform PhysicsWorld::Impl::ExactFrame(const BodyRec* b) const {
    return btTransform(B(SafeNormalize(b->t->rotation())), B(b->t->position()));
}

void PhysicsWorld::Impl::Detach(ColliderRec* r) {
    switch (r->mode) {
        case ColliderRec::Mode::Static:
        case ColliderRec::Mode::Trigger:
            world->removeCollisionObject(r->obj.get());
            r->obj.reset();
            if (r->body) std::erase(r->body->triggers, r);
            break;
        case ColliderRec::Mode::InBody:
            if (r->body) {
                std::erase(r->body->solid, r);
                r->body->shapeDirty = true;
                QueueBody(r->body);
            }
            break;
        case ColliderRec::Mode::None:
            break;
    }
    r->mode = ColliderRec::Mode::None;
    r->body = nullptr;
    r->childIndex = -1;
}

void PhysicsWorld::Impl::Attach(ColliderRec* r, ColliderRec::Mode mode, BodyRec* owner) {
    r->mode = mode;
    r->body = owner;
    const WorldShape ws = ComputeShape(r);
    EnsureShape(r, ws);
    if (mode == ColliderRec::Mode::InBody) {
        owner->solid.push_back(r);
        owner->shapeDirty = true;
        QueueBody(owner);
        return;
    }
    if (mode == ColliderRec::Mode::Trigger && owner) owner->triggers.push_back(r);
    r->obj = std::make_unique<btCollisionObject>();
    r->obj->setCollisionShape(r->shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (mode == ColliderRec::Mode::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r->obj->setCollisionFlags(flags);
    r->obj->setUserPointer(r);
    r->obj->setUserIndex(kColliderTag);
    r->obj->setWorldTransform(btTransform(B(glm::quat_cast(ws.rot)), B(ws.pos)));
    r->world.pos = ws.pos;
    r->world.rot = ws.rot;
    if (mode == ColliderRec::Mode::Trigger)
        world->addCollisionObject(r->obj.get(), kQueryGroup, 0);
    else
        world->addCollisionObject(r->obj.get(), kStaticGroup, kStaticMask);
    r->obj->forceActivationState(ISLAND_SLEEPING);
    ++proxiesAdded;
}

void PhysicsWorld::Impl::RefreshOwn(ColliderRec* r) {
    if (!r->obj) return;
    const WorldShape ws = ComputeShape(r);
    EnsureShape(r, ws);
    r->world.pos = ws.pos;
    r->world.rot = ws.rot;
    r->obj->setWorldTransform(btTransform(B(glm::quat_cast(ws.rot)), B(ws.pos)));
    world->updateSingleAabb(r->obj.get());
}

btVector3 PhysicsWorld::Impl::Inertia(BodyRec* b) const {
    btVector3 inertia(0, 0, 0);
    if (!b->kinematic && !b->solid.empty())
        b->body->getCollisionShape()->calculateLocalInertia(b->mass, inertia);
    return inertia;
}

void PhysicsWorld::Impl::ApplyMass(BodyRec* b) {
    if (b->kinematic) {
        b->body->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        b->body->setMassProps(b->mass, Inertia(b));
    }
    b->body->updateInertiaTensor();
}

void PhysicsWorld::Impl::ApplyGravity(BodyRec* b) {
    btRigidBody* body = b->body.get();
    if (b->useGravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(B(gravity));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyRec* b) {
    if (b->inWorld) return;
    int group, mask;
    if (b->solid.empty()) {
        group = kQueryGroup;
        mask = 0;
    } else if (b->kinematic) {
        group = kKinematicGroup;
        mask = kStaticMask;
    } else {
        group = kDynamicGroup;
        mask = kDynamicMask;
    }
    world->addRigidBody(b->body.get(), group, mask);
    ApplyGravity(b);  // adding resets it
    b->inWorld = true;
    ++proxiesAdded;
    ResumeJoints(b);
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRec* b) {
    if (!b->inWorld) return;
    SuspendJoints(b);
    world->removeRigidBody(b->body.get());
    b->inWorld = false;
}

void PhysicsWorld::Impl::WakeKinematic(BodyRec* b) {
    b->body->activate(true);
    b->movedThisStep = true;
    if (!b->awake) {
        b->awake = true;
        awakeKinematic.push_back(b);
    }
}

void PhysicsWorld::Impl::UpdateBodyShapes(BodyRec* b) {
    const btTransform& pose = b->body->getWorldTransform();
    for (ColliderRec* r : b->solid) {
        const btTransform w = pose * r->bodyLocal;
        r->world.pos = G(w.getOrigin());
        r->world.rot = glm::mat3_cast(G(w.getRotation()));
    }
}

void PhysicsWorld::Impl::RebuildBodyShape(BodyRec* b) {
    btRigidBody* body = b->body.get();
    const btTransform oldPose = body->getWorldTransform();
    // The transform side of the body stays where it is: the scene's for kinematic bodies and for bodies
    // that were never placed, the simulated one otherwise.
    const btTransform frame = (b->kinematic || !b->placed) ? NodeFrame(b) : oldPose * b->offset.inverse();
    RemoveBodyFromWorld(b);

    const btTransform nodeInv = NodeFrame(b).inverse();
    for (ColliderRec* r : b->solid) {
        const WorldShape ws = ComputeShape(r);
        EnsureShape(r, ws);
        r->offset = nodeInv * btTransform(B(glm::quat_cast(ws.rot)), B(ws.pos));
    }
    btCollisionShape* shape = nullptr;
    btTransform newOffset = btTransform::getIdentity();
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b->compound);
    if (b->solid.empty()) {
        shape = b->empty.get();
    } else if (b->solid.size() == 1) {
        ColliderRec* r = b->solid.front();
        shape = r->shape.get();
        newOffset = r->offset;
        r->bodyLocal = btTransform::getIdentity();
        r->childIndex = -1;
    } else {
        b->compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b->solid.size()));
        for (size_t i = 0; i < b->solid.size(); ++i) {
            ColliderRec* r = b->solid[i];
            b->compound->addChildShape(r->offset, r->shape.get());
            r->childIndex = static_cast<int>(i);
            r->bodyLocal = r->offset;
        }
        shape = b->compound.get();
    }
    body->setCollisionShape(shape);
    if (oldCompound) graveyard.push_back(std::move(oldCompound));
    ApplyMass(b);
    const btTransform newPose = frame * newOffset;
    body->setCenterOfMassTransform(newPose);
    // A kinematic body keeps the motion it had since the last step.
    if (b->kinematic && b->placed)
        body->setInterpolationWorldTransform(oldPose * b->offset.inverse() * newOffset);
    // Joint frames are relative to the Bullet body; keep them where they were in the world.
    if (!NearlySame(oldPose, newPose)) {
        const btTransform change = newPose.inverse() * oldPose;
        for (JointRec* j : b->joints) {
            if (!j->c) continue;
            btTransform fa = j->c->getAFrame(), fb = j->c->getBFrame();
            if (j->a == b) fa = change * fa;
            if (j->b == b) fb = change * fb;
            j->c->setFrames(fa, fb);
        }
    }
    b->offset = newOffset;
    b->placed = true;
    b->shapeDirty = false;
    AddBodyToWorld(b);
    if (b->kinematic) WakeKinematic(b);
    UpdateBodyShapes(b);
}

void PhysicsWorld::Impl::RefreshBody(BodyRec* b) {
    const bool teleport = b->teleport, relative = b->relative;
    b->teleport = b->relative = false;
    if (b->shapeDirty || !b->placed) {
        RebuildBodyShape(b);
        return;
    }
    btRigidBody* body = b->body.get();
    const bool fromScene = b->kinematic || teleport;
    if (fromScene || relative) {
        // Offsets of the colliders against the body's transform, and their sizes.
        const btTransform nodeInv = NodeFrame(b).inverse();
        bool rebuild = false;
        for (ColliderRec* r : b->solid) {
            const WorldShape ws = ComputeShape(r);
            if (EnsureShape(r, ws)) rebuild = true;
            r->offset = nodeInv * btTransform(B(glm::quat_cast(ws.rot)), B(ws.pos));
        }
        if (rebuild) {
            if (teleport && !b->kinematic) {
                // Place the body first so the rebuild keeps the new pose.
                body->setCenterOfMassTransform(NodeFrame(b) * b->offset);
            }
            RebuildBodyShape(b);
            return;
        }
    }
    btTransform newOffset = b->offset;
    if (b->solid.size() == 1) {
        newOffset = b->solid.front()->offset;
    } else if (b->compound && (fromScene || relative)) {
        for (ColliderRec* r : b->solid) {
            if (NearlySame(r->bodyLocal, r->offset)) continue;
            b->compound->updateChildTransform(r->childIndex, r->offset, false);
            r->bodyLocal = r->offset;
        }
        b->compound->recalculateLocalAabb();
    }
    if (b->kinematic) {
        body->setWorldTransform(NodeFrame(b) * newOffset);
        WakeKinematic(b);
    } else if (teleport) {
        body->setCenterOfMassTransform(NodeFrame(b) * newOffset);
        body->activate(true);
    } else if (!NearlySame(newOffset, b->offset)) {
        body->setCenterOfMassTransform(body->getWorldTransform() * b->offset.inverse() * newOffset);
        body->activate(true);
    }
    b->offset = newOffset;
    if (b->inWorld) world->updateSingleAabb(body);
    UpdateBodyShapes(b);
}

// ============================================================================ sync

void PhysicsWorld::Impl::QueueCollider(ColliderRec* r) {
    if (r->queued) return;
    r->queued = true;
    dirtyColliders.push_back(r);
}

void PhysicsWorld::Impl::QueueBody(BodyRec* b) {
    if (b->queued) return;
    b->queued = true;
    dirtyBodies.push_back(b);
}

void PhysicsWorld::Impl::GrowNodeLists() {
    if (nodeBodies.size() < tree.size()) {
        nodeBodies.resize(tree.size(), nullptr);
        nodeColliders.resize(tree.size(), nullptr);
    }
}

void PhysicsWorld::Impl::Link(ColliderRec* r) {
    ColliderRec*& head = nodeColliders[static_cast<size_t>(r->node)];
    r->nextAtNode = head;
    head = r;
}

void PhysicsWorld::Impl::Link(BodyRec* b) {
    BodyRec*& head = nodeBodies[static_cast<size_t>(b->node)];
    b->nextAtNode = head;
    head = b;
}

void PhysicsWorld::Impl::Unlink(ColliderRec* r) {
    ColliderRec** link = &nodeColliders[static_cast<size_t>(r->node)];
    while (*link && *link != r) link = &(*link)->nextAtNode;
    if (*link) *link = r->nextAtNode;
    r->nextAtNode = nullptr;
}

void PhysicsWorld::Impl::Unlink(BodyRec* b) {
    BodyRec** link = &nodeBodies[static_cast<size_t>(b->node)];
    while (*link && *link != b) link = &(*link)->nextAtNode;
    if (*link) *link = b->nextAtNode;
    b->nextAtNode = nullptr;
}

// Renumbers the watched transforms after a change of parent (or when released ones leave too many
// gaps); who belongs to which body may have changed with it.
void PhysicsWorld::Impl::RebuildTree() {
    tree.Rebuild();
    nodeBodies.assign(tree.size(), nullptr);
    nodeColliders.assign(tree.size(), nullptr);
    for (auto& b : bodies) {
        b->node = tree.Find(b->t);
        Link(b.get());
    }
    for (auto& r : colliders) {
        r->node = tree.Find(r->t);
        Link(r.get());
        QueueResolve(r.get());
    }
    SortDynamic();
    treeDirty = false;
}

// Takes the transforms below a node that changed parent (or lost a watched ancestor) off the tree and
// watches them again where they are now; their colliders look for their body again.
void PhysicsWorld::Impl::Reanchor(int node) {
    std::vector<int> nodes;
    tree.Subtree(node, nodes);
    std::vector<BodyRec*> movedBodies;
    std::vector<ColliderRec*> movedColliders;
    for (int n : nodes) {
        for (BodyRec* b = nodeBodies[static_cast<size_t>(n)]; b; b = b->nextAtNode) movedBodies.push_back(b);
        for (ColliderRec* r = nodeColliders[static_cast<size_t>(n)]; r; r = r->nextAtNode)
            movedColliders.push_back(r);
    }
    for (BodyRec* b : movedBodies) Unlink(b);
    for (ColliderRec* r : movedColliders) Unlink(r);
    for (BodyRec* b : movedBodies) tree.Release(b->node);
    for (ColliderRec* r : movedColliders) tree.Release(r->node);
    for (BodyRec* b : movedBodies) {
        b->node = tree.Acquire(b->t);
        GrowNodeLists();
        Link(b);
        QueueBody(b);
    }
    for (ColliderRec* r : movedColliders) {
        r->node = tree.Acquire(r->t);
        GrowNodeLists();
        Link(r);
        QueueResolve(r);
    }
    SortDynamic();
}

// Compares transforms; a change of parent is handled where it happened, and only when that keeps
// failing, or the tree has too many gaps, is everything renumbered.
bool PhysicsWorld::Impl::Check(bool full) {
    if (treeDirty || tree.WantsRebuild()) {
        RebuildTree();
        full = true;
    }
    for (int attempt = 0; attempt < 32; ++attempt) {
        if (full ? tree.CheckAll() : tree.CheckWritten()) return full;
        Reanchor(tree.Failed());
        full = true;
    }
    RebuildTree();
    tree.CheckAll();
    return true;
}

void PhysicsWorld::Impl::SortDynamic() {
    std::sort(dynamicBodies.begin(), dynamicBodies.end(), [](const BodyRec* x, const BodyRec* y) {
        return x->node != y->node ? x->node < y->node : x->serial < y->serial;
    });
}

void PhysicsWorld::Impl::QueueResolve(ColliderRec* r) {
    if (r->resolveQueued) return;
    r->resolveQueued = true;
    toResolve.push_back(r);
}

void PhysicsWorld::Impl::QueueJoint(JointRec* j) {
    if (j->evalQueued) return;
    j->evalQueued = true;
    toEvaluate.push_back(j);
}

void PhysicsWorld::Impl::QueueJointsOf(const BodyRec* b) {
    // Joints not evaluated since they were added are queued already.
    for (auto& j : joints)
        if (j->go == b->go || j->connected == b->rb || j->own == b->rb) QueueJoint(j.get());
}

bool PhysicsWorld::Impl::PendingWork() const {
    return treeDirty || !toResolve.empty() || !newBodies.empty() || !toEvaluate.empty() ||
           !dirtyColliders.empty() || !dirtyBodies.empty();
}

// The nearest body on the collider's object or above it; the first registered where an object has two.
BodyRec* PhysicsWorld::Impl::OwnerOf(const ColliderRec* r) const {
    for (int n = r->node; n >= 0; n = tree.parent(n)) {
        BodyRec* best = nullptr;
        for (BodyRec* b = nodeBodies[static_cast<size_t>(n)]; b; b = b->nextAtNode)
            if (!best || b->serial < best->serial) best = b;
        if (best) return best;
    }
    return nullptr;
}

void PhysicsWorld::Impl::ResolvePending() {
    // A new body takes over the colliders below it.
    for (size_t i = 0; i < newBodies.size(); ++i) {
        BodyRec* b = newBodies[i];
        b->isNew = false;
        std::vector<int> stack{b->node};
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            for (ColliderRec* r = nodeColliders[static_cast<size_t>(n)]; r; r = r->nextAtNode)
                QueueResolve(r);
            for (int c = tree.firstChild(n); c != -1; c = tree.nextSibling(c)) stack.push_back(c);
        }
    }
    newBodies.clear();
    for (size_t i = 0; i < toResolve.size(); ++i) {
        ColliderRec* r = toResolve[i];
        r->resolveQueued = false;
        BodyRec* owner = OwnerOf(r);
        const ColliderRec::Mode want = r->trigger ? ColliderRec::Mode::Trigger
                                       : owner    ? ColliderRec::Mode::InBody
                                                  : ColliderRec::Mode::Static;
        if (want == r->mode && owner == r->body) continue;
        Detach(r);
        Attach(r, want, owner);
    }
    toResolve.clear();
    // After a scene's worth of new objects the broadphase trees are worth rebalancing.
    const int total = world->getNumCollisionObjects();
    if (proxiesAdded > 256 && proxiesAdded * 4 > static_cast<size_t>(total)) {
        broadphase->optimize();
        proxiesAdded = 0;
    }
}

void PhysicsWorld::Impl::EvaluatePendingJoints() {
    std::vector<JointRec*> pending;
    pending.swap(toEvaluate);
    for (JointRec* j : pending) {
        j->evalQueued = false;
        if (!EvaluateJoint(j)) QueueJoint(j);  // its bodies are not ready yet
    }
}

bool PhysicsWorld::Impl::ReadParams(ColliderRec* r) {
    Collider* c = r->c;
    bool changed = c->Dirty();
    c->ClearDirty();
    auto take = [&changed](auto& mine, const auto& theirs) {
        if (!(mine == theirs)) {
            mine = theirs;
            changed = true;
        }
    };
    take(r->center, c->center);
    switch (r->kind) {
        case ShapeKind::Box:
            take(r->size, static_cast<BoxCollider*>(c)->size);
            break;
        case ShapeKind::Sphere:
            take(r->radius, static_cast<SphereCollider*>(c)->radius);
            break;
        case ShapeKind::Capsule: {
            auto* cap = static_cast<CapsuleCollider*>(c);
            take(r->radius, cap->radius);
            take(r->height, cap->height);
            take(r->direction, cap->direction);
            break;
        }
    }
    if (r->trigger != c->isTrigger) {
        r->trigger = c->isTrigger;
        QueueResolve(r);
        changed = true;
    }
    if (changed && r->mode != ColliderRec::Mode::None) {
        if (r->mode == ColliderRec::Mode::InBody) {
            r->body->relative = true;
            QueueBody(r->body);
        } else {
            QueueCollider(r);
        }
    }
    return changed;
}

void PhysicsWorld::Impl::ReadBodyParams(BodyRec* b, bool force) {
    const Rigidbody* rb = b->rb;
    const float mass = std::isfinite(rb->mass) ? std::max(rb->mass, 1e-4f) : 1.0f;
    if (force || mass != b->mass) {
        b->mass = mass;
        ApplyMass(b);
    }
    if (force || rb->drag != b->drag || rb->angularDrag != b->angularDrag) {
        b->drag = rb->drag;
        b->angularDrag = rb->angularDrag;
        b->body->setDamping(Damping(b->drag), Damping(b->angularDrag));
    }
    if (force || rb->useGravity != b->useGravity) {
        b->useGravity = rb->useGravity;
        ApplyGravity(b);
    }
}

void PhysicsWorld::Impl::MakeParamsHot(ColliderRec* r) {
    r->paramsQuiet = 0;
    if (r->paramsHot) return;
    r->paramsHot = true;
    paramsHot.push_back(r);
}

// Colliders are usually sized right after they are added, so new and recently changed ones have their
// fields read before every query; the rest at fixed steps.
void PhysicsWorld::Impl::CheckHotParams() {
    for (ColliderRec* r : paramsHot)
        if (ReadParams(r)) r->paramsQuiet = 0;
}

void PhysicsWorld::Impl::PruneHotParams() {
    std::erase_if(paramsHot, [](ColliderRec* r) {
        if (r->paramsQuiet < kQuietParamChecks) return false;
        r->paramsHot = false;
        return true;
    });
}

void PhysicsWorld::Impl::CheckParams() {
    for (auto& r : colliders) {
        if (ReadParams(r.get()))
            MakeParamsHot(r.get());
        else if (r->paramsHot)
            ++r->paramsQuiet;
    }
    PruneHotParams();
    for (auto& b : bodies) ReadBodyParams(b.get(), false);
    for (auto& j : joints) {
        if (j->j->connectedBody.get() != j->connected) QueueJoint(j.get());
        if (j->c && (j->swing != j->j->swingLimit || j->twist != j->j->twistLimit)) {
            j->swing = j->j->swingLimit;
            j->twist = j->j->twistLimit;
            j->c->setLimit(glm::radians(std::clamp(j->swing, 0.0f, 179.0f)),
                           glm::radians(std::clamp(j->swing, 0.0f, 179.0f)),
                           glm::radians(std::clamp(j->twist, 0.0f, 179.0f)));
        }
    }
    if (Physics::gravity != gravity && Finite(Physics::gravity)) {
        gravity = Physics::gravity;
        world->setGravity(B(gravity));
        for (auto& b : bodies) ApplyGravity(b.get());
    }
}

void PhysicsWorld::Impl::ProcessChanges(bool fromWriteBack) {
    for (const TransformTree::Change& ch : tree.Changes()) {
        const size_t n = static_cast<size_t>(ch.node);
        for (BodyRec* b = nodeBodies[n]; b; b = b->nextAtNode) {
            if (ch.local && !fromWriteBack) b->teleport = true;
            if (!b->kinematic && !ch.local && !fromWriteBack) b->writeBack = true;  // keep its world pose
            QueueBody(b);
        }
        for (ColliderRec* r = nodeColliders[n]; r; r = r->nextAtNode) {
            if (r->mode == ColliderRec::Mode::InBody) {
                if (!fromWriteBack && r->node != r->body->node) r->body->relative = true;
                QueueBody(r->body);
            } else if (r->mode != ColliderRec::Mode::None) {
                QueueCollider(r);
            }
        }
    }
    tree.ClearChanges();
}

void PhysicsWorld::Impl::Flush() {
    for (size_t i = 0; i < dirtyColliders.size(); ++i) {
        ColliderRec* r = dirtyColliders[i];
        r->queued = false;
        RefreshOwn(r);
    }
    dirtyColliders.clear();
    for (size_t i = 0; i < dirtyBodies.size(); ++i) {
        BodyRec* b = dirtyBodies[i];
        b->queued = false;
        RefreshBody(b);
    }
    dirtyBodies.clear();
    graveyard.clear();
}

void PhysicsWorld::Impl::Sync(bool full, bool params) {
    full = Check(full);
    GrowNodeLists();
    if (params)
        CheckParams();
    else
        CheckHotParams();
    ResolvePending();
    ProcessChanges(false);
    Flush();
    if (!toEvaluate.empty()) EvaluatePendingJoints();
}

void PhysicsWorld::Impl::SyncForQuery() {
    // Component fields (sizes, masses) are read at fixed steps, on MarkDirty and while a collider is
    // new; between them only written transforms are taken over.
    if (Physics::autoSyncTransforms) {
        Sync(true, true);
        return;
    }
    CheckHotParams();
    if (PendingWork() || tree.AnyWritten()) Sync(false, false);
}

// ============================================================================ joints

void PhysicsWorld::Impl::DestroyConstraint(JointRec* j) {
    if (!j->c) return;
    if (j->inWorld) world->removeConstraint(j->c.get());
    j->inWorld = false;
    j->c.reset();
    for (BodyRec* b : {j->a, j->b})
        if (b) std::erase(b->joints, j);
    j->a = j->b = nullptr;
}

void PhysicsWorld::Impl::SuspendJoints(BodyRec* b) {
    for (JointRec* j : b->joints) {
        if (j->c && j->inWorld) {
            world->removeConstraint(j->c.get());
            j->inWorld = false;
        }
    }
}

void PhysicsWorld::Impl::ResumeJoints(BodyRec* b) {
    for (JointRec* j : b->joints) {
        if (!j->c || j->inWorld) continue;
        if (!j->a->inWorld || (j->b && !j->b->inWorld)) continue;
        world->addConstraint(j->c.get(), true);
        j->inWorld = true;
    }
}

// False when its bodies are not built yet.
bool PhysicsWorld::Impl::EvaluateJoint(JointRec* jr) {
    CharacterJoint* j = jr->j;
    Rigidbody* own = j->GetComponent<Rigidbody>();
    BodyRec* a = own ? Rec(own) : nullptr;
    // An unset or destroyed connected body ties the part to the world; a connected body that is not in
    // the world (inactive) leaves the joint idle.
    Rigidbody* connected = j->connectedBody.get();
    jr->own = own;
    jr->connected = connected;
    BodyRec* b = connected ? Rec(connected) : nullptr;
    const bool valid = a && (!connected || b) && a != b;
    const bool wanted = valid && (!a->kinematic || (b && !b->kinematic));
    if (!wanted || jr->a != a || jr->b != b) DestroyConstraint(jr);
    if (!wanted || jr->c) return true;
    if (a->shapeDirty || (b && b->shapeDirty)) return false;

    // Frames from the scene as it is now, so the ragdoll starts from the pose the figure had.
    auto pose = [this](BodyRec* r) {
        return r->kinematic ? ExactFrame(r) * r->offset : r->body->getWorldTransform();
    };
    const btTransform poseA = pose(a);
    const glm::vec3 anchor = j->transform().TransformPoint(j->anchor);
    // Twist runs along the bone: from the joint towards the part's centre.
    glm::vec3 axis = G(poseA.getOrigin()) - anchor;
    if (glm::dot(axis, axis) < 1e-8f) axis = G(poseA.getBasis().getColumn(0));
    axis = glm::normalize(axis);
    const btQuaternion q = shortestArcQuat(btVector3(1, 0, 0), B(axis));
    const btTransform frameWorld(q, B(anchor));
    const btTransform frameA = poseA.inverse() * frameWorld;
    if (b) {
        const btTransform frameB = pose(b).inverse() * frameWorld;
        jr->c = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, frameA, frameB);
    } else {
        jr->c = std::make_unique<btConeTwistConstraint>(*a->body, frameA);
    }
    jr->swing = j->swingLimit;
    jr->twist = j->twistLimit;
    const float swing = glm::radians(std::clamp(jr->swing, 0.0f, 179.0f));
    jr->c->setLimit(swing, swing, glm::radians(std::clamp(jr->twist, 0.0f, 179.0f)));
    jr->a = a;
    jr->b = b;
    a->joints.push_back(jr);
    if (b) b->joints.push_back(jr);
    if (a->inWorld && (!b || b->inWorld)) {
        world->addConstraint(jr->c.get(), true);
        jr->inWorld = true;
    }
    return true;
}

// ============================================================================ step

void PhysicsWorld::Impl::Step(float dt) {
    Sync(false, true);
    if (dt > 0.0f && std::isfinite(dt)) {
        world->stepSimulation(dt, 0, dt);
        WriteBack();
        SleepIdleKinematic();
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (BodyRec* b : dynamicBodies) {
        if (!b->inWorld || (!b->body->isActive() && !b->writeBack)) continue;
        b->writeBack = false;
        const btTransform frame = b->body->getWorldTransform() * b->offset.inverse();
        b->t->SetPosition(G(frame.getOrigin()));
        b->t->SetRotation(G(frame.getRotation()));
        tree.Refresh(b->node);
        UpdateBodyShapes(b);
    }
    ProcessChanges(true);
    Flush();
}

void PhysicsWorld::Impl::SleepIdleKinematic() {
    // A kinematic body that did not move for a whole step has zero velocity now and can rest, so Bullet
    // stops updating it every step.
    std::erase_if(awakeKinematic, [](BodyRec* b) {
        if (!b->kinematic) {
            b->awake = false;
            return true;
        }
        if (b->movedThisStep) {
            b->movedThisStep = false;
            return false;
        }
        b->body->forceActivationState(ISLAND_SLEEPING);
        b->awake = false;
        return true;
    });
}

// ============================================================================ module

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() {
    Engine& e = Engine::Get();
    return e.RequireModule<PhysicsWorld>("PhysicsWorld");
}

PhysicsWorld* PhysicsWorld::Find() {
    Engine* e = Engine::TryGet();
    return e ? e->GetModule<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnFixedStep(float dt) {
    impl_->Step(dt);
}

void PhysicsWorld::OnComponentDestroyed(Component* c) {
    if (auto* col = dynamic_cast<Collider*>(c)) {
        if (col->userHandle) Remove(col);
    } else if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
        if (rb->userHandle) Remove(rb);
    } else if (auto* j = dynamic_cast<CharacterJoint*>(c)) {
        if (j->userHandle) Remove(j);
    }
}

void PhysicsWorld::SyncTransforms() {
    impl_->Sync(true, true);
}

PhysicsWorld::Stats PhysicsWorld::GetStats() {
    Impl& m = *impl_;
    m.Sync(false, false);
    Stats s;
    s.colliders = m.colliders.size();
    s.bodies = m.bodies.size();
    s.dynamicBodies = m.dynamicBodies.size();
    s.joints = m.joints.size();
    for (auto& j : m.joints) s.activeJoints += j->inWorld ? 1 : 0;
    s.watchedTransforms = m.tree.live();
    s.bulletObjects = static_cast<size_t>(m.world->getNumCollisionObjects());
    return s;
}

// ============================================================================ membership

void PhysicsWorld::Add(Collider* c) {
    if (c->userHandle) return;
    Impl& m = *impl_;
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec* r = rec.get();
    r->c = c;
    r->go = c->gameObject();
    r->t = &c->transform();
    r->serial = m.nextSerial++;
    if (dynamic_cast<SphereCollider*>(c))
        r->kind = ShapeKind::Sphere;
    else if (dynamic_cast<CapsuleCollider*>(c))
        r->kind = ShapeKind::Capsule;
    else
        r->kind = ShapeKind::Box;
    m.ReadParams(r);
    r->index = m.colliders.size();
    m.colliders.push_back(std::move(rec));
    c->userHandle = r;
    r->node = m.tree.Acquire(r->t);
    m.GrowNodeLists();
    m.Link(r);
    m.QueueResolve(r);
    m.MakeParamsHot(r);
}

void PhysicsWorld::Remove(Collider* c) {
    auto* r = static_cast<ColliderRec*>(c->userHandle);
    if (!r) return;
    Impl& m = *impl_;
    m.Detach(r);
    if (r->shape) m.graveyard.push_back(std::move(r->shape));  // a body may still hold it until rebuilt
    if (r->queued) std::erase(m.dirtyColliders, r);
    if (r->paramsHot) std::erase(m.paramsHot, r);
    if (r->resolveQueued) std::erase(m.toResolve, r);
    m.Unlink(r);
    m.tree.Release(r->node);
    if (m.tree.WantsRebuild()) m.treeDirty = true;
    c->userHandle = nullptr;
    const size_t i = r->index;
    std::swap(m.colliders[i], m.colliders.back());
    m.colliders[i]->index = i;
    m.colliders.pop_back();
}

void PhysicsWorld::ShapeChanged(Collider* c) {
    if (auto* r = static_cast<ColliderRec*>(c->userHandle)) impl_->ReadParams(r);
}

void PhysicsWorld::Add(Rigidbody* rb) {
    if (rb->userHandle) return;
    Impl& m = *impl_;
    auto rec = std::make_unique<BodyRec>();
    BodyRec* b = rec.get();
    b->rb = rb;
    b->go = rb->gameObject();
    b->t = &rb->transform();
    b->serial = m.nextSerial++;
    b->kinematic = rb->kinematic_;
    b->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b->empty.get(), btVector3(0, 0, 0));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b);
    b->body->setUserIndex(kBodyTag);
    b->body->setCenterOfMassTransform(m.ExactFrame(b));
    if (b->kinematic)
        b->body->setCollisionFlags(b->body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    m.ReadBodyParams(b, true);
    if (!b->kinematic) {
        b->body->setLinearVelocity(B(rb->velocity_));
        b->body->setAngularVelocity(B(rb->angularVelocity_));
        b->body->applyCentralForce(B(rb->pendingForce_));
        b->body->applyTorque(B(rb->pendingTorque_));
    }
    rb->pendingForce_ = rb->pendingTorque_ = glm::vec3(0.0f);
    b->index = m.bodies.size();
    m.bodies.push_back(std::move(rec));
    rb->userHandle = b;
    b->node = m.tree.Acquire(b->t);
    m.GrowNodeLists();
    m.Link(b);
    if (!b->kinematic) {
        m.dynamicBodies.push_back(b);
        m.SortDynamic();
    }
    m.AddBodyToWorld(b);
    m.newBodies.push_back(b);
    m.QueueBody(b);
    m.QueueJointsOf(b);
}

void PhysicsWorld::Remove(Rigidbody* rb) {
    auto* b = static_cast<BodyRec*>(rb->userHandle);
    if (!b) return;
    Impl& m = *impl_;
    if (!b->kinematic) {
        rb->velocity_ = G(b->body->getLinearVelocity());
        rb->angularVelocity_ = G(b->body->getAngularVelocity());
    }
    for (JointRec* j : std::vector<JointRec*>(b->joints)) m.DestroyConstraint(j);
    m.QueueJointsOf(b);
    m.RemoveBodyFromWorld(b);
    // Its colliders go to whichever body is above them now, or stand alone.
    for (ColliderRec* r : b->solid) {
        r->mode = ColliderRec::Mode::None;
        r->body = nullptr;
        r->childIndex = -1;
        m.QueueResolve(r);
    }
    for (ColliderRec* r : b->triggers) {
        r->body = nullptr;
        m.QueueResolve(r);
    }
    if (b->queued) std::erase(m.dirtyBodies, b);
    if (b->awake) std::erase(m.awakeKinematic, b);
    if (b->isNew) std::erase(m.newBodies, b);
    std::erase(m.dynamicBodies, b);
    m.Unlink(b);
    m.tree.Release(b->node);
    if (m.tree.WantsRebuild()) m.treeDirty = true;
    rb->userHandle = nullptr;
    b->body->setCollisionShape(b->empty.get());
    if (b->compound) m.graveyard.push_back(std::move(b->compound));
    const size_t i = b->index;
    std::swap(m.bodies[i], m.bodies.back());
    m.bodies[i]->index = i;
    m.bodies.pop_back();
}

void PhysicsWorld::Add(CharacterJoint* j) {
    if (j->userHandle) return;
    Impl& m = *impl_;
    auto rec = std::make_unique<JointRec>();
    rec->j = j;
    rec->go = j->gameObject();
    rec->index = m.joints.size();
    j->userHandle = rec.get();
    m.QueueJoint(rec.get());
    m.joints.push_back(std::move(rec));
}

void PhysicsWorld::Remove(CharacterJoint* j) {
    auto* jr = static_cast<JointRec*>(j->userHandle);
    if (!jr) return;
    Impl& m = *impl_;
    m.DestroyConstraint(jr);
    if (jr->evalQueued) std::erase(m.toEvaluate, jr);
    j->userHandle = nullptr;
    const size_t i = jr->index;
    std::swap(m.joints[i], m.joints.back());
    m.joints[i]->index = i;
    m.joints.pop_back();
}

// ============================================================================ bodies

void PhysicsWorld::SetKinematic(Rigidbody* rb, bool kinematic) {
    Impl& m = *impl_;
    BodyRec* b = m.Rec(rb);
    if (!b || b->kinematic == kinematic) return;
    if (m.PendingWork()) m.Sync(false, false);
    btRigidBody* body = b->body.get();
    m.ReadBodyParams(b, false);
    m.RemoveBodyFromWorld(b);
    // Start from where the transform is right now, not where the world last saw it.
    const btTransform pose = m.ExactFrame(b) * b->offset;
    b->kinematic = kinematic;
    int flags = body->getCollisionFlags();
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        std::erase(m.dynamicBodies, b);
    } else {
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        m.dynamicBodies.push_back(b);
        m.SortDynamic();
    }
    body->setCollisionFlags(flags);
    m.ApplyMass(b);
    body->setCenterOfMassTransform(pose);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0.0f);
    m.AddBodyToWorld(b);
    if (kinematic) m.WakeKinematic(b);
    m.world->updateSingleAabb(body);
    m.UpdateBodyShapes(b);
    for (JointRec* j : std::vector<JointRec*>(b->joints))
        if (!m.EvaluateJoint(j)) m.QueueJoint(j);
    for (auto& j : m.joints) {
        // Joints from other parts to this one may come alive now.
        if (!j->c && (j->own == rb || j->connected == rb) && !m.EvaluateJoint(j.get())) m.QueueJoint(j.get());
    }
}

glm::vec3 PhysicsWorld::Velocity(const Rigidbody* rb) const {
    const BodyRec* b = impl_->Rec(rb);
    return b ? G(b->body->getLinearVelocity()) : rb->velocity_;
}

void PhysicsWorld::SetVelocity(Rigidbody* rb, const glm::vec3& v) {
    BodyRec* b = impl_->Rec(rb);
    if (!b || b->kinematic || !Finite(v)) return;
    b->body->setLinearVelocity(B(v));
    b->body->activate(true);
}

glm::vec3 PhysicsWorld::AngularVelocity(const Rigidbody* rb) const {
    const BodyRec* b = impl_->Rec(rb);
    return b ? G(b->body->getAngularVelocity()) : rb->angularVelocity_;
}

void PhysicsWorld::SetAngularVelocity(Rigidbody* rb, const glm::vec3& w) {
    BodyRec* b = impl_->Rec(rb);
    if (!b || b->kinematic || !Finite(w)) return;
    b->body->setAngularVelocity(B(w));
    b->body->activate(true);
}

glm::vec3 PhysicsWorld::CenterOfMass(const Rigidbody* rb) const {
    const BodyRec* b = impl_->Rec(rb);
    if (!b) return rb->transform().position();
    if (b->kinematic) return G((impl_->ExactFrame(b) * b->offset).getOrigin());
    return G(b->body->getCenterOfMassPosition());
}

void PhysicsWorld::AddForce(Rigidbody* rb, const glm::vec3& f, ForceMode mode) {
    BodyRec* b = impl_->Rec(rb);
    if (!b || b->kinematic || !Finite(f)) return;
    impl_->ReadBodyParams(b, false);  // a mass set just before the push counts
    btRigidBody* body = b->body.get();
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(B(f));
            break;
        case ForceMode::Acceleration:
            body->applyCentralForce(B(f * b->mass));
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(B(f));
            break;
        case ForceMode::VelocityChange:
            body->setLinearVelocity(body->getLinearVelocity() + B(f));
            break;
    }
    body->activate(true);
}

void PhysicsWorld::AddForceAtPosition(Rigidbody* rb, const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
    BodyRec* b = impl_->Rec(rb);
    if (!b || b->kinematic || !Finite(f) || !Finite(p)) return;
    impl_->ReadBodyParams(b, false);  // a mass set just before the push counts
    btRigidBody* body = b->body.get();
    const btVector3 rel = B(p) - body->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(B(f), rel);
            break;
        case ForceMode::Acceleration:
            body->applyForce(B(f * b->mass), rel);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(B(f), rel);
            break;
        case ForceMode::VelocityChange:
            body->applyImpulse(B(f * b->mass), rel);
            break;
    }
    body->activate(true);
}

void PhysicsWorld::AddTorque(Rigidbody* rb, const glm::vec3& t, ForceMode mode) {
    BodyRec* b = impl_->Rec(rb);
    if (!b || b->kinematic || !Finite(t)) return;
    impl_->ReadBodyParams(b, false);  // a mass set just before the push counts
    btRigidBody* body = b->body.get();
    // The world inertia tensor turns an angular acceleration into a torque.
    auto inertiaTimes = [body](const btVector3& v) {
        const btVector3 inv = body->getInvInertiaDiagLocal();
        const btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                             inv.z() > 0 ? 1 / inv.z() : 0);
        const btMatrix3x3& r = body->getWorldTransform().getBasis();
        return r * (diag * (r.transpose() * v));
    };
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(B(t));
            break;
        case ForceMode::Acceleration:
            body->applyTorque(inertiaTimes(B(t)));
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(B(t));
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + B(t));
            break;
    }
    body->activate(true);
}

void PhysicsWorld::WakeUp(Rigidbody* rb) {
    if (BodyRec* b = impl_->Rec(rb)) {
        b->body->activate(true);
        if (b->kinematic) impl_->WakeKinematic(b);
    }
}

bool PhysicsWorld::IsSleeping(const Rigidbody* rb) const {
    const BodyRec* b = impl_->Rec(rb);
    return b && b->body->getActivationState() == ISLAND_SLEEPING;
}

// ============================================================================ queries

namespace {

struct RayQuery {
    glm::vec3 o{0.0f}, d{0.0f};
    float maxT = 0.0f;
    int mask = 0;
    std::vector<RaycastHit>* all = nullptr;  // every hit, or only the nearest below
    std::vector<uint64_t>* allSerials = nullptr;
    ColliderRec* best = nullptr;
    float bestT = 0.0f;
    glm::vec3 bestNormal{0.0f};

    void Test(ColliderRec* r) {
        if (!InMask(r->go, mask)) return;
        float t;
        glm::vec3 n;
        const float limit = all ? maxT : bestT;
        if (!ShapeQuery::Ray(r->world, o, d, limit, t, n)) return;
        if (all) {
            RaycastHit h;
            h.point = o + d * t;
            h.normal = n;
            h.distance = t;
            h.collider = r->c;
            h.rigidbody = r->body ? r->body->rb : nullptr;
            all->push_back(h);
            allSerials->push_back(r->serial);
            return;
        }
        if (best && (t > bestT || (t == bestT && r->serial > best->serial))) return;
        best = r;
        bestT = t;
        bestNormal = n;
    }
    void operator()(const btBroadphaseProxy* proxy) {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kColliderTag) {
            Test(static_cast<ColliderRec*>(obj->getUserPointer()));
        } else if (obj->getUserIndex() == kBodyTag) {
            for (ColliderRec* r : static_cast<BodyRec*>(obj->getUserPointer())->solid) Test(r);
        }
    }
};

struct SphereQuery : btBroadphaseAabbCallback {
    glm::vec3 c{0.0f};
    float radius = 0.0f;
    int mask = 0;
    struct Found {
        float distance;
        uint64_t serial;
        Collider* collider;
    };
    std::vector<Found> found;

    void Test(ColliderRec* r) {
        if (!InMask(r->go, mask)) return;
        const float dist = ShapeQuery::Distance(r->world, c);
        if (dist <= radius) found.push_back({dist, r->serial, r->c});
    }
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kColliderTag) {
            Test(static_cast<ColliderRec*>(obj->getUserPointer()));
        } else if (obj->getUserIndex() == kBodyTag) {
            for (ColliderRec* r : static_cast<BodyRec*>(obj->getUserPointer())->solid) Test(r);
        }
        return true;
    }
};

// Normalises a ray; false for input that cannot describe one.
bool PrepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& d,
                float& maxT) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || !(maxDistance > 0.0f))
        return false;
    const double len = std::sqrt(static_cast<double>(direction.x) * direction.x +
                                 static_cast<double>(direction.y) * direction.y +
                                 static_cast<double>(direction.z) * direction.z);
    if (!(len > 0.0)) return false;
    d = glm::vec3(glm::dvec3(direction) / len);
    maxT = std::isinf(maxDistance) ? kUnboundedRay : std::min(maxDistance, kUnboundedRay);
    return true;
}

// Walks Bullet's broadphase trees nearest branch first, skipping branches that start beyond `maxT`; the
// visitor shortens `maxT` as it finds hits, so a long ray through a dense map stops looking early.
template <class Visit>
void WalkRay(const btDbvtBroadphase& bp, const glm::vec3& o, const glm::vec3& d, const float& maxT,
             std::vector<std::pair<const btDbvtNode*, float>>& stack, Visit&& visit) {
    glm::vec3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
    auto enter = [&](const btDbvtNode* n, float& t) {
        const btVector3& mn = n->volume.Mins();
        const btVector3& mx = n->volume.Maxs();
        float near = 0.0f, far = maxT;
        for (int i = 0; i < 3; ++i) {
            float a = (mn[i] - o[i]) * inv[i], b = (mx[i] - o[i]) * inv[i];
            if (a > b) std::swap(a, b);
            near = std::max(near, a);
            far = std::min(far, b);
        }
        t = near;
        return near <= far;
    };
    for (const btDbvt& tree : bp.m_sets) {
        float t;
        if (!tree.m_root || !enter(tree.m_root, t)) continue;
        stack.clear();
        stack.push_back({tree.m_root, t});
        while (!stack.empty()) {
            const auto [node, tNode] = stack.back();
            stack.pop_back();
            if (tNode > maxT) continue;
            if (node->isleaf()) {
                visit(static_cast<const btBroadphaseProxy*>(node->data));
                continue;
            }
            float ta, tb;
            const bool ha = enter(node->childs[0], ta), hb = enter(node->childs[1], tb);
            if (ha && hb) {
                // The nearer child goes on top.
                if (ta <= tb) {
                    stack.push_back({node->childs[1], tb});
                    stack.push_back({node->childs[0], ta});
                } else {
                    stack.push_back({node->childs[0], ta});
                    stack.push_back({node->childs[1], tb});
                }
            } else if (ha) {
                stack.push_back({node->childs[0], ta});
            } else if (hb) {
                stack.push_back({node->childs[1], tb});
            }
        }
    }
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask) {
    RayQuery q;
    if (!PrepareRay(origin, direction, maxDistance, q.d, q.maxT)) return false;
    impl_->SyncForQuery();
    q.o = origin;
    q.mask = layerMask;
    q.bestT = q.maxT;
    WalkRay(*impl_->broadphase, q.o, q.d, q.bestT, impl_->rayStack, q);
    if (!q.best) return false;
    hit.point = q.o + q.d * q.bestT;
    hit.normal = q.bestNormal;
    hit.distance = q.bestT;
    hit.collider = q.best->c;
    hit.rigidbody = q.best->body ? q.best->body->rb : nullptr;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    std::vector<uint64_t> serials;
    RayQuery q;
    if (!PrepareRay(origin, direction, maxDistance, q.d, q.maxT)) return hits;
    impl_->SyncForQuery();
    q.o = origin;
    q.mask = layerMask;
    q.all = &hits;
    q.allSerials = &serials;
    WalkRay(*impl_->broadphase, q.o, q.d, q.maxT, impl_->rayStack, q);
    std::vector<size_t> order(hits.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return hits[a].distance != hits[b].distance ? hits[a].distance < hits[b].distance
                                                    : serials[a] < serials[b];
    });
    std::vector<RaycastHit> sorted;
    sorted.reserve(hits.size());
    for (size_t i : order) sorted.push_back(hits[i]);
    return sorted;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, int layerMask) {
    std::vector<Collider*> out;
    if (!Finite(centre) || !std::isfinite(radius) || radius < 0.0f) return out;
    impl_->SyncForQuery();
    SphereQuery q;
    q.c = centre;
    q.radius = radius;
    q.mask = layerMask;
    const glm::vec3 r(radius);
    impl_->broadphase->aabbTest(B(centre - r), B(centre + r), q);
    // Nearest first, so the order does not depend on how the broadphase happens to be laid out.
    std::sort(q.found.begin(), q.found.end(), [](const SphereQuery::Found& a, const SphereQuery::Found& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.serial < b.serial;
    });
    out.reserve(q.found.size());
    for (const auto& f : q.found) out.push_back(f.collider);
    return out;
}

}  // namespace ls
