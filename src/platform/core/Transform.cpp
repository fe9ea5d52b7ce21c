/*
 * Implements the transform hierarchy and the rotation and vector maths it rests on. Only local
 * position, rotation and scale are stored; world values are worked out on request by recursing
 * through the parents, and world setters convert into the parent's space first. Changes are
 * tracked by rising version stamps: Touch stamps the transform, marks its ancestors and notifies
 * the watcher.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/TransformWatcher.h"

namespace ls {

namespace {
// fmod keeps the sign, so -90 becomes 270. Results within 1e-4 of a full turn snap to 0, so
// 359.99995 does not show up beside 0 for the same angle.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}
}  // namespace

namespace Quat {
// The rightmost factor applies first: z, then x, then y. ToEuler relies on exactly this order.
glm::quat Euler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}
glm::quat Euler(float x, float y, float z) {
    return Euler(glm::vec3(x, y, z));
}

glm::vec3 ToEuler(const glm::quat& qIn) {
    // Inverse of Y * X * Z.
    const glm::quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    // Within about a quarter degree of straight up or down, y and z turn about the same axis and
    // only their combination is known. z is set to 0 and y takes it all: (90, 30, 10) comes back
    // as (90, 20, 0), the same rotation.
    if (std::fabs(sx) > 0.99999f) {
        x = std::copysign(glm::half_pi<float>(), sx);
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    } else {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

// The axis may have any length except zero, as it is normalized here.
glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::quat LookRotation(const glm::vec3& fwdIn, const glm::vec3& upIn) {
    if (glm::length(fwdIn) < 1e-6f) return identity;
    const glm::vec3 f = glm::normalize(fwdIn);
    glm::vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f)
        r = glm::cross(glm::vec3(0, 0, 1) == f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    r = glm::normalize(r);
    // Up is derived again from the other two, so upIn need not be perpendicular: forward (0,0,1)
    // with up (0,1,1) gives right (1,0,0) and up (0,1,0).
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local x, y, z in world
    return glm::normalize(glm::quat_cast(m));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, hence the absolute value; the result lies between 0 and 180.
    // The cap at 1 keeps rounding from pushing acos out of its domain.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

// Turns by at most maxDegrees without overshooting: 90 degrees apart with a step of 30 gives a
// fraction of 1/3. Nearly equal rotations return the target, which also avoids dividing by zero.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle < 1e-4f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}
}  // namespace Quat

namespace Vec {
// Direction and length are blended separately: halfway from (2,0,0) to (0,4,0) has length 3 and
// points at 45 degrees. A vector of almost no length has no direction, so that case is blended
// linearly.
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const glm::vec3 na = a / la, nb = b / lb;
    const float dot = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    const float theta = std::acos(dot);
    const float len = la + (lb - la) * t;
    // sin(theta) is close to zero here and cannot be divided by; a straight blend is accurate
    // enough for such a small angle.
    if (theta < 1e-5f) return glm::normalize(na + (nb - na) * t) * len;
    glm::vec3 dir;
    if (std::fabs(theta - glm::pi<float>()) < 1e-4f) {
        // Opposite vectors leave the plane of the turn open, so an axis perpendicular to the start
        // is chosen, using x when the start lies along y. From (1,0,0) to (-1,0,0) the turn passes
        // through (0,1,0).
        glm::vec3 axis = glm::cross(na, glm::vec3(0, 1, 0));
        if (glm::length(axis) < 1e-4f) axis = glm::cross(na, glm::vec3(1, 0, 0));
        dir = glm::angleAxis(theta * t, glm::normalize(axis)) * na;
    } else {
        const float s = std::sin(theta);
        dir = na * (std::sin((1 - t) * theta) / s) + nb * (std::sin(t * theta) / s);
    }
    return glm::normalize(dir) * len;
}
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxDelta) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    // Returns the target itself once it is within reach, so repeated steps end exactly on it.
    if (len <= maxDelta || len < 1e-9f) return to;
    return from + d / len * maxDelta;
}
float Distance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b);
}
float Angle(const glm::vec3& a, const glm::vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}
// The shortest signed turn, from -180 to 180: 350 to 10 gives -340, then 20; 10 to 350 gives -20.
float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}
}  // namespace Vec

Transform::~Transform() {
    if (watcher_) watcher_->TransformGone(*this, watchSlot_);
}

// Needed after any change to local values or to the parent, or readers comparing versions would
// keep stale results.
void Transform::Touch() {
    version_ = ++lastVersion_;
    MarkAncestors(version_);
    if (watcher_) watcher_->TransformWritten(*this, watchSlot_);
}

void Transform::MarkAncestors(uint64_t v) {
    // A plain overwrite is enough because callers pass a stamp they have just made, newer than
    // what is there.
    for (Transform* p = parent_; p; p = p->parent_) p->belowVersion_ = v;
}

// A parent's write moves its children without stamping them, so the newest stamp on the way to the
// root counts: own 5, parent 9, grandparent 7 gives 9.
uint64_t Transform::worldVersion() const {
    uint64_t v = version_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

void Transform::SetWatcher(TransformWatcher* watcher, int slot) {
    watcher_ = watcher;
    watchSlot_ = watcher ? slot : -1;
}

// Walks one name per level, taking the first live child that matches, without backtracking: if two
// children are called A and only the second has a B, "A/B" finds nothing. An empty path returns
// this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->owner_->name == part && !c->owner_->IsBeingDestroyed()) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::DetachChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    // Once detached, the child's own stamps no longer reach these ancestors, so its departure is
    // stamped here.
    belowVersion_ = ++lastVersion_;
    MarkAncestors(belowVersion_);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World values have to be read before the links change, as they are computed through the
    // current parent.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    if (parent_) parent_->DetachChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // A world scale of 2 under a parent scaled by 4 becomes a local scale of 0.5.
        localScale_ = ws / glm::max(ps, glm::vec3(1e-6f));
    }
    // Required even when the local values are kept, since the new parent changes the world values.
    // It runs after linking, so the new ancestors are marked.
    Touch();
    owner_->OnParentChanged();
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    // Takes the parent's rotation out: a yaw of 120 under a parent yawed by 90 is stored as 30.
    // Normalizing keeps rounding errors from building up over repeated sets.
    SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q));
}

// Multiplies axis by axis and ignores rotation, so under a rotated parent with uneven scale it is
// only an approximation.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * m : m;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    // Scale, then rotation, then offset: (1,0,0) with scale 2 and offset (1,0,0) gives (3,0,0).
    // The parent then does the same to the result.
    glm::vec3 r = localPosition_ + localRotation_ * (localScale_ * p);
    return parent_ ? parent_->TransformPoint(r) : r;
}

// Undoes TransformPoint in the opposite order, from the root down to this transform. Scales near
// zero are replaced by 1e-6, so a flattened axis does not divide by zero.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    const glm::vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    glm::vec3 s = localScale_;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(s[i]) < 1e-6f) s[i] = 1e-6f;
    return (glm::inverse(localRotation_) * (inParent - localPosition_)) / s;
}

// A local offset is turned by the rotation but not scaled, so its length is in world units.
void Transform::Translate(const glm::vec3& d, bool worldSpace) {
    SetPosition(position() + (worldSpace ? d : rotation() * d));
}

void Transform::Rotate(const glm::vec3& e, bool worldSpace) {
    const glm::quat q = Quat::Euler(e);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(glm::normalize(localRotation_ * q));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
    const glm::vec3 d = target - position();
    // A target at this very position gives no direction, so the rotation is kept.
    if (glm::length(d) > 1e-6f) SetRotation(Quat::LookRotation(d, up));
}

}  // namespace ls
