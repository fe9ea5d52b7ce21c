#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string>
#include <vector>

#include "mission/content/ContentLoader.h"
#include "platform/video/MeshAsset.h"
#include "platform/video/PrimitiveMesh.h"

using namespace ls;

namespace {

// A kit drawn from a model keeps its pieces as the colliders, so what is drawn must be where they are: a
// shot that visibly hits a wall or a tree hits its collider, and nothing solid stands where nothing is
// drawn. These check every shipped placement of every such kit, near and far versions both.
constexpr float kStrayM = 0.16f;  // how far a model's corner may stand out of its kit's pieces
constexpr float kCovered = 0.6f;  // the share of each solid piece's extent the model must reach over

// How far a point lies outside a piece's volume as drawn (its primitive), 0 inside. For round shapes it
// is measured along the ray from the centre, which is never less than the true distance.
float Outside(const MapPiece& p, const glm::vec3& world) {
    const glm::vec3 q = glm::inverse(p.rotation) * (world - p.position);
    const glm::vec3 half = 0.5f * p.size;
    switch (p.shape) {
        case PrimitiveType::Sphere:
        case PrimitiveType::Capsule: {
            const float k = glm::length(q / half);
            return k <= 1 ? 0.0f : (k - 1) * glm::length(q) / k;
        }
        case PrimitiveType::Cylinder: {
            const glm::vec2 r(q.x / half.x, q.z / half.z);
            const float k = glm::length(r);
            const float across = k <= 1 ? 0.0f : (k - 1) * glm::length(glm::vec2(q.x, q.z)) / k;
            return glm::length(glm::vec2(across, std::max(std::fabs(q.y) - half.y, 0.0f)));
        }
        default:
            return glm::length(glm::max(glm::abs(q) - half, glm::vec3(0.0f)));
    }
}

struct Placed {
    std::vector<glm::vec3> corners;
    std::vector<glm::vec3> surface;  // points over every triangle, a quarter metre or less apart
    std::vector<const MapPiece*> pieces;
};

void Corners(const MeshAsset& a, const MeshAsset::Node& n, const glm::mat4& m, Placed& out) {
    const glm::mat4 at = m * MeshAsset::Local(n);
    for (const MeshAsset::Part& part : n.parts) {
        const PrimitiveMesh& mesh = *part.mesh;
        for (const PrimitiveMesh::Vertex& v : mesh.vertices)
            out.corners.emplace_back(at * glm::vec4(v.position, 1));
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            glm::vec3 c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = at * glm::vec4(mesh.vertices[mesh.indices[t + static_cast<size_t>(k)]].position, 1);
            const float edge =
                std::max({glm::distance(c[0], c[1]), glm::distance(c[1], c[2]), glm::distance(c[2], c[0])});
            const int n = std::clamp(static_cast<int>(std::ceil(edge / 0.25f)), 1, 40);
            for (int i = 0; i <= n; ++i)
                for (int j = 0; i + j <= n; ++j) {
                    const float u = static_cast<float>(i) / static_cast<float>(n),
                                w = static_cast<float>(j) / static_cast<float>(n);
                    out.surface.push_back(c[0] + (c[1] - c[0]) * u + (c[2] - c[0]) * w);
                }
        }
    }
    for (int c : n.children) Corners(a, a.nodes[static_cast<size_t>(c)], at, out);
}

// Every placement drawn from a model, or only the first of each kit.
std::map<std::string, Placed> Placements(const MapData& map, bool firstOnly = false) {
    std::map<std::string, Placed> out;
    for (const MapModel& m : map.models) {
        if (firstOnly && m.group.size() > 2 && m.group.compare(m.group.size() - 2, 2, "_0") != 0) continue;
        const glm::mat4 place = glm::translate(glm::mat4(1), m.position) * glm::mat4_cast(m.rotation) *
                                glm::scale(glm::mat4(1), m.scale);
        const MeshAsset::Node& node = m.asset->nodes[static_cast<size_t>(m.node)];
        Placed& p = out[m.group];
        Corners(*m.asset, node, place, p);
        if (const MeshAsset::Node* far = m.asset->Find(node.name + ContentLoader::kFarSuffix))
            Corners(*m.asset, *far, place, p);
    }
    for (const MapPiece& piece : map.pieces)
        if (!piece.shadow && out.count(piece.group)) out[piece.group].pieces.push_back(&piece);
    return out;
}

class KitModelFitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { content_ = new ContentSet(ContentLoader::LoadAll(LONGSHOT_CONTENT_DIR)); }
    static void TearDownTestSuite() {
        delete content_;
        content_ = nullptr;
    }
    static const ContentSet& content() { return *content_; }

private:
    static ContentSet* content_;
};
ContentSet* KitModelFitTest::content_ = nullptr;

TEST_F(KitModelFitTest, EveryCornerOfAModelIsOnItsKitsPieces) {
    for (const MapData* map : {&content().river, &content().town}) {
        const auto placed = Placements(*map);
        EXPECT_GE(placed.size(), 20u) << map->file;
        for (const auto& [group, p] : placed) {
            ASSERT_FALSE(p.corners.empty()) << group;
            float worst = 0;
            glm::vec3 at(0);
            for (const glm::vec3& c : p.corners) {
                float d = 1e9f;
                for (const MapPiece* piece : p.pieces) d = std::min(d, Outside(*piece, c));
                if (d > worst) worst = d, at = c;
            }
            EXPECT_LE(worst, kStrayM) << map->file << " " << group << ": a corner at " << at.x << ", " << at.y
                                      << ", " << at.z << " stands " << worst << " m out of the kit's pieces";
        }
    }
}

TEST_F(KitModelFitTest, EverySolidPieceIsDrawnOver) {
    for (const MapData* map : {&content().river, &content().town})
        for (const auto& [group, p] : Placements(*map, true))
            for (const MapPiece* piece : p.pieces) {
                if (!piece->collider || piece->drawn) continue;
                // The model's surface on the piece, in the piece's own axes.
                glm::vec3 lo(1e9f), hi(-1e9f);
                for (const glm::vec3& c : p.surface)
                    if (Outside(*piece, c) <= kStrayM) {
                        const glm::vec3 q = glm::inverse(piece->rotation) * (c - piece->position);
                        lo = glm::min(lo, q);
                        hi = glm::max(hi, q);
                    }
                const glm::vec3 reach = glm::max(hi - lo, glm::vec3(0.0f));
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_GE(reach[axis], kCovered * piece->size[axis] - 1e-4f)
                        << map->file << " " << group << "/" << piece->name << ": axis " << axis
                        << " drawn over " << reach[axis] << " m of " << piece->size[axis];
            }
}

}  // namespace
