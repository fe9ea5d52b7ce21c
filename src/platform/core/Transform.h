#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace ls {

class GameObject;
class TransformWatcher;

// Rotations follow the usual game-engine convention: +Y up, +Z forward, +X right, a left-handed frame.
// Euler angles are degrees, applied Z, then X, then Y.
namespace Quat {
glm::quat Euler(const glm::vec3& degrees);
glm::quat Euler(float x, float y, float z);
glm::vec3 ToEuler(const glm::quat& q);  // each angle in [0, 360)
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);  // t clamped to [0, 1]
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
float Angle(const glm::quat& a, const glm::quat& b);  // degrees
inline const glm::quat identity{1, 0, 0, 0};
}  // namespace Quat

namespace Vec {
inline const glm::vec3 zero{0, 0, 0}, one{1, 1, 1}, up{0, 1, 0}, down{0, -1, 0}, forward{0, 0, 1},
    back{0, 0, -1}, right{1, 0, 0}, left{-1, 0, 0};
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);  // spherical, magnitudes lerped
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);   // t clamped
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxDelta);
float Distance(const glm::vec3& a, const glm::vec3& b);
float Angle(const glm::vec3& a, const glm::vec3& b);  // degrees
float DeltaAngle(float current, float target);        // shortest signed difference, degrees
}  // namespace Vec

// Position, rotation and scale of a scene object relative to its parent. World values are derived on
// demand from the parent chain, so there is no cached state to go stale. Every write of the local pose or
// of the parent takes a new version, so a reader can tell whether anything changed by comparing numbers.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    Transform* Find(std::string_view path) const;  // "a/b/c" below this transform, inactive included
    Transform* root();
    int GetSiblingIndex() const;

    void SetParent(Transform* parent, bool worldPositionStays = true);

    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Touch();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = q;
        Touch();
    }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Touch();
    }

    // Taken from one counter shared by all transforms, so versions also order writes across transforms.
    uint64_t version() const { return version_; }
    // The newest version along the parent chain: it moves whenever the world pose may have changed.
    uint64_t worldVersion() const;
    // Moves whenever a transform anywhere below this one is written, or one joins or leaves below it, so
    // one comparison tells that nothing under an object changed.
    uint64_t belowVersion() const { return belowVersion_; }
    // The watcher hears of every write to this transform, and of its end; `slot` is handed back to it.
    // One watcher at a time; null stops watching.
    void SetWatcher(TransformWatcher* watcher, int slot);
    TransformWatcher* watcher() const { return watcher_; }

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const { return Quat::ToEuler(rotation()); }
    void SetEulerAngles(const glm::vec3& e) { SetRotation(Quat::Euler(e)); }
    glm::vec3 localEulerAngles() const { return Quat::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& e) { SetLocalRotation(Quat::Euler(e)); }
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * Vec::forward; }
    glm::vec3 right() const { return rotation() * Vec::right; }
    glm::vec3 up() const { return rotation() * Vec::up; }
    void SetForward(const glm::vec3& f) { SetRotation(Quat::LookRotation(f)); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

    void Translate(const glm::vec3& d, bool worldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    void LookAt(const glm::vec3& target, const glm::vec3& up = Vec::up);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
        SetPosition(p);
        SetRotation(q);
    }

private:
    friend class GameObject;
    friend class Engine;
    void DetachChild(Transform* child);
    void Touch();
    void MarkAncestors(uint64_t v);

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    uint64_t version_ = 0;
    uint64_t belowVersion_ = 0;
    TransformWatcher* watcher_ = nullptr;
    int watchSlot_ = -1;
    static inline uint64_t lastVersion_ = 0;
};

}  // namespace ls
