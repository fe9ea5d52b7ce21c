/*
 * Keeps the world poses of watched transforms in parallel arrays that share one node number. A
 * write to a transform only puts its node on written_; CheckWritten or CheckAll later takes the
 * local pose, derives the world pose from the parent's and records the node in changes_, where it
 * stays until ClearChanges. CheckAll goes by rising number and relies on parents having lower
 * numbers than their children, which Append and Rebuild both provide. A check that returns false
 * has stopped midway and has to be run again once the tree is mended.
 */
#include "platform/physics/TransformTree.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Transform.h"

namespace ls {

TransformTree::~TransformTree() {
    for (size_t i = 0; i < nodes_.size(); ++i) Unwatch(i);
}

void TransformTree::Unwatch(size_t i) {
    Info& info = info_[i];
    // A dead node was unwatched when it died, so its transform may be long gone without telling us.
    if (info.gone || info.dead) return;
    Transform* t = nodes_[i].t;
    if (t->watcher() == this) t->SetWatcher(nullptr, -1);
}

void TransformTree::TransformWritten(Transform&, int slot) {
    MarkWritten(static_cast<size_t>(slot));
}

void TransformTree::TransformGone(Transform& t, int slot) {
    const size_t i = static_cast<size_t>(slot);
    // The transform cannot be read once it is freed, so the node is only flagged and listed here;
    // the next check fails on it unless it has been released by then.
    info_[i].gone = true;
    // A new transform may come to live at the same address.
    auto it = index_.find(&t);
    if (it != index_.end() && it->second == slot) index_.erase(it);
    MarkWritten(i);
}

void TransformTree::MarkWritten(size_t i) {
    Info& info = info_[i];
    if (info.written || info.dead) return;
    info.written = true;
    written_.push_back(static_cast<int>(i));
}

// The parent must already have its node, which keeps parents at lower numbers than their children.
// The parent seen now is kept in parentT, and Gone later compares it with the transform's current
// one.
int TransformTree::Append(Transform* t, int parent) {
    const int i = static_cast<int>(nodes_.size());
    Node n;
    n.t = t;
    n.parentT = t->parent();
    n.parent = parent;
    Info info;
    if (parent >= 0) {
        Info& p = info_[static_cast<size_t>(parent)];
        info.nextSibling = p.firstChild;
        p.firstChild = i;
    }
    nodes_.push_back(n);
    info_.push_back(info);
    poses_.emplace_back();
    index_[t] = i;
    t->SetWatcher(this, i);
    MarkWritten(static_cast<size_t>(i));
    return i;
}

int TransformTree::Acquire(Transform* anchor) {
    auto it = index_.find(anchor);
    if (it != index_.end()) {
        ++info_[static_cast<size_t>(it->second)].uses;
        return it->second;
    }
    // The missing part of the chain above, appended from the top so parents come first.
    std::vector<Transform*> chain;
    // If root R is known and the anchor is B under A under R, chain is B, A and above is R. A is
    // appended under R, then B under A, and only B's uses goes up; A stays at 0 and is held by
    // having a child.
    for (Transform* t = anchor; t && !index_.count(t); t = t->parent()) chain.push_back(t);
    Transform* above = chain.back()->parent();
    int parent = above ? index_.at(above) : -1;
    for (size_t k = chain.size(); k-- > 0;) parent = Append(chain[k], parent);
    ++info_[static_cast<size_t>(parent)].uses;
    return parent;
}

void TransformTree::Unlink(int node) {
    const int p = nodes_[static_cast<size_t>(node)].parent;
    if (p < 0) return;
    int* link = &info_[static_cast<size_t>(p)].firstChild;
    while (*link != -1 && *link != node) link = &info_[static_cast<size_t>(*link)].nextSibling;
    if (*link == node) *link = info_[static_cast<size_t>(node)].nextSibling;
}

// Takes back one Acquire; a number that is out of range, dead or without uses is ignored. A freed
// number stays as a gap, so the other nodes keep theirs until Rebuild.
void TransformTree::Release(int node) {
    if (node < 0 || static_cast<size_t>(node) >= nodes_.size()) return;
    Info& first = info_[static_cast<size_t>(node)];
    if (first.dead || first.uses == 0) return;
    --first.uses;
    // Nodes nothing needs any more go, and with them ancestors kept only for them.
    for (int i = node; i >= 0;) {
        const size_t k = static_cast<size_t>(i);
        Info& info = info_[k];
        if (info.dead || info.uses > 0 || info.firstChild != -1) break;
        const int p = nodes_[k].parent;
        // Unlinking comes before the step up, or the parent would still show this child and the
        // loop would stop there.
        Unlink(i);
        Unwatch(k);
        info.dead = true;
        auto it = index_.find(nodes_[k].t);
        if (it != index_.end() && it->second == i) index_.erase(it);
        ++dead_;
        i = p;
    }
}

// Anchors whose transform was freed must be released before this, because the parent chain of
// every remaining anchor is walked.
void TransformTree::Rebuild() {
    // The anchors in their present order, with how often each was acquired.
    std::vector<std::pair<Transform*, uint32_t>> anchors;
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (!info_[i].dead && info_[i].uses > 0) anchors.push_back({nodes_[i].t, info_[i].uses});

    // Which transforms are needed: the anchors and everything above them.
    std::unordered_map<const Transform*, uint32_t> need;
    need.reserve(anchors.size() * 2 + 16);
    std::vector<Transform*> roots;
    for (auto [a, uses] : anchors) {
        auto [it, inserted] = need.try_emplace(a, uses);
        if (!inserted) {
            it->second = uses;
            continue;  // its ancestors are in already
        }
        for (Transform* t = a;;) {
            Transform* p = t->parent();
            if (!p) {
                roots.push_back(t);
                break;
            }
            // This ancestor is in already, so the walk that added it has gone on to the root and
            // recorded it.
            if (!need.try_emplace(p, 0).second) break;
            t = p;
        }
    }

    // Transforms no longer needed stop being watched.
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (!info_[i].dead && !info_[i].gone && !need.count(nodes_[i].t)) Unwatch(i);

    std::vector<Node> oldNodes;
    std::vector<Info> oldInfo;
    std::vector<Pose> oldPoses;
    std::unordered_map<const Transform*, int> oldIndex;
    oldNodes.swap(nodes_);
    oldInfo.swap(info_);
    oldPoses.swap(poses_);
    oldIndex.swap(index_);
    nodes_.reserve(need.size());
    info_.reserve(need.size());
    poses_.reserve(need.size());
    index_.reserve(need.size() * 2 + 16);
    dead_ = 0;
    written_.clear();

    // Depth first, so every parent comes before its children.
    struct Item {
        Transform* t;
        int parent;
    };
    std::vector<Item> stack;
    for (Transform* root : roots) {
        stack.push_back({root, -1});
        while (!stack.empty()) {
            const Item item = stack.back();
            stack.pop_back();
            Node n;
            Info info;
            Pose pose;
            n.t = item.t;
            n.parentT = item.t->parent();
            n.parent = item.parent;
            auto o = oldIndex.find(item.t);
            if (o != oldIndex.end()) {
                const size_t k = static_cast<size_t>(o->second);
                // The old pose is kept only under the same direct parent. A change of parent
                // higher up needs no test here: that ancestor stays fresh, so the next check
                // recomputes it and everything below it, this node included.
                if (!oldInfo[k].fresh && oldNodes[k].parentT == n.parentT) {
                    n.version = oldNodes[k].version;
                    std::memcpy(n.local, oldNodes[k].local, sizeof n.local);
                    pose = oldPoses[k];
                    info.fresh = false;
                }
            }
            info.uses = need[item.t];
            const int i = static_cast<int>(nodes_.size());
            if (item.parent >= 0) {
                Info& p = info_[static_cast<size_t>(item.parent)];
                info.nextSibling = p.firstChild;
                p.firstChild = i;
            }
            index_[item.t] = i;
            nodes_.push_back(n);
            info_.push_back(info);
            poses_.push_back(pose);
            item.t->SetWatcher(this, i);
            // New here, moved under another parent, or written since last taken.
            if (info.fresh || n.version != item.t->version()) MarkWritten(static_cast<size_t>(i));
            const auto& children = item.t->children();
            for (size_t k = children.size(); k-- > 0;)
                if (need.count(children[k])) stack.push_back({children[k], i});
        }
    }

    // Changes found but not yet handed over survive the renumbering.
    std::vector<Change> pending;
    pending.swap(changes_);
    ++stamp_;
    // Each change is carried over by its transform, since its number is an old one; changes of
    // transforms not kept are dropped.
    for (const Change& c : pending) {
        auto it = index_.find(oldNodes[static_cast<size_t>(c.node)].t);
        if (it != index_.end()) Report(static_cast<size_t>(it->second), c.local);
    }
}

int TransformTree::Find(const Transform* t) const {
    auto it = index_.find(t);
    return it == index_.end() ? -1 : it->second;
}

// A watched transform freed without us being told, or one moved to another parent.
bool TransformTree::Gone(size_t i) const {
    // Tested first, because a freed transform must not be asked for its parent.
    if (info_[i].gone) return true;
    return nodes_[i].t->parent() != nodes_[i].parentT;
}

bool TransformTree::SameLocal(const Node& n) const {
    const Transform& t = *n.t;
    // Bytes are compared, so an unchanged NaN equals itself and does not look like a move after
    // every write, while 0 and -0 count as different.
    return std::memcmp(&n.local[0], &t.localPosition(), 12) == 0 &&
           std::memcmp(&n.local[3], &t.localRotation(), 16) == 0 &&
           std::memcmp(&n.local[7], &t.localScale(), 12) == 0;
}

void TransformTree::TakeLocal(size_t i) {
    Node& n = nodes_[i];
    const Transform& t = *n.t;
    std::memcpy(&n.local[0], &t.localPosition(), 12);
    std::memcpy(&n.local[3], &t.localRotation(), 16);
    std::memcpy(&n.local[7], &t.localScale(), 12);
    info_[i].fresh = false;
}

void TransformTree::ComputeWorld(size_t i) {
    const Node& n = nodes_[i];
    const Transform& t = *n.t;
    Pose& w = poses_[i];
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    const glm::vec3& s = t.localScale();
    const glm::mat3 l(r[0] * s.x, r[1] * s.y, r[2] * s.z);
    if (n.parent < 0) {
        w.linear = l;
        w.pos = t.localPosition();
        w.rot = t.localRotation();
        w.scale = s;
    } else {
        const Pose& p = poses_[static_cast<size_t>(n.parent)];
        // linear is multiplied in full and so keeps the skew of an uneven scale above a rotation,
        // which rot and scale, combined on their own, cannot show. An unturned parent at x = 10
        // with scale 2 puts a child at local x = 3 at 10 + 6 = 16.
        w.linear = p.linear * l;
        w.pos = p.pos + p.linear * t.localPosition();
        w.rot = p.rot * t.localRotation();
        w.scale = p.scale * s;
    }
}

void TransformTree::Report(size_t i, bool local) {
    Node& n = nodes_[i];
    // A node has one entry per stamp; a later report can turn local on but not off.
    if (n.changeStamp == stamp_) {
        if (local) changes_[info_[i].changeIndex].local = true;
        return;
    }
    n.changeStamp = stamp_;
    info_[i].changeIndex = static_cast<uint32_t>(changes_.size());
    changes_.push_back({static_cast<int>(i), local});
}

// Node i must have its new pose already. A node is computed before its children are pushed, so
// each reads a finished parent, and the explicit stack avoids deep recursion.
void TransformTree::RecomputeBelow(size_t i) {
    below_.clear();
    for (int c = info_[i].firstChild; c != -1; c = info_[static_cast<size_t>(c)].nextSibling)
        below_.push_back(c);
    while (!below_.empty()) {
        const size_t c = static_cast<size_t>(below_.back());
        below_.pop_back();
        ComputeWorld(c);
        Report(c, false);
        for (int g = info_[c].firstChild; g != -1; g = info_[static_cast<size_t>(g)].nextSibling)
            below_.push_back(g);
    }
}

void TransformTree::Subtree(int node, std::vector<int>& out) const {
    out.clear();
    if (node < 0 || info_[static_cast<size_t>(node)].dead) return;
    out.push_back(node);
    for (size_t k = 0; k < out.size(); ++k)
        for (int c = info_[static_cast<size_t>(out[k])].firstChild; c != -1;
             c = info_[static_cast<size_t>(c)].nextSibling)
            out.push_back(c);
}

void TransformTree::ClearChanges() {
    changes_.clear();
    // Raising the stamp clears the reported mark of all nodes at once.
    ++stamp_;
}

// On failure the nodes already passed keep their reports under the same stamp, so a repeated call
// still sees them as moved and recomputes their children.
bool TransformTree::CheckAll() {
    const size_t count = nodes_.size();
    for (size_t i = 0; i < count; ++i) {
        Info& info = info_[i];
        if (info.dead) continue;
        if (Gone(i)) {
            failed_ = static_cast<int>(i);
            return false;
        }
        Node& n = nodes_[i];
        bool local = info.fresh;
        if (n.version != n.t->version()) {
            n.version = n.t->version();
            local = local || !SameLocal(n);
        }
        const bool parentMoved = n.parent >= 0 && nodes_[static_cast<size_t>(n.parent)].changeStamp == stamp_;
        if (local) TakeLocal(i);
        if (local || parentMoved) {
            ComputeWorld(i);
            Report(i, local);
        }
    }
    for (int w : written_) info_[static_cast<size_t>(w)].written = false;
    written_.clear();
    return true;
}

// The list may name a child before its parent. The child is then computed from the old parent pose
// and once more by the parent's RecomputeBelow, so the order of writes does not matter.
bool TransformTree::CheckWritten() {
    size_t k = 0;
    for (; k < written_.size(); ++k) {
        const size_t i = static_cast<size_t>(written_[k]);
        Info& info = info_[i];
        if (info.dead) {
            info.written = false;
            continue;
        }
        if (Gone(i)) {
            // Left on the list: whoever handles the failure releases it or takes it again.
            failed_ = static_cast<int>(i);
            written_.erase(written_.begin(), written_.begin() + static_cast<std::ptrdiff_t>(k));
            return false;
        }
        info.written = false;
        Node& n = nodes_[i];
        // A fresh node has taken no pose yet, so equal versions mean nothing for it.
        if (!info.fresh && n.version == n.t->version()) continue;
        n.version = n.t->version();
        // A write that left the pose as it was moves nothing, so resting bodies stay at rest.
        if (!info.fresh && SameLocal(n)) continue;
        TakeLocal(i);
        ComputeWorld(i);
        Report(i, true);
        RecomputeBelow(i);
    }
    written_.clear();
    return true;
}

// Taking the version here makes the next check pass over the caller's own write. The move is still
// reported, with local false, and the nodes below follow; the parent's pose must be current.
void TransformTree::Refresh(int node) {
    const size_t i = static_cast<size_t>(node);
    nodes_[i].version = nodes_[i].t->version();
    TakeLocal(i);
    ComputeWorld(i);
    Report(i, false);
    RecomputeBelow(i);
}

}  // namespace ls
