#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ls {

class Rigidbody;

// A shape on a scene object that rays and overlaps can strike. It follows its object's transform (scale
// included). A collider belongs to the nearest Rigidbody on its object or above it; without one it is
// static.
class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // local offset

    Rigidbody* attachedRigidbody() const;
    // World-space bounds centre, for quick checks.
    glm::vec3 WorldCenter() const;
    // Called by the physics world when the shape's parameters changed after it was created. Calling it
    // after changing size, radius, centre or isTrigger makes the next query see the change; otherwise
    // the world notices at its next full comparison.
    void MarkDirty();
    bool Dirty() const { return dirty_; }
    void ClearDirty() { dirty_ = false; }

    void* userHandle = nullptr;  // the physics backend's object

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool dirty_ = true;
};

class BoxCollider : public Collider {
    LS_COMPONENT(BoxCollider)
public:
    glm::vec3 size{1.0f};
};

class SphereCollider : public Collider {
    LS_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
    LS_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // 0 = X, 1 = Y, 2 = Z
};

}  // namespace ls
