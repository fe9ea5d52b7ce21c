/*
 * Tests a mission layout against its map by casting line segments at simple shapes. Check gathers
 * the figures, barrels and traps as boxes, then runs each kind of thing through small lambdas that
 * append a line per fault. Sight tests start at AimCamera and go through FirstBlocker for the map
 * and Hits for the boxes; standing tests use short vertical segments at the feet. Hits turns a
 * piece into a Shape with ShapeOf and picks the matching segment test, with the entry point given
 * as a fraction from 0 at the segment's start to 1 at its end.
 */
#include "mission/content/LayoutSight.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "mission/content/ContentLoader.h"
#include "platform/core/Transform.h"
#include "player/AimRigGeometry.h"

namespace ls {

namespace {

// Segment against the unit box [-1, 1]^3 (slab method); entry parameter in t.
bool SegmentUnitBox(const glm::vec3& a, const glm::vec3& b, float& t) {
    // The range t0 to t1 is the part of the segment inside the slabs handled so far, and it
    // shrinks axis by axis. From x = -3 to x = 1, the x slab gives n = 2/4 and f = 4/4, so entry
    // is at 0.5. A start inside the box gives 0.
    const glm::vec3 d = b - a;
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this slab would divide by almost zero; it misses if it lies
        // outside the slab, and otherwise the axis sets no limit.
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
    // A start inside or on the sphere is a hit at 0. Without this the smaller root below would be
    // negative and count as a miss.
    if (C <= 0.0f) {
        t = 0.0f;
        return true;
    }
    // Solves |a + d*t| = 1 for the smaller t, the entry. From z = -3 to z = 1 through the centre,
    // A = 16, B = -24 and C = 8, so disc = 64 and t = (24 - 8) / 32 = 0.5. The A test stops a
    // zero-length segment from dividing by zero.
    const float disc = B * B - 4 * A * C;
    if (disc < 0.0f || A < 1e-12f) return false;
    const float r = (-B - std::sqrt(disc)) / (2 * A);
    if (r < 0.0f || r > 1.0f) return false;
    t = r;
    return true;
}

// Closest distance between segments p0-p1 and q0-q1.
float SegmentDistance(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1) {
    const glm::vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    // Segments of almost no length are handled as points, so the divisions by a and e below are
    // never by zero. Hits relies on this when it passes the same point twice.
    if (a < 1e-12f && e < 1e-12f) return glm::length(r);
    if (a < 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e < 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            // Parallel segments have no single closest pair, so s = 0 is taken as a start and t
            // follows from it.
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When the best t falls off the end of q, it is pinned to that end and s is worked out
            // again for it; clamping t alone would leave a pair that is not the closest.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return glm::length((p0 + d1 * s) - (q0 + d2 * t));
}

constexpr float kBodySide = 0.15f;    // either side of the torso's centre, across the line of sight
constexpr float kWalkSample = 1.0f;   // metres between the checked places of a walker's round
constexpr float kWalkInSight = 0.6f;  // the share of its round a walker must be seen on

std::string Fmt(const glm::vec3& v) {
    std::ostringstream s;
    s.precision(3);
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

// A figure, barrel or cage as a solid box, for what may stand in a line of sight.
struct Obstacle {
    // Also serves as identity: Check compares it with a figure's own name to skip its own box, so
    // both strings must be built the same way.
    std::string what;
    MapPiece box;
};

// Places the box with its bottom at the feet, so a height of 1.8 puts the centre 0.9 above them.
// Shape and collider keep MapPiece's defaults, and Hits goes by both.
MapPiece Block(const glm::vec3& feet, float yaw, const glm::vec3& size) {
    MapPiece p;
    p.position = feet + glm::vec3(0, size.y * 0.5f, 0);
    p.rotation = Quat::Euler(0, yaw, 0);
    p.size = size;
    return p;
}

}  // namespace

// The pivot turns with the post's yaw, and the camera then sits a fixed distance from it along the
// line to the target. Each target therefore has its own camera position.
glm::vec3 LayoutSight::AimCamera(const LayoutPoint& post, const glm::vec3& target) {
    const glm::vec3 pivot = post.position + Quat::Euler(0, post.yaw, 0) * AimRigGeometry::kPivot;
    const glm::vec3 to = target - pivot;
    const float len = glm::length(to);
    // With the target on the pivot there is no direction to move in, and the division by len would
    // break down.
    if (len < 1e-4f) return pivot;
    return pivot + to * (AimRigGeometry::kAimCameraAhead / len);
}

// The height grows with the figure: 1.2 above the feet at scale 1, 1.8 at scale 1.5.
glm::vec3 LayoutSight::Torso(const glm::vec3& feet, float scale) {
    return feet + glm::vec3(0, 1.2f * scale, 0);
}

// The offset is in the trap's own axes, with +z as its front. Check gives a trap a box 1.3 deep,
// so its front face is at 0.65 and the lock lies just outside it.
glm::vec3 LayoutSight::Lock(const LayoutPoint& trap) {
    return trap.position + Quat::Euler(0, trap.yaw, 0) * glm::vec3(0, 1.0f, 0.66f);
}

LayoutSight::Shape LayoutSight::ShapeOf(const MapPiece& p) {
    Shape s;
    // The kind stays None, which makes Hits report a miss for a piece without a collider.
    if (!p.collider) return s;
    const glm::vec3 half = p.size * 0.5f;
    switch (p.shape) {
        case PrimitiveType::Sphere: {
            const float hi = std::max({half.x, half.y, half.z}), lo = std::min({half.x, half.y, half.z});
            // Half extents within a tenth of the largest count as round: 1.0, 0.95 and 0.92 differ
            // by 0.08 and give a sphere of radius 1.0.
            if (hi - lo <= 0.1f * hi) {
                s.kind = Shape::Kind::Sphere;
                s.radius = hi;
                return s;
            }
            s.kind = Shape::Kind::Capsule;
            // Ties go to x, then y. Half extents of 0.5, 2 and 0.5 give axis 1, radius 0.5 and a
            // half core of 1.5, so core plus radius reaches the full 2.
            s.axis = half.x >= half.y && half.x >= half.z ? 0 : (half.y >= half.z ? 1 : 2);
            s.radius = std::max(half[(s.axis + 1) % 3], half[(s.axis + 2) % 3]);
            s.halfCore = std::max(half[s.axis] - s.radius, 0.0f);
            return s;
        }
        case PrimitiveType::Capsule:
            s.kind = Shape::Kind::Capsule;
            s.axis = 1;
            s.radius = std::max(half.x, half.z);
            s.halfCore = std::max(half.y - s.radius, 0.0f);
            return s;
        case PrimitiveType::Plane:
            s.kind = Shape::Kind::Box;
            // The piece's own y size is ignored; a thin but non-zero thickness keeps the division
            // by half in Hits valid.
            s.half = {half.x, 0.005f, half.z};
            return s;
        default:
            s.kind = Shape::Kind::Box;
            s.half = half;
            return s;
    }
}

// Touching counts as a hit, and so does starting inside. The caller's t is written on a hit and
// left untouched on a miss.
bool LayoutSight::Hits(const MapPiece& piece, const glm::vec3& a, const glm::vec3& b, float* t) {
    const Shape s = ShapeOf(piece);
    float hit = 0.0f;
    bool ok = false;
    switch (s.kind) {
        case Shape::Kind::None:
            return false;
        case Shape::Kind::Box: {
            const glm::quat inv = glm::inverse(piece.rotation);
            // Moving both ends into the piece's axes and dividing by the half extents turns the
            // box into the unit cube. The mapping keeps proportions along the segment, so the
            // fraction found is valid for a-b as well.
            ok = SegmentUnitBox((inv * (a - piece.position)) / s.half, (inv * (b - piece.position)) / s.half,
                                hit);
            break;
        }
        case Shape::Kind::Sphere:
            ok = SegmentUnitSphere((a - piece.position) / s.radius, (b - piece.position) / s.radius, hit);
            break;
        case Shape::Kind::Capsule: {
            glm::vec3 axis(0.0f);
            axis[s.axis] = 1.0f;
            // The capsule is all points within radius of this core segment, so the test comes down
            // to a distance between two segments.
            const glm::vec3 core = piece.rotation * axis * s.halfCore;
            ok = SegmentDistance(a, b, piece.position - core, piece.position + core) <= s.radius;
            // Entry point: march to the first sample inside, good enough for ordering blockers.
            if (ok) {
                for (int i = 0; i <= 64; ++i) {
                    const float u = static_cast<float>(i) / 64.0f;
                    const glm::vec3 p = a + (b - a) * u;
                    // Passing p twice makes this a point-to-core distance. The step is 1/64 of the
                    // segment, so on a 16 m line the entry is placed to within about 0.25 m.
                    if (SegmentDistance(p, p, piece.position - core, piece.position + core) <= s.radius) {
                        hit = u;
                        break;
                    }
                }
            }
            break;
        }
    }
    if (ok && t) *t = hit;
    return ok;
}

const MapPiece* LayoutSight::FirstBlocker(const MapData& map, const glm::vec3& a, const glm::vec3& b) {
    const MapPiece* best = nullptr;
    // Starts above the largest possible fraction, 1, so the first hit is always taken. On equal
    // fractions the earlier piece in the map stays.
    float bestT = 2.0f;
    for (const MapPiece& p : map.pieces) {
        float t = 0.0f;
        if (Hits(p, a, b, &t) && t < bestT) bestT = t, best = &p;
    }
    return best;
}

std::vector<std::string> LayoutSight::Check(const MapData& map, const LayoutData& l, float bossScale) {
    std::vector<std::string> faults;

    // Figures stand here at their starting places for the whole check, including while another
    // one's round is tested.
    std::vector<Obstacle> figures;
    for (size_t i = 0; i < l.enemies.size(); ++i)
        figures.push_back({"enemy " + std::to_string(i),
                           Block(l.enemies[i].at.position, l.enemies[i].at.yaw, {0.7f, 1.8f, 0.4f})});
    if (l.boss)
        figures.push_back({"the boss", Block(l.boss->at.at.position, l.boss->at.at.yaw,
                                             glm::vec3(0.7f, 1.8f, 0.4f) * bossScale)});
    for (size_t i = 0; i < l.civilians.size(); ++i)
        figures.push_back({"civilian " + std::to_string(i),
                           Block(l.civilians[i].at.position, l.civilians[i].at.yaw, {0.7f, 1.8f, 0.4f})});
    for (size_t i = 0; i < l.barrels.size(); ++i)
        figures.push_back(
            {"barrel " + std::to_string(i), Block(l.barrels[i].position, 0, {0.6f, 0.9f, 0.6f})});
    for (size_t i = 0; i < l.traps.size(); ++i)
        figures.push_back(
            {"trap " + std::to_string(i), Block(l.traps[i].position, l.traps[i].yaw, {1.3f, 2.2f, 1.3f})});

    // What hides a target point from the aiming camera turned at it, if anything; the line stops short so
    // the target's own block does not count.
    auto blocker = [&](const glm::vec3& target, const std::string& self,
                       bool withFigures) -> std::optional<std::string> {
        const glm::vec3 eye = AimCamera(l.player, target);
        const glm::vec3 dir = target - eye;
        const float len = glm::length(dir);
        // At a distance of 10 the line is cut to 9.7 of it.
        const glm::vec3 end = eye + dir * ((len - 0.3f) / len);
        // The map is asked first, so a wall is named even when a figure also stands in the way.
        // Among the figures the first in the list is named, not the nearest.
        if (const MapPiece* p = FirstBlocker(map, eye, end))
            return (p->group.empty() ? "" : p->group + "/") + p->name;
        if (withFigures)
            for (const Obstacle& o : figures)
                if (o.what != self && Hits(o.box, eye, end)) return o.what;
        return std::nullopt;
    };
    auto sight = [&](const std::string& who, const glm::vec3& target, const std::string& self,
                     bool withFigures) {
        if (auto b = blocker(target, self, withFigures))
            faults.push_back(who + " at " + Fmt(target) + " is hidden by " + *b);
    };
    // A figure's torso: its centre must be seen, and its body on at least one side of it, so a shot has
    // more to go on than a sliver beside a pole.
    auto body = [&](const std::string& who, const glm::vec3& torso, const std::string& self, bool withFigures,
                    float scale) {
        if (auto b = blocker(torso, self, withFigures)) {
            faults.push_back(who + " at " + Fmt(torso) + " is hidden by " + *b);
            return;
        }
        const glm::vec3 look = torso - AimCamera(l.player, torso);
        // Horizontal and square to the line of sight. It vanishes when looking straight up or
        // down, and then the centre test alone decides.
        glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), look);
        if (glm::length(side) < 1e-4f) return;
        side = glm::normalize(side) * (kBodySide * scale);
        auto left = blocker(torso - side, self, withFigures),
             right = blocker(torso + side, self, withFigures);
        if (left && right) faults.push_back(who + " at " + Fmt(torso) + " is mostly hidden by " + *left);
    };
    // A walker must be in sight for most of its round, or the player waits too long for a shot.
    auto walk = [&](const std::string& who, const ActorPoint& a, float scale, const std::string& self) {
        // The round begins at the starting place and goes on through the route points that exist;
        // unknown names are skipped.
        std::vector<glm::vec3> stops{a.at.position};
        for (const std::string& step : a.route)
            if (const NamedPoint* p = l.FindPoint(step)) stops.push_back(p->at.position);
        if (stops.size() < 2) return;
        // Start S with route A, B becomes S, A, B, A, so the way back from B to A is sampled too.
        // With a single route point there is just the leg out.
        if (stops.size() > 2) stops.push_back(stops[1]);  // the round wraps to its first point
        int seen = 0, all = 0;
        std::string what;
        for (size_t i = 0; i + 1 < stops.size(); ++i) {
            // Rounded down but at least 1, so a leg of 3.7 gets 3 samples, at 0, 1/3 and 2/3. The
            // end is left to the next leg, which avoids counting it twice, and all can never be 0
            // in the division below.
            const int n = std::max(1, static_cast<int>(glm::distance(stops[i], stops[i + 1]) / kWalkSample));
            for (int k = 0; k < n; ++k) {
                const glm::vec3 at =
                    glm::mix(stops[i], stops[i + 1], static_cast<float>(k) / static_cast<float>(n));
                ++all;
                if (auto b = blocker(Torso(at, scale), self, true))
                    what = *b;
                else
                    ++seen;
            }
        }
        // With 5 of 10 samples seen, 5 is below 6 and the message says 50%. The blocker it names
        // is the one from the last hidden sample.
        if (seen < all * kWalkInSight)
            faults.push_back(who + " is hidden for " + std::to_string((all - seen) * 100 / all) +
                             "% of its round, by " + what);
    };
    auto stands = [&](const std::string& who, const glm::vec3& feet, float height) {
        bool support = false;
        // Looks from 0.2 above the feet to 0.2 below, so small gaps or a slightly sunken figure
        // still count as standing.
        for (const MapPiece& p : map.pieces)
            if (Hits(p, feet + glm::vec3(0, 0.2f, 0), feet - glm::vec3(0, 0.2f, 0))) {
                support = true;
                break;
            }
        if (!support) faults.push_back(who + " at " + Fmt(feet) + " has nothing to stand on");
        // Starts 0.35 up so that the floor and low steps do not count as a wall. It follows one
        // vertical line above the feet, not the figure's full width.
        if (height > 0.0f)
            if (const MapPiece* p =
                    FirstBlocker(map, feet + glm::vec3(0, 0.35f, 0), feet + glm::vec3(0, height, 0)))
                faults.push_back(who + " at " + Fmt(feet) + " stands inside " +
                                 (p->group.empty() ? "" : p->group + "/") + p->name);
    };
    auto route = [&](const std::string& who, const ActorPoint& a, float scale) {
        for (const std::string& step : a.route) {
            const NamedPoint* p = l.FindPoint(step);
            if (!p) continue;
            // Figures are left out here, so only the map can hide a route point; walk does take
            // them into account.
            sight(who + " walking to " + step, Torso(p->at.position, scale), "", false);
            stands("point " + step, p->at.position, 1.8f * scale);
        }
    };

    stands("the post", l.player.position, 1.8f);
    for (size_t i = 0; i < l.enemies.size(); ++i) {
        const std::string who = "enemy " + std::to_string(i);
        body(who, Torso(l.enemies[i].at.position), who, true, 1.0f);
        stands(who, l.enemies[i].at.position, 1.8f);
        route(who, l.enemies[i], 1.0f);
        walk(who, l.enemies[i], 1.0f, who);
    }
    if (l.boss) {
        body("the boss", Torso(l.boss->at.at.position, bossScale), "the boss", true, bossScale);
        stands("the boss", l.boss->at.at.position, 1.8f * bossScale);
        route("the boss", l.boss->at, bossScale);
        walk("the boss", l.boss->at, bossScale, "the boss");
    }
    // Civilians get no sight test of their own, but their boxes can still hide others.
    for (size_t i = 0; i < l.civilians.size(); ++i) {
        stands("civilian " + std::to_string(i), l.civilians[i].at.position, 1.8f);
        for (const std::string& step : l.civilians[i].route)
            if (const NamedPoint* p = l.FindPoint(step)) stands("point " + step, p->at.position, 1.8f);
    }
    for (size_t i = 0; i < l.barrels.size(); ++i) {
        const std::string who = "barrel " + std::to_string(i);
        stands(who, l.barrels[i].position, 0.9f);
        // 0.45 is half the barrel's height, so the line aims at its middle.
        sight(who, l.barrels[i].position + glm::vec3(0, 0.45f, 0), who, true);
    }
    for (size_t i = 0; i < l.traps.size(); ++i) {
        const std::string who = "trap " + std::to_string(i);
        const LayoutPoint& trap = l.traps[i];
        stands(who, trap.position, 2.2f);
        const glm::vec3 lock = Lock(trap);
        sight(who + "'s lock", lock, who, true);
        const glm::vec3 toEye =
            glm::inverse(Quat::Euler(0, trap.yaw, 0)) * (AimCamera(l.player, lock) - lock);
        // toEye is in the trap's axes, where z points out of its front. The camera must lie within
        // about 55 degrees of that front, measured flat: x = 1 with z = 0.8 passes, z = 0.6 does
        // not.
        if (toEye.z <= std::abs(toEye.x) * 0.7f) faults.push_back(who + "'s lock faces away from the post");
    }
    return faults;
}

}  // namespace ls
