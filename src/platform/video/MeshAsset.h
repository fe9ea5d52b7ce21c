#pragma once
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/video/PrimitiveMesh.h"

namespace ls {

// A model that cannot be read; what() is one line naming the file and the fault.
class MeshAssetError : public std::runtime_error {
public:
    explicit MeshAssetError(const std::string& line) : std::runtime_error(line) {}
};

// A model read from a glTF 2.0 file (.gltf with its buffers embedded or beside it, or .glb): its named
// nodes with their local transforms, and each node's triangles grouped by material. Vertex colours, when
// the file has them, are kept per vertex; otherwise the material's base colour stands for the whole part.
// Headless runs read the same files: the hit boxes and the joints are placed from the nodes.
struct MeshAsset {
    struct Part {
        std::string material;  // the material's name in the file; "" when it has none
        Color color = Color::white();
        // Positions in the node's space; colors holds the file's vertex colours or is empty.
        std::shared_ptr<const PrimitiveMesh> mesh;
    };
    struct Node {
        std::string name;
        int parent = -1;  // index into nodes
        std::vector<int> children;
        glm::vec3 translation{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1.0f};
        std::vector<Part> parts;
        // Of the node's own triangles, in its space; empty (min above max) without any.
        glm::vec3 boundsMin{1e30f}, boundsMax{-1e30f};
        bool HasBounds() const { return boundsMin.x <= boundsMax.x; }
    };

    std::string file;       // as given to Load, for messages
    std::string generator;  // the file's asset.generator
    std::vector<Node> nodes;
    std::vector<int> roots;  // the nodes of the default scene

    const Node* Find(std::string_view name) const;
    // The node's triangles and its descendants', in the node's space.
    void Bounds(const Node& node, glm::vec3& min, glm::vec3& max) const;
    // How far the node's triangles and its descendants' reach from its parent's origin, its own transform
    // applied; 0 without any.
    float Reach(const Node& node) const;
    // The local matrix of a node.
    static glm::mat4 Local(const Node& node);

    // Reads a model. Buffers may only come from the file itself or from files in its folder.
    static std::shared_ptr<const MeshAsset> Load(const std::filesystem::path& file,
                                                 const std::string& displayName);
};

}  // namespace ls
