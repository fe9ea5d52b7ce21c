#include "mission/content/LayoutSight.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "mission/content/ContentLoader.h"
#include "platform/core/Transform.h"

namespace ls {

namespace {

// Segment against the unit box [-1, 1]^3 (slab method); entry parameter in t.
bool SegmentUnitBox(const glm::vec3& a, const glm::vec3& b, float& t) {
    const glm::vec3 d = b - a;
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (a[i] < -1.0f || a[i] > 1.0f) return false;
            continue;
        }
        float n = (-1.0f - a[i]) / d[i], f = (1.0f - a[i]) / d[i];
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    t = t0;
    return true;
}

bool SegmentUnitSphere(const glm::vec3& a, const glm::vec3& b, float& t) {
    const glm::vec3 d = b - a;
    const float A = glm::dot(d, d), B = 2.0f * glm::dot(a, d), C = glm::dot(a, a) - 1.0f;
    if (C <= 0.0f) {
        t = 0.0f;
        return true;
    }
    const float disc = B * B - 4 * A * C;
    if (disc < 0.0f || A < 1e-12f) return false;
    const float r = (-B - std::sqrt(disc)) / (2 * A);
    if (r < 0.0f || r > 1.0f) return false;
    t = r;
    return true;
}

std::string Fmt(const glm::vec3& v) {
    std::ostringstream s;
    s.precision(3);
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

// A figure, barrel or cage as a solid box, for what may stand in a line of sight.
struct Obstacle {
    std::string what;
    MapPiece box;
};

MapPiece Block(const glm::vec3& feet, float yaw, const glm::vec3& size) {
    MapPiece p;
    p.position = feet + glm::vec3(0, size.y * 0.5f, 0);
    p.rotation = Quat::Euler(0, yaw, 0);
    p.size = size;
    return p;
}

}  // namespace

glm::vec3 LayoutSight::Torso(const glm::vec3& feet, float scale) { return feet + glm::vec3(0, 1.2f * scale, 0); }

glm::vec3 LayoutSight::Lock(const LayoutPoint& trap) {
    return trap.position + Quat::Euler(0, trap.yaw, 0) * glm::vec3(0, 1.0f, 0.66f);
}

bool LayoutSight::Hits(const MapPiece& piece, const glm::vec3& a, const glm::vec3& b, float* t) {
    if (!piece.collider) return false;
    const glm::quat inv = glm::inverse(piece.rotation);
    glm::vec3 half = piece.size * 0.5f;
    if (piece.shape == PrimitiveType::Plane) half.y = 0.005f;
    const glm::vec3 la = (inv * (a - piece.position)) / half;
    const glm::vec3 lb = (inv * (b - piece.position)) / half;
    float hit = 0.0f;
    const bool ok = piece.shape == PrimitiveType::Sphere ? SegmentUnitSphere(la, lb, hit) : SegmentUnitBox(la, lb, hit);
    if (ok && t) *t = hit;
    return ok;
}

const MapPiece* LayoutSight::FirstBlocker(const MapData& map, const glm::vec3& a, const glm::vec3& b) {
    const MapPiece* best = nullptr;
    float bestT = 2.0f;
    for (const MapPiece& p : map.pieces) {
        float t = 0.0f;
        if (Hits(p, a, b, &t) && t < bestT) bestT = t, best = &p;
    }
    return best;
}

std::vector<std::string> LayoutSight::Check(const MapData& map, const LayoutData& l, float bossScale) {
    std::vector<std::string> faults;
    const glm::vec3 eye = Eye(l);

    std::vector<Obstacle> figures;
    for (size_t i = 0; i < l.enemies.size(); ++i)
        figures.push_back({"enemy " + std::to_string(i), Block(l.enemies[i].at.position, l.enemies[i].at.yaw, {0.7f, 1.8f, 0.4f})});
    if (l.boss)
        figures.push_back({"the boss", Block(l.boss->at.at.position, l.boss->at.at.yaw, glm::vec3(0.7f, 1.8f, 0.4f) * bossScale)});
    for (size_t i = 0; i < l.civilians.size(); ++i)
        figures.push_back({"civilian " + std::to_string(i), Block(l.civilians[i].at.position, l.civilians[i].at.yaw, {0.7f, 1.8f, 0.4f})});
    for (size_t i = 0; i < l.barrels.size(); ++i)
        figures.push_back({"barrel " + std::to_string(i), Block(l.barrels[i].position, 0, {0.6f, 0.9f, 0.6f})});
    for (size_t i = 0; i < l.traps.size(); ++i)
        figures.push_back({"trap " + std::to_string(i), Block(l.traps[i].position, l.traps[i].yaw, {1.3f, 2.2f, 1.3f})});

    // Sight from the eye to a target point, stopping short so the target's own block does not count.
    auto sight = [&](const std::string& who, const glm::vec3& target, const std::string& self, bool withFigures) {
        const glm::vec3 dir = target - eye;
        const float len = glm::length(dir);
        const glm::vec3 end = eye + dir * ((len - 0.3f) / len);
        if (const MapPiece* p = FirstBlocker(map, eye, end)) {
            faults.push_back(who + " at " + Fmt(target) + " is hidden by " + (p->group.empty() ? "" : p->group + "/") +
                             p->name);
            return;
        }
        if (!withFigures) return;
        for (const Obstacle& o : figures) {
            if (o.what == self) continue;
            if (Hits(o.box, eye, end)) {
                faults.push_back(who + " at " + Fmt(target) + " is hidden by " + o.what);
                return;
            }
        }
    };
    auto stands = [&](const std::string& who, const glm::vec3& feet, float height) {
        bool support = false;
        for (const MapPiece& p : map.pieces)
            if (Hits(p, feet + glm::vec3(0, 0.2f, 0), feet - glm::vec3(0, 0.2f, 0))) {
                support = true;
                break;
            }
        if (!support) faults.push_back(who + " at " + Fmt(feet) + " has nothing to stand on");
        if (height > 0.0f)
            if (const MapPiece* p = FirstBlocker(map, feet + glm::vec3(0, 0.35f, 0), feet + glm::vec3(0, height, 0)))
                faults.push_back(who + " at " + Fmt(feet) + " stands inside " + (p->group.empty() ? "" : p->group + "/") +
                                 p->name);
    };
    auto route = [&](const std::string& who, const ActorPoint& a, float scale) {
        for (const std::string& step : a.route) {
            const NamedPoint* p = l.FindPoint(step);
            if (!p) continue;
            sight(who + " walking to " + step, Torso(p->at.position, scale), "", false);
            stands("point " + step, p->at.position, 1.8f * scale);
        }
    };

    stands("the post", l.player.position, 1.8f);
    for (size_t i = 0; i < l.enemies.size(); ++i) {
        const std::string who = "enemy " + std::to_string(i);
        sight(who, Torso(l.enemies[i].at.position), who, true);
        stands(who, l.enemies[i].at.position, 1.8f);
        route(who, l.enemies[i], 1.0f);
    }
    if (l.boss) {
        sight("the boss", Torso(l.boss->at.at.position, bossScale), "the boss", true);
        stands("the boss", l.boss->at.at.position, 1.8f * bossScale);
        route("the boss", l.boss->at, bossScale);
    }
    for (size_t i = 0; i < l.civilians.size(); ++i) {
        stands("civilian " + std::to_string(i), l.civilians[i].at.position, 1.8f);
        for (const std::string& step : l.civilians[i].route)
            if (const NamedPoint* p = l.FindPoint(step)) stands("point " + step, p->at.position, 1.8f);
    }
    for (size_t i = 0; i < l.barrels.size(); ++i) stands("barrel " + std::to_string(i), l.barrels[i].position, 0.9f);
    for (size_t i = 0; i < l.traps.size(); ++i) {
        const std::string who = "trap " + std::to_string(i);
        const LayoutPoint& trap = l.traps[i];
        stands(who, trap.position, 2.2f);
        const glm::vec3 lock = Lock(trap);
        sight(who + "'s lock", lock, who, true);
        const glm::vec3 toEye = glm::inverse(Quat::Euler(0, trap.yaw, 0)) * (eye - lock);
        if (toEye.z <= std::abs(toEye.x) * 0.7f) faults.push_back(who + "'s lock faces away from the post");
    }
    return faults;
}

}  // namespace ls
