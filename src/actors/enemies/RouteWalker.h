#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/GameObject.h"

namespace ls {

// The steps that enemies and civilians share when they walk a closed route of move points.
struct RouteWalker {
    // At this distance or closer a walker has arrived at its point.
    static constexpr float kArrivedDistance = 0.2f;

    // The point at `index`, or nullptr when the index is outside the list or the point is gone.
    static GameObject* PointAt(const std::vector<Ref<GameObject>>& points, int index);
    // 0 for a missing point, so the walker counts as arrived and moves on to the next one.
    static float DistanceTo(const Transform& walker, const GameObject* point);
    // One frame's walk: towards the point by speed * dt without passing it, and a turn towards its heading
    // by the fraction turnRate * dt. Returns the new distance.
    static float Step(Transform& walker, const GameObject* point, float speed, float turnRate, float dt);
    // The index after `index`, back to 0 after the last point.
    static int Next(int index, size_t count);
    // Seconds to stand at a point: 3 or 4.
    static float PauseAtPoint();
};

}  // namespace ls
