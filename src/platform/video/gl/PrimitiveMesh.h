#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/video/MeshRenderer.h"

namespace ls {

// The triangles of one primitive, in the sizes MeshRenderer documents, centred on the origin.
// Triangles wind counter-clockwise seen from outside.
struct PrimitiveMesh {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    float boundingRadius = 0;  // of a sphere round the origin holding every vertex
    bool closed = true;        // back faces are never seen

    // `coarse` gives a lighter version of the round shapes, for when they are small on screen.
    static PrimitiveMesh Make(PrimitiveType type, bool coarse = false);
};

}  // namespace ls
