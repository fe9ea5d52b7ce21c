#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/video/MeshRenderer.h"

namespace ls {

// The triangles of one primitive, in the sizes MeshRenderer documents, centred on the origin; or of a
// loaded model's part, in its node's space. Triangles wind counter-clockwise seen from outside.
struct PrimitiveMesh {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    // One per vertex, multiplied into the material's colour; empty means white.
    std::vector<glm::vec3> colors;
    float boundingRadius = 0;  // of a sphere round the origin holding every vertex
    bool closed = true;        // back faces are never seen

    // Sets boundingRadius from the vertices.
    void MeasureBounds();

    // `segments` round the axis (one of Levels) gives a lighter version of a round shape, for when it is
    // small on screen; 0 gives the full detail. Ignored for the flat shapes.
    static PrimitiveMesh Make(PrimitiveType type, int segments = 0);
    // The segment counts of the lighter versions of a round shape, lightest first. Empty for the others.
    static const std::vector<int>& Levels(PrimitiveType type);
};

}  // namespace ls
