#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <unordered_map>
#include <vector>

#include "platform/core/TransformWatcher.h"

namespace ls {

class Transform;

// The transforms that carry physics components (anchors) and their ancestors, parents before children,
// with a copy of each local pose and the world pose derived from it. The tree watches every transform it
// holds, so a write puts that node on a list and a check looks only at the written nodes (CheckWritten)
// and what lies below them; CheckAll compares every node's version with the one it last took.
//
// Anchors come and go one at a time without renumbering (new nodes are appended, released ones left as
// gaps); a change of parent anywhere, or many gaps, calls for Rebuild, which renumbers.
class TransformTree : private TransformWatcher {
public:
    // The world pose of a watched transform, as Transform::TransformPoint, rotation() and lossyScale()
    // give it.
    struct Pose {
        glm::mat3 linear{1.0f};  // rotation and scale
        glm::vec3 pos{0.0f};
        glm::quat rot{1, 0, 0, 0};
        glm::vec3 scale{1.0f};
    };
    struct Change {
        int node;
        bool local;  // the node's own local pose changed (not only an ancestor's)
    };

    TransformTree() = default;
    ~TransformTree();
    TransformTree(const TransformTree&) = delete;
    TransformTree& operator=(const TransformTree&) = delete;

    // Watches a live transform whose removal the caller will report with Release; its ancestors are
    // watched along with it. The same transform may be acquired several times.
    int Acquire(Transform* anchor);
    void Release(int node);
    // Renumbers from the anchors' current hierarchy; node numbers change (use Find again).
    void Rebuild();
    bool WantsRebuild() const { return dead_ > 64 && dead_ * 4 > nodes_.size(); }
    int Find(const Transform* t) const;

    // False when a node's parent changed or a watched ancestor is gone (Failed() says which): release
    // and acquire again what is below it, or Rebuild, then check again.
    bool CheckAll();
    bool CheckWritten();
    // Whether any watched transform was written since the last check.
    bool AnyWritten() const { return !written_.empty(); }
    int Failed() const { return failed_; }
    // The live nodes of a subtree, its root first.
    void Subtree(int node, std::vector<int>& out) const;
    // The caller wrote this transform itself: take the new local pose without reporting a local change.
    void Refresh(int node);

    const std::vector<Change>& Changes() const { return changes_; }
    void ClearChanges();

    size_t size() const { return nodes_.size(); }  // gaps included
    size_t live() const { return nodes_.size() - dead_; }
    int parent(int i) const { return nodes_[static_cast<size_t>(i)].parent; }
    int firstChild(int i) const { return info_[static_cast<size_t>(i)].firstChild; }
    int nextSibling(int i) const { return info_[static_cast<size_t>(i)].nextSibling; }
    const Pose& pose(int i) const { return poses_[static_cast<size_t>(i)]; }
    glm::vec3 TransformPoint(int i, const glm::vec3& p) const {
        const Pose& n = poses_[static_cast<size_t>(i)];
        return n.pos + n.linear * p;
    }

private:
    // What a check reads, in one cache line.
    struct alignas(64) Node {
        Transform* t = nullptr;
        Transform* parentT = nullptr;
        uint64_t version = 0;  // the transform's version when last taken
        float local[10]{};     // position, rotation, scale when last taken
        int32_t parent = -1;
        uint32_t changeStamp = 0;
    };
    struct Info {
        int32_t firstChild = -1, nextSibling = -1;
        uint32_t changeIndex = 0;
        uint32_t uses = 0;  // acquisitions as an anchor
        bool fresh = true;
        bool dead = false;
        bool gone = false;     // its transform was freed
        bool written = false;  // on the written list
    };

    void TransformWritten(Transform& t, int slot) override;
    void TransformGone(Transform& t, int slot) override;
    void MarkWritten(size_t i);
    void Unwatch(size_t i);

    int Append(Transform* t, int parent);
    void Unlink(int node);
    bool Gone(size_t i) const;
    bool SameLocal(const Node& n) const;
    void TakeLocal(size_t i);
    void ComputeWorld(size_t i);
    void Report(size_t i, bool local);
    void RecomputeBelow(size_t i);

    std::vector<Node> nodes_;
    std::vector<Info> info_;
    std::vector<Pose> poses_;
    std::unordered_map<const Transform*, int> index_;
    std::vector<int> written_;
    std::vector<int> below_;  // scratch for RecomputeBelow
    std::vector<Change> changes_;
    size_t dead_ = 0;
    int failed_ = -1;
    uint32_t stamp_ = 1;
};

}  // namespace ls
