/*
 * Finds the colliders that a ray or a sphere meets, in two steps: Bullet's broadphase yields
 * proxies by their boxes, and ShapeQuery then tests the exact shapes behind them. A query checks
 * its input, syncs the world and walks, rays through WalkRay and spheres through Bullet's own box
 * test. Both ways meet in ForEachCollider, which applies the layer mask. Distance and then serial
 * settle the results.
 */
#include "platform/physics/bullet/WorldQueries.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/PhysicsParts.h"

namespace ls::bullet {

namespace {

// The colliders behind a broadphase proxy in the mask: a static or trigger collider's own object, or
// every solid collider of a body.
template <class Visit>
void ForEachCollider(const btBroadphaseProxy* proxy, int mask, Visit&& visit) {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto test = [&](ColliderRecord* r) {
        if (InMask(r->c->gameObject(), mask)) visit(r);
    };
    // The user index says which record type the user pointer holds, so it is read before the cast;
    // an object with another tag is passed over.
    if (obj->getUserIndex() == kColliderTag) {
        test(static_cast<ColliderRecord*>(obj->getUserPointer()));
    } else if (obj->getUserIndex() == kBodyTag) {
        for (ColliderRecord* r : static_cast<BodyRecord*>(obj->getUserPointer())->solid) test(r);
    }
}

// Carries mask and visitor into Bullet's callback; the visitor is held by reference and must
// outlive it.
template <class Visit>
struct AabbVisitor : btBroadphaseAabbCallback {
    int mask;
    Visit& visit;
    AabbVisitor(int m, Visit& v) : mask(m), visit(v) {}
    bool process(const btBroadphaseProxy* proxy) override {
        ForEachCollider(proxy, mask, visit);
        return true;
    }
};

// Normalises a ray; false for input that cannot describe one.
bool PrepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& d,
                float& maxT) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || !(maxDistance > 0.0f))
        return false;
    // Summed in double because squares leave float's range: a component of 1e30 squares to 1e60,
    // which would make the length infinite.
    const double len = std::sqrt(static_cast<double>(direction.x) * direction.x +
                                 static_cast<double>(direction.y) * direction.y +
                                 static_cast<double>(direction.z) * direction.z);
    if (!(len > 0.0)) return false;
    // A unit direction makes t a distance in world units: (0, 3, 4) has length 5 and becomes (0,
    // 0.6, 0.8).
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
    // An axis the ray does not move along gets a huge factor in place of a division by zero. From
    // between the box's two planes the limits land far below and far above zero, so that axis cuts
    // nothing.
    for (int i = 0; i < 3; ++i) inv[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
    auto enter = [&](const btDbvtNode* n, float& t) {
        const btVector3& mn = n->volume.Mins();
        const btVector3& mx = n->volume.Maxs();
        float near = 0.0f, far = maxT;
        // Near is the last entry and far the first exit over the three axes: entries 2, 4, 1 and
        // exits 9, 6, 8 leave 4 to 6. Near starts at 0, so an origin inside the box enters at 0.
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
            // The visitor may have lowered maxT since this node was pushed, so it is checked
            // again. A node that starts at exactly maxT is still opened, as a hit there may tie
            // with the best one.
            if (tNode > maxT) continue;
            // In Bullet's node the data pointer shares storage with the children, so this test
            // must come before childs is read.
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

RaycastHit MakeHit(const ColliderRecord* r, const glm::vec3& o, const glm::vec3& d, float t,
                   const glm::vec3& normal) {
    RaycastHit h;
    h.point = o + d * t;
    h.normal = normal;
    h.distance = t;
    h.collider = r->c;
    h.rigidbody = r->body ? r->body->rb : nullptr;
    return h;
}

}  // namespace

bool WorldQueries::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask) {
    glm::vec3 d;
    float maxT;
    if (!PrepareRay(origin, direction, maxDistance, d, maxT)) return false;
    w_.sync.SyncForQuery();
    const ColliderRecord* best = nullptr;
    float bestT = maxT;
    glm::vec3 bestNormal{0.0f};
    auto test = [&](ColliderRecord* r) {
        float t;
        glm::vec3 n;
        if (!ShapeQuery::Ray(r->world, origin, d, bestT, t, n)) return;
        // On a tie the lower serial wins: with serial 8 held at 5.0, a hit on serial 3 at 5.0
        // replaces it.
        if (best && (t > bestT || (t == bestT && r->serial > best->serial))) return;
        best = r;
        bestT = t;
        bestNormal = n;
    };
    // bestT goes in by reference, so a hit found in test shortens the walk under way.
    WalkRay(w_.scene.broadphase(), origin, d, bestT, rayStack_,
            [&](const btBroadphaseProxy* p) { ForEachCollider(p, layerMask, test); });
    if (!best) return false;
    hit = MakeHit(best, origin, d, bestT, bestNormal);
    return true;
}

std::vector<RaycastHit> WorldQueries::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    glm::vec3 d;
    float maxT;
    if (!PrepareRay(origin, direction, maxDistance, d, maxT)) return hits;
    w_.sync.SyncForQuery();
    std::vector<uint64_t> serials;
    auto test = [&](ColliderRecord* r) {
        float t;
        glm::vec3 n;
        if (!ShapeQuery::Ray(r->world, origin, d, maxT, t, n)) return;
        hits.push_back(MakeHit(r, origin, d, t, n));
        serials.push_back(r->serial);
    };
    // maxT stays fixed here, so a near hit does not hide those behind it.
    WalkRay(w_.scene.broadphase(), origin, d, maxT, rayStack_,
            [&](const btBroadphaseProxy* p) { ForEachCollider(p, layerMask, test); });
    std::vector<size_t> order(hits.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices, because hits and serials are separate lists that must stay in step. Distances
    // 7, 2, 2 with serials 1, 9, 4 give the order 2, 1, 0.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return hits[a].distance != hits[b].distance ? hits[a].distance < hits[b].distance
                                                    : serials[a] < serials[b];
    });
    std::vector<RaycastHit> sorted;
    sorted.reserve(hits.size());
    for (size_t i : order) sorted.push_back(hits[i]);
    return sorted;
}

std::vector<Collider*> WorldQueries::OverlapSphere(const glm::vec3& centre, float radius, int layerMask) {
    std::vector<Collider*> out;
    if (!Finite(centre) || !std::isfinite(radius) || radius < 0.0f) return out;
    w_.sync.SyncForQuery();
    struct Found {
        float distance;
        uint64_t serial;
        Collider* collider;
    };
    std::vector<Found> found;
    auto test = [&](ColliderRecord* r) {
        // The box reaches past the sphere at its corners: with radius 2, a point offset by (2, 2,
        // 2) is in the box but 3.46 away, so the exact distance decides.
        const float dist = ShapeQuery::Distance(r->world, centre);
        if (dist <= radius) found.push_back({dist, r->serial, r->c});
    };
    AabbVisitor<decltype(test)> visitor(layerMask, test);
    const glm::vec3 r(radius);
    w_.scene.broadphase().aabbTest(B(centre - r), B(centre + r), visitor);
    // Nearest first, so the order does not depend on how the broadphase happens to be laid out.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.serial < b.serial;
    });
    out.reserve(found.size());
    for (const auto& f : found) out.push_back(f.collider);
    return out;
}

}  // namespace ls::bullet
