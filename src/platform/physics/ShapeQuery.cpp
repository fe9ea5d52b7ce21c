/*
 * Answers ray, distance and bounds questions on a box, sphere or capsule with closed formulas. Ray
 * and Distance take a box by turning the ray or point into the box's own frame, and a capsule as
 * its centre segment, found by Segment, thickened by a radius. No state is kept between calls, and
 * Ray writes its outputs only when it returns true, so a miss leaves the caller's values as they
 * were.
 */
#include "platform/physics/ShapeQuery.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {

// Entry of a ray into a sphere; false when it misses or starts inside.
bool RaySphere(const glm::vec3& c, float r, const glm::vec3& o, const glm::vec3& d, float maxT, float& t) {
    // With d of unit length the hit solves t² + 2bt + cc = 0, so the entry is -b - sqrt(b² - cc).
    // For r = 1 and a start 5 before the centre, cc = 24, b = -5 and disc = 1, which gives t = 4.
    const glm::vec3 m = o - c;
    const float cc = glm::dot(m, m) - r * r;
    if (cc < 0.0f) return false;
    const float b = glm::dot(m, d);
    if (b > 0.0f) return false;  // outside and pointing away
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    const float hitT = std::max(0.0f, -b - std::sqrt(disc));
    if (hitT > maxT) return false;
    t = hitT;
    return true;
}

float SegmentDistanceSq(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Projects p onto the line and clamps to the ends; a segment of no length, such as a capsule
    // with half.y = 0, uses a without dividing by zero.
    const float s = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 q = a + ab * s - p;
    return glm::dot(q, q);
}

}  // namespace

void ShapeQuery::Segment(const WorldShape& s, glm::vec3& a, glm::vec3& b) {
    const glm::vec3 axis = s.rot[s.axis] * s.half.y;
    a = s.pos - axis;
    b = s.pos + axis;
}

bool ShapeQuery::Ray(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float maxT, float& t,
                     glm::vec3& normal) {
    switch (s.kind) {
        case ShapeKind::Sphere: {
            if (!RaySphere(s.pos, s.half.x, o, d, maxT, t)) return false;
            // A sphere of radius 0 has no outward direction to divide out, so its normal faces
            // back along the ray.
            normal = s.half.x > 0.0f ? (o + d * t - s.pos) / s.half.x : -d;
            return true;
        }
        case ShapeKind::Box: {
            // Slabs in the box's own frame.
            const glm::mat3 inv = glm::transpose(s.rot);
            const glm::vec3 lo = inv * (o - s.pos);
            const glm::vec3 ld = inv * d;
            float tEnter = -INFINITY, tExit = INFINITY;
            int axis = -1;
            float sign = 0.0f;
            for (int i = 0; i < 3; ++i) {
                const float h = s.half[i];
                // A ray parallel to this pair of faces either lies outside them for good or is not
                // limited by them.
                if (std::fabs(ld[i]) < 1e-12f) {
                    if (lo[i] < -h || lo[i] > h) return false;
                    continue;
                }
                const float inv_d = 1.0f / ld[i];
                float t1 = (-h - lo[i]) * inv_d;
                float t2 = (h - lo[i]) * inv_d;
                float faceSign = -1.0f;  // entering through the -h face
                if (t1 > t2) {
                    std::swap(t1, t2);
                    faceSign = 1.0f;
                }
                // The ray is in the box only once it is inside all three slabs, so the latest
                // entry gives the face that is hit.
                if (t1 > tEnter) {
                    tEnter = t1;
                    axis = i;
                    sign = faceSign;
                }
                tExit = std::min(tExit, t2);
                if (tEnter > tExit) return false;
            }
            if (axis < 0 || tEnter < 0.0f || tEnter > maxT) return false;  // inside, behind or too far
            t = tEnter;
            normal = s.rot[axis] * sign;
            return true;
        }
        case ShapeKind::Capsule: {
            glm::vec3 a, b;
            Segment(s, a, b);
            const float r = s.half.x;
            if (!(r > 0.0f)) return false;
            if (SegmentDistanceSq(a, b, o) < r * r) return false;  // starts inside
            float best = INFINITY;
            glm::vec3 bestNormal(0.0f);
            // The side: an infinite cylinder around the axis, kept where the entry lies between the caps.
            const glm::vec3 axis = s.rot[s.axis];
            const float len = 2.0f * s.half.y;
            const glm::vec3 m = o - a;
            // Without the parts along the axis this is a ray against a circle; dPerp is shorter
            // than d on a slanted ray, so qa stays in the formula.
            const glm::vec3 dPerp = d - axis * glm::dot(d, axis);
            const glm::vec3 mPerp = m - axis * glm::dot(m, axis);
            const float qa = glm::dot(dPerp, dPerp);
            // A ray along the axis cannot enter through the side and is left to the caps.
            if (qa > 1e-12f) {
                const float qb = glm::dot(mPerp, dPerp);
                const float qc = glm::dot(mPerp, mPerp) - r * r;
                const float disc = qb * qb - qa * qc;
                if (disc >= 0.0f) {
                    const float ct = (-qb - std::sqrt(disc)) / qa;
                    if (ct >= 0.0f && ct <= maxT) {
                        const float along = glm::dot(m + d * ct, axis);
                        if (along >= 0.0f && along <= len) {
                            best = ct;
                            const glm::vec3 p = o + d * ct;
                            bestNormal = (p - (a + axis * along)) / r;
                        }
                    }
                }
            }
            float ct;
            for (const glm::vec3& c : {a, b}) {
                if (RaySphere(c, r, o, d, std::min(maxT, best), ct) && ct < best) {
                    best = ct;
                    bestNormal = (o + d * ct - c) / r;
                }
            }
            if (!(best <= maxT)) return false;
            t = best;
            normal = bestNormal;
            return true;
        }
    }
    return false;
}

float ShapeQuery::Distance(const WorldShape& s, const glm::vec3& p) {
    switch (s.kind) {
        case ShapeKind::Sphere:
            return std::max(0.0f, glm::length(p - s.pos) - s.half.x);
        case ShapeKind::Box: {
            const glm::vec3 q = glm::transpose(s.rot) * (p - s.pos);
            // Axes on which q lies within the box add 0. With half extents of 1 and q = (4, 5, 0),
            // out is (3, 4, 0) and the distance 5.
            const glm::vec3 out = glm::max(glm::abs(q) - s.half, glm::vec3(0.0f));
            return glm::length(out);
        }
        case ShapeKind::Capsule: {
            glm::vec3 a, b;
            Segment(s, a, b);
            return std::max(0.0f, std::sqrt(SegmentDistanceSq(a, b, p)) - s.half.x);
        }
    }
    return INFINITY;
}

void ShapeQuery::Bounds(const WorldShape& s, glm::vec3& mn, glm::vec3& mx) {
    glm::vec3 ext(0.0f);
    switch (s.kind) {
        case ShapeKind::Sphere:
            ext = glm::vec3(s.half.x);
            break;
        case ShapeKind::Box:
            // Each turned box axis adds its reach along world axis i. A box with half extents of
            // 1, turned 45 degrees about Z, reaches 0.707 + 0.707 = 1.414 along X.
            for (int i = 0; i < 3; ++i)
                ext[i] = std::fabs(s.rot[0][i]) * s.half.x + std::fabs(s.rot[1][i]) * s.half.y +
                         std::fabs(s.rot[2][i]) * s.half.z;
            break;
        case ShapeKind::Capsule:
            ext = glm::abs(s.rot[s.axis]) * s.half.y + glm::vec3(s.half.x);
            break;
    }
    mn = s.pos - ext;
    mx = s.pos + ext;
}

}  // namespace ls
