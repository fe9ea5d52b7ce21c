/*
 * Moves a walker round a looping list of points without keeping state: the caller holds the index,
 * steps towards its point and asks for the next.
 */
#include "actors/enemies/RouteWalker.h"

#include "platform/core/Random.h"

namespace ls {

GameObject* RouteWalker::PointAt(const std::vector<Ref<GameObject>>& points, int index) {
    if (index < 0 || static_cast<size_t>(index) >= points.size()) return nullptr;
    return points[static_cast<size_t>(index)].get();
}

float RouteWalker::DistanceTo(const Transform& walker, const GameObject* point) {
    return point ? Vec::Distance(walker.position(), point->transform().position()) : 0.0f;
}

float RouteWalker::Step(Transform& walker, const GameObject* point, float speed, float turnRate, float dt) {
    if (!point) return 0.0f;
    const Transform& p = point->transform();
    walker.SetPosition(Vec::MoveTowards(walker.position(), p.position(), speed * dt));
    // The fraction applies to the angle still left, so the turn eases out: rate 1 with dt 0.02
    // closes 2% of it.
    walker.SetRotation(Quat::Slerp(walker.rotation(), p.rotation(), turnRate * dt));
    return Vec::Distance(walker.position(), p.position());
}

int RouteWalker::Next(int index, size_t count) {
    // An empty list would mean a modulo by zero. With four points, -1 gives 0 and 3 wraps to 0.
    if (count == 0) return index;
    if (index < 0) return 0;
    return static_cast<int>((static_cast<size_t>(index) + 1) % count);
}

float RouteWalker::PauseAtPoint() {
    return static_cast<float>(Random::Range(3, 5));
}

}  // namespace ls
