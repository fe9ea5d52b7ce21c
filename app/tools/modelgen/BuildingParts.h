#pragma once
// Pieces of wall the buildings share: walls in courses, weathering, windows drawn on a wall, sills and
// lintels round an opening.
#include "ModelMesh.h"

namespace modelgen {

inline const glm::vec4 kGlassColor = Rgb(0x2a3c50), kFrameColor = Rgb(0xece8de);

// The four walls of a box footprint, [-hx, hx] x [0, h] x [-hz, hz], each face's cells shaded by `tone`.
template <class F>
void Walls(Part& p, float hx, float hz, float h, float cell, float row, F tone) {
    Courses(p, {-hx, 0, hz}, {2 * hx, 0, 0}, {0, h, 0}, cell, row, tone);   // front, +Z
    Courses(p, {hx, 0, -hz}, {-2 * hx, 0, 0}, {0, h, 0}, cell, row, tone);  // back
    Courses(p, {hx, 0, hz}, {0, 0, -2 * hz}, {0, h, 0}, cell, row, tone);   // +X
    Courses(p, {-hx, 0, -hz}, {0, 0, 2 * hz}, {0, h, 0}, cell, row, tone);  // -X
}

// Darker at the foot of a wall and into its corners, as the light there is.
void Weather(Part& p, size_t first, float hx, float hz);
// A window drawn on a wall: a frame, the pane a shade darker at the bottom, and a sill in `sill`; `out` is
// the wall's outward normal, `side` its horizontal direction.
void FlatWindow(Node& n, glm::vec3 centre, glm::vec3 out, glm::vec3 side, float w, float h, const char* sill,
                glm::vec4 sillColor);
// Sill and lintel round an opening (centre c, w x h) on a wall facing +Z at z = `wall`.
void Surround(Part& p, glm::vec3 c, float w, float h, float wall);

}  // namespace modelgen
