#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <type_traits>
#include <vector>

namespace ls {

// World positions through `uViewProj`, with a colour worked out per vertex (location 0: vec3, 1: rgba).
inline constexpr const char* kVertexColourVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

// The fragment stage of every pass whose colour is worked out per vertex.
inline constexpr const char* kVertexColourFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// A vertex array with one vertex and one index buffer, filled afresh by each frame's pass. Its owner binds
// it once and sets its vertex layout; Draw uploads and draws.
class StreamMesh {
public:
    StreamMesh() {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        Bind();
    }
    ~StreamMesh() {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
    }
    StreamMesh(const StreamMesh&) = delete;
    StreamMesh& operator=(const StreamMesh&) = delete;

    // Binds the vertex array and both buffers, so attribute pointers and uploads go to this mesh.
    void Bind() const {
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    }

    // Binds, uploads both lists and draws them as triangles.
    template <class Vertex, class Index>
    void Draw(const std::vector<Vertex>& vertices, const std::vector<Index>& indices) const {
        static_assert(std::is_same_v<Index, uint16_t> || std::is_same_v<Index, uint32_t>);
        Bind();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(Index)),
                     indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()),
                       sizeof(Index) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
    }

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace ls
