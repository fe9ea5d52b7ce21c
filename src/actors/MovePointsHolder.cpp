/*
 * Draws a list of points as a closed loop while debug drawing is on, and dumps the points' names
 * in route order.
 */
#include "actors/MovePointsHolder.h"

#include <nlohmann/json.hpp>

#include "platform/debugdraw/DebugDraw.h"

namespace ls {

void MovePointsHolder::Update() {
    if (DebugDraw::Enabled()) DrawRoute();
}

void MovePointsHolder::DrawRoute() const {
    const size_t n = MovePoints.size();
    for (size_t i = 0; i < n; ++i) {
        GameObject* a = MovePoints[i].get();
        // The modulo closes the loop: of three points, index 2 pairs with 0. An empty list never
        // gets here, so n is not zero.
        GameObject* b = MovePoints[(i + 1) % n].get();
        // A single point pairs with itself and draws nothing; a missing point drops the lines on
        // both its sides.
        if (a && b && a != b)
            DebugDraw::Line(a->transform().position(), b->transform().position(), Color::white());
    }
}

void MovePointsHolder::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    auto& pts = out["MovePoints"] = nlohmann::json::array();
    for (const auto& p : MovePoints) pts.push_back(p ? p->name : std::string());
}

}  // namespace ls
