#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace ls {

class DebugDraw;

// The debug-draw lines, wire spheres and wire cubes, as GL lines over the scene, blended and without
// writing depth. Drawn with the scene's program, which must be in use with the view set.
class DebugLines {
public:
    DebugLines();
    ~DebugLines();
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    // False when there was nothing to draw.
    bool Draw(const DebugDraw& shapes);

private:
    struct Vertex {
        glm::vec3 pos;
        uint32_t rgba;
    };
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
};

}  // namespace ls
