/*
 * Adds windows and their trims to a model's parts as thin panels and boxes, and darkens wall
 * vertices by position. Weathering changes only vertices that already exist, so a wall must be
 * filled before it is weathered.
 */
#include "BuildingParts.h"

#include <algorithm>
#include <cmath>

namespace modelgen {

void Weather(Part& p, size_t first, float hx, float hz) {
    ShadeFrom(p, first, [&](glm::vec3 q, glm::vec3) {
        const float corner = std::min(hx - std::fabs(q.x), hz - std::fabs(q.z));
        // Rises from 0 at the ground to 1 at 1.2 m, so the foot factor below is 0.84 at y = 0,
        // 0.92 at 0.6 m and 1 higher up.
        const float foot = std::clamp(q.y / 1.2f, 0.0f, 1.0f);
        return (0.84f + 0.16f * foot) * (0.9f + 0.1f * std::clamp(corner / 0.9f, 0.0f, 1.0f));
    });
}

void FlatWindow(Node& n, glm::vec3 centre, glm::vec3 out, glm::vec3 side, float w, float h, const char* sill,
                glm::vec4 sillColor) {
    const glm::vec3 up(0, 1, 0);
    Part& f = n.Add("frame", kFrameColor);
    Panel(f, centre + out * 0.03f - side * (w * 0.5f + 0.08f) - up * (h * 0.5f + 0.08f), side * (w + 0.16f),
          up * (h + 0.16f), 1, 1);
    Part& g = n.Add("glass", kGlassColor);
    const size_t first = g.positions.size();
    Panel(g, centre + out * 0.06f - side * (w * 0.5f) - up * (h * 0.5f), side * w, up * h, 1, 1);
    ShadeFrom(g, first, [&](glm::vec3 q, glm::vec3) { return q.y < centre.y ? 0.7f : 1.0f; });
    Part& s = n.Add(sill, sillColor);
    // Opposite corners of the sill; `side` may point down an axis, hence the min and max below.
    const glm::vec3 a = centre - up * (h * 0.5f + 0.1f) - side * (w * 0.5f + 0.12f);
    const glm::vec3 b = centre - up * (h * 0.5f + 0.02f) + side * (w * 0.5f + 0.12f) + out * 0.1f;
    // Its top only: the ledge catches the light, its thin front would not show.
    BoxFaces(s, glm::min(a, b), glm::max(a, b), kPosY);
}

// Reads only x and y of `c`. With c.y = 2.2 and h = 1.2 the sill spans 1.43 to 1.51 and the lintel
// 2.9 to 3.04.
void Surround(Part& p, glm::vec3 c, float w, float h, float wall) {
    BoxFaces(p, {c.x - w * 0.5f - 0.12f, c.y - h * 0.5f - 0.17f, wall},
             {c.x + w * 0.5f + 0.12f, c.y - h * 0.5f - 0.09f, wall + 0.12f}, kPosY | kPosZ);
    BoxFaces(p, {c.x - w * 0.5f - 0.1f, c.y + h * 0.5f + 0.1f, wall},
             {c.x + w * 0.5f + 0.1f, c.y + h * 0.5f + 0.24f, wall + 0.06f}, kPosZ);
}

}  // namespace modelgen
