#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace modelgen {

// Triangles of one material, faceted: every triangle has its own three vertices and its face's normal.
// Built in the game's frame (left-handed, +Y up, the model facing +Z); the writer turns it into glTF's.
struct Part {
    std::string material;
    glm::vec4 color{1.0f};
    std::vector<glm::vec3> positions, normals;

    // Counter-clockwise seen from outside in the game's frame: the cross of (b - a) and (c - a) points out.
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);
};

// One cross-section of a loft: an ellipse of half-widths rx, rz at height y, centred at (cx, cz).
struct Ring {
    float y, rx, rz, cx = 0, cz = 0;
};

// A closed tube through the rings (bottom to top) with `sides` flat faces round it, capped at both ends
// unless told otherwise. `turn` places it (for lofts along another axis).
void Loft(Part& p, const std::vector<Ring>& rings, int sides, bool capBottom = true, bool capTop = true,
          const glm::mat4& place = glm::mat4(1.0f));
// A box between two corners, then placed.
void Box(Part& p, glm::vec3 min, glm::vec3 max, const glm::mat4& place = glm::mat4(1.0f));

struct Node {
    std::string name;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    std::vector<Part> parts;
    std::vector<Node> children;

    Part& Add(const std::string& material, glm::vec4 color);
    Node& Child(const std::string& name, glm::vec3 at);
};

struct Model {
    std::string file;  // below the content folder, e.g. "models/human.gltf"
    std::vector<Node> roots;
};

glm::vec4 Rgb(uint32_t hex);

// Every model the game ships when nobody has modelled it yet.
std::vector<Model> FigureModels();

}  // namespace modelgen
