#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ls {

class Rigidbody;

// A shape on a scene object that rays and overlaps can strike. It follows its object's transform (scale
// included). A collider belongs to the nearest Rigidbody on its object or above it; without one it is
// static. Its fields change only through the setters, so the world hears of every change as it happens.
class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger) { Set(isTrigger_, trigger); }
    const glm::vec3& center() const { return center_; }  // local offset
    void SetCenter(const glm::vec3& center) { Set(center_, center); }

    Rigidbody* attachedRigidbody() const;
    // World-space bounds centre, for quick checks.
    glm::vec3 WorldCenter() const;

    void* userHandle = nullptr;  // the physics backend's object

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    template <class T>
    void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Changed();
    }

private:
    // Out of the world the value is only kept: it is read when the collider joins.
    void Changed();

    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
};

class BoxCollider : public Collider {
    LS_COMPONENT(BoxCollider)
public:
    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& size) { Set(size_, size); }

private:
    glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
    LS_COMPONENT(SphereCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float radius) { Set(radius_, radius); }

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
    LS_COMPONENT(CapsuleCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float radius) { Set(radius_, radius); }
    float height() const { return height_; }  // end to end, caps included
    void SetHeight(float height) { Set(height_, height); }
    int direction() const { return direction_; }  // 0 = X, 1 = Y, 2 = Z
    void SetDirection(int direction) { Set(direction_, direction); }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace ls
