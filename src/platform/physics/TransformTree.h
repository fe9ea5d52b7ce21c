#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ls {

class Transform;
struct LifeToken;

// The transforms that carry physics components and their ancestors, in depth-first order, with a copy of
// each local pose and the world pose derived from it. Transforms keep no change flags, so changes are
// found by comparing against the copies: all of them (CheckAll) or only the recently moving ones
// (CheckHot), which is what makes a check before every query affordable.
class TransformTree {
public:
    struct Node {
        Transform* t = nullptr;
        Transform* parentT = nullptr;
        int parent = -1;
        int end = 0;          // one past the last node of this subtree
        float local[10]{};    // position, rotation (w x y z as stored), scale when last seen
        glm::mat3 linear{1.0f};  // world rotation and scale, as Transform::TransformPoint applies them
        glm::vec3 pos{0.0f};
        glm::quat rot{1, 0, 0, 0};
        glm::vec3 scale{1.0f};
        std::shared_ptr<LifeToken> life;  // set for ancestors nobody tells us about when they go
        uint32_t changeStamp = 0;
        uint32_t changeIndex = 0;
        uint16_t quiet = 0;  // full checks in a row without a change
        bool fresh = true;
        bool hot = true;
    };
    struct Change {
        int node;
        bool local;  // the node's own local pose changed (not only an ancestor's)
    };

    // Full checks a node must stay unchanged before it is no longer checked before every query.
    static constexpr uint16_t kQuietChecks = 16;

    // `anchors` are live transforms whose removal the caller learns of; their ancestors are watched.
    void Rebuild(const std::vector<Transform*>& anchors);
    int Find(const Transform* t) const;
    // False when the hierarchy changed or a watched ancestor is gone: Rebuild, then check again.
    bool CheckAll();
    bool CheckHot();
    // Check this node before every query from now on (it was just moved through the physics API).
    void MarkHot(int node);
    // The caller wrote this transform itself: take the new local pose without reporting a local change.
    void Refresh(int node);

    const std::vector<Change>& Changes() const { return changes_; }
    void ClearChanges();

    size_t size() const { return nodes_.size(); }
    const Node& node(int i) const { return nodes_[static_cast<size_t>(i)]; }
    glm::vec3 TransformPoint(int i, const glm::vec3& p) const {
        const Node& n = nodes_[static_cast<size_t>(i)];
        return n.pos + n.linear * p;
    }

private:
    bool Alive(const Node& n) const;
    bool SameLocal(const Node& n) const;
    void TakeLocal(Node& n);
    void ComputeWorld(int i);
    void Report(int i, bool local);
    void RecomputeBelow(int i);

    std::vector<Node> nodes_;
    std::unordered_map<const Transform*, int> index_;
    std::vector<int> hot_;
    std::vector<Change> changes_;
    uint32_t stamp_ = 1;
};

}  // namespace ls
