#include "platform/physics/TransformTree.h"

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace ls {

int TransformTree::Append(Transform* t, int parent) {
    const int i = static_cast<int>(nodes_.size());
    Node n;
    n.t = t;
    n.parentT = t->parent();
    n.parent = parent;
    Info info;
    info.life = t->gameObject()->Life();
    if (parent >= 0) {
        Info& p = info_[static_cast<size_t>(parent)];
        info.nextSibling = p.firstChild;
        p.firstChild = i;
    }
    nodes_.push_back(n);
    info_.push_back(std::move(info));
    poses_.emplace_back();
    index_[t] = i;
    hot_.push_back(i);  // the largest number, so the list stays sorted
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

void TransformTree::Release(int node) {
    if (node < 0 || static_cast<size_t>(node) >= nodes_.size()) return;
    Info& first = info_[static_cast<size_t>(node)];
    if (first.dead || first.uses == 0) return;
    --first.uses;
    // Nodes nothing needs any more go, and with them ancestors kept only for them.
    for (int i = node; i >= 0;) {
        Info& info = info_[static_cast<size_t>(i)];
        if (info.dead || info.uses > 0 || info.firstChild != -1) break;
        const int p = nodes_[static_cast<size_t>(i)].parent;
        Unlink(i);
        info.dead = true;
        info.hot = false;
        info.life.reset();
        index_.erase(nodes_[static_cast<size_t>(i)].t);
        ++dead_;
        i = p;
    }
}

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
            if (!need.try_emplace(p, 0).second) break;
            t = p;
        }
    }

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
                if (!oldInfo[k].fresh && oldNodes[k].parentT == n.parentT) {
                    std::memcpy(n.local, oldNodes[k].local, sizeof n.local);
                    pose = oldPoses[k];
                    info.quiet = oldInfo[k].quiet;
                    info.hot = oldInfo[k].hot;
                    info.fresh = false;
                }
            }
            info.uses = need[item.t];
            info.life = item.t->gameObject()->Life();
            const int i = static_cast<int>(nodes_.size());
            if (item.parent >= 0) {
                Info& p = info_[static_cast<size_t>(item.parent)];
                info.nextSibling = p.firstChild;
                p.firstChild = i;
            }
            index_[item.t] = i;
            nodes_.push_back(n);
            info_.push_back(std::move(info));
            poses_.push_back(pose);
            const auto& children = item.t->children();
            for (size_t k = children.size(); k-- > 0;)
                if (need.count(children[k])) stack.push_back({children[k], i});
        }
    }

    // Changes found but not yet handed over survive the renumbering.
    std::vector<Change> pending;
    pending.swap(changes_);
    ++stamp_;
    for (const Change& c : pending) {
        auto it = index_.find(oldNodes[static_cast<size_t>(c.node)].t);
        if (it != index_.end()) Report(static_cast<size_t>(it->second), c.local);
    }
    hot_.clear();
    for (size_t i = 0; i < info_.size(); ++i)
        if (info_[i].hot || info_[i].fresh) hot_.push_back(static_cast<int>(i));
}

int TransformTree::Find(const Transform* t) const {
    auto it = index_.find(t);
    return it == index_.end() ? -1 : it->second;
}

// A watched ancestor destroyed without us being told, or a transform moved to another parent.
bool TransformTree::Gone(size_t i) const {
    const Info& info = info_[i];
    if (info.uses == 0 && !info.life->alive) return true;
    return nodes_[i].t->parent() != nodes_[i].parentT;
}

bool TransformTree::SameLocal(const Node& n) const {
    const Transform& t = *n.t;
    return std::memcmp(&n.local[0], &t.localPosition, 12) == 0 &&
           std::memcmp(&n.local[3], &t.localRotation, 16) == 0 &&
           std::memcmp(&n.local[7], &t.localScale, 12) == 0;
}

void TransformTree::TakeLocal(size_t i) {
    Node& n = nodes_[i];
    const Transform& t = *n.t;
    std::memcpy(&n.local[0], &t.localPosition, 12);
    std::memcpy(&n.local[3], &t.localRotation, 16);
    std::memcpy(&n.local[7], &t.localScale, 12);
    info_[i].fresh = false;
}

void TransformTree::ComputeWorld(size_t i) {
    const Node& n = nodes_[i];
    const Transform& t = *n.t;
    Pose& w = poses_[i];
    const glm::mat3 r = glm::mat3_cast(t.localRotation);
    const glm::mat3 l(r[0] * t.localScale.x, r[1] * t.localScale.y, r[2] * t.localScale.z);
    if (n.parent < 0) {
        w.linear = l;
        w.pos = t.localPosition;
        w.rot = t.localRotation;
        w.scale = t.localScale;
    } else {
        const Pose& p = poses_[static_cast<size_t>(n.parent)];
        w.linear = p.linear * l;
        w.pos = p.pos + p.linear * t.localPosition;
        w.rot = p.rot * t.localRotation;
        w.scale = p.scale * t.localScale;
    }
}

void TransformTree::Report(size_t i, bool local) {
    Node& n = nodes_[i];
    if (n.changeStamp == stamp_) {
        if (local) changes_[info_[i].changeIndex].local = true;
        return;
    }
    n.changeStamp = stamp_;
    info_[i].changeIndex = static_cast<uint32_t>(changes_.size());
    changes_.push_back({static_cast<int>(i), local});
}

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
    ++stamp_;
}

bool TransformTree::CheckAll() {
    const size_t count = nodes_.size();
    for (size_t i = 0; i < count; ++i) {
        Info& info = info_[i];
        if (info.dead) continue;
        if (Gone(i)) {
            failed_ = static_cast<int>(i);
            return false;
        }
        const Node& n = nodes_[i];
        const bool local = info.fresh || !SameLocal(n);
        const bool parentMoved = n.parent >= 0 && nodes_[static_cast<size_t>(n.parent)].changeStamp == stamp_;
        if (local) {
            TakeLocal(i);
            info.hot = true;
            info.quiet = 0;
        } else if (info.hot && ++info.quiet >= kQuietChecks) {
            info.hot = false;
        }
        if (local || parentMoved) {
            ComputeWorld(i);
            Report(i, local);
        }
    }
    hot_.clear();
    for (size_t i = 0; i < count; ++i)
        if (info_[i].hot && !info_[i].dead) hot_.push_back(static_cast<int>(i));
    return true;
}

bool TransformTree::CheckHot() {
    for (int h : hot_) {
        const size_t i = static_cast<size_t>(h);
        Info& info = info_[i];
        if (info.dead) continue;
        if (Gone(i)) {
            failed_ = h;
            return false;
        }
        if (!info.fresh && SameLocal(nodes_[i])) continue;
        TakeLocal(i);
        info.quiet = 0;
        ComputeWorld(i);
        Report(i, true);
        RecomputeBelow(i);
    }
    return true;
}

void TransformTree::MarkHot(int node) {
    Info& info = info_[static_cast<size_t>(node)];
    info.quiet = 0;
    if (info.hot || info.dead) return;
    info.hot = true;
    hot_.insert(std::lower_bound(hot_.begin(), hot_.end(), node), node);
}

void TransformTree::Refresh(int node) {
    const size_t i = static_cast<size_t>(node);
    TakeLocal(i);
    ComputeWorld(i);
    Report(i, false);
    RecomputeBelow(i);
}

}  // namespace ls
