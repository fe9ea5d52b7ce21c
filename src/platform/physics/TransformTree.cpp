#include "platform/physics/TransformTree.h"

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace ls {

void TransformTree::Rebuild(const std::vector<Transform*>& anchors) {
    // Which transforms are needed: the anchors and everything above them. 1 marks an anchor.
    std::unordered_map<const Transform*, int> need;
    need.reserve(anchors.size() * 2 + 16);
    std::vector<Transform*> roots;
    for (Transform* a : anchors) {
        auto [it, inserted] = need.try_emplace(a, 1);
        if (!inserted) {
            it->second = 1;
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

    std::vector<Node> old;
    old.swap(nodes_);
    std::unordered_map<const Transform*, int> oldIndex;
    oldIndex.swap(index_);
    nodes_.reserve(need.size());
    index_.reserve(need.size() * 2 + 16);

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
            const int i = static_cast<int>(nodes_.size());
            Node n;
            n.t = item.t;
            n.parentT = item.t->parent();
            n.parent = item.parent;
            n.end = i + 1;
            auto o = oldIndex.find(item.t);
            if (o != oldIndex.end()) {
                const Node& prev = old[static_cast<size_t>(o->second)];
                if (!prev.fresh && prev.parentT == n.parentT) {
                    std::memcpy(n.local, prev.local, sizeof n.local);
                    n.linear = prev.linear;
                    n.pos = prev.pos;
                    n.rot = prev.rot;
                    n.scale = prev.scale;
                    n.quiet = prev.quiet;
                    n.hot = prev.hot;
                    n.fresh = false;
                }
            }
            if (need[item.t] == 0) n.life = item.t->gameObject()->Life();
            index_[item.t] = i;
            nodes_.push_back(std::move(n));
            const auto& children = item.t->children();
            for (size_t k = children.size(); k-- > 0;)
                if (need.count(children[k])) stack.push_back({children[k], i});
        }
    }
    for (size_t i = nodes_.size(); i-- > 0;) {
        const int p = nodes_[i].parent;
        if (p >= 0) nodes_[static_cast<size_t>(p)].end = std::max(nodes_[static_cast<size_t>(p)].end, nodes_[i].end);
    }

    // Changes found but not yet handed over survive the renumbering.
    std::vector<Change> pending;
    pending.swap(changes_);
    ++stamp_;
    for (const Change& c : pending) {
        const Transform* t = old[static_cast<size_t>(c.node)].t;
        auto it = index_.find(t);
        if (it != index_.end()) Report(it->second, c.local);
    }
    hot_.clear();
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].hot || nodes_[i].fresh) hot_.push_back(static_cast<int>(i));
}

int TransformTree::Find(const Transform* t) const {
    auto it = index_.find(t);
    return it == index_.end() ? -1 : it->second;
}

bool TransformTree::Alive(const Node& n) const { return !n.life || n.life->alive; }

bool TransformTree::SameLocal(const Node& n) const {
    const Transform& t = *n.t;
    return std::memcmp(&n.local[0], &t.localPosition, 12) == 0 &&
           std::memcmp(&n.local[3], &t.localRotation, 16) == 0 && std::memcmp(&n.local[7], &t.localScale, 12) == 0;
}

void TransformTree::TakeLocal(Node& n) {
    const Transform& t = *n.t;
    std::memcpy(&n.local[0], &t.localPosition, 12);
    std::memcpy(&n.local[3], &t.localRotation, 16);
    std::memcpy(&n.local[7], &t.localScale, 12);
    n.fresh = false;
}

void TransformTree::ComputeWorld(int i) {
    Node& n = nodes_[static_cast<size_t>(i)];
    const Transform& t = *n.t;
    const glm::mat3 r = glm::mat3_cast(t.localRotation);
    const glm::mat3 l(r[0] * t.localScale.x, r[1] * t.localScale.y, r[2] * t.localScale.z);
    if (n.parent < 0) {
        n.linear = l;
        n.pos = t.localPosition;
        n.rot = t.localRotation;
        n.scale = t.localScale;
    } else {
        const Node& p = nodes_[static_cast<size_t>(n.parent)];
        n.linear = p.linear * l;
        n.pos = p.pos + p.linear * t.localPosition;
        n.rot = p.rot * t.localRotation;
        n.scale = p.scale * t.localScale;
    }
}

void TransformTree::Report(int i, bool local) {
    Node& n = nodes_[static_cast<size_t>(i)];
    if (n.changeStamp == stamp_) {
        if (local) changes_[n.changeIndex].local = true;
        return;
    }
    n.changeStamp = stamp_;
    n.changeIndex = static_cast<uint32_t>(changes_.size());
    changes_.push_back({i, local});
}

void TransformTree::RecomputeBelow(int i) {
    const int end = nodes_[static_cast<size_t>(i)].end;
    for (int j = i + 1; j < end; ++j) {
        ComputeWorld(j);
        Report(j, false);
    }
}

void TransformTree::ClearChanges() {
    changes_.clear();
    ++stamp_;
}

bool TransformTree::CheckAll() {
    const size_t count = nodes_.size();
    for (size_t k = 0; k < count; ++k) {
        Node& n = nodes_[k];
        if (!Alive(n) || n.t->parent() != n.parentT) return false;
        const int i = static_cast<int>(k);
        const bool local = n.fresh || !SameLocal(n);
        const bool parentMoved = n.parent >= 0 && nodes_[static_cast<size_t>(n.parent)].changeStamp == stamp_;
        if (local) {
            TakeLocal(n);
            n.hot = true;
            n.quiet = 0;
        } else if (n.hot && ++n.quiet >= kQuietChecks) {
            n.hot = false;
        }
        if (local || parentMoved) {
            ComputeWorld(i);
            Report(i, local);
        }
    }
    hot_.clear();
    for (size_t k = 0; k < count; ++k)
        if (nodes_[k].hot) hot_.push_back(static_cast<int>(k));
    return true;
}

bool TransformTree::CheckHot() {
    for (int h : hot_) {
        Node& n = nodes_[static_cast<size_t>(h)];
        if (!Alive(n) || n.t->parent() != n.parentT) return false;
        if (!n.fresh && SameLocal(n)) continue;
        TakeLocal(n);
        n.quiet = 0;
        ComputeWorld(h);
        Report(h, true);
        RecomputeBelow(h);
    }
    return true;
}

void TransformTree::MarkHot(int i) {
    Node& n = nodes_[static_cast<size_t>(i)];
    n.quiet = 0;
    if (n.hot) return;
    n.hot = true;
    hot_.insert(std::lower_bound(hot_.begin(), hot_.end(), i), i);
}

void TransformTree::Refresh(int i) {
    TakeLocal(nodes_[static_cast<size_t>(i)]);
    ComputeWorld(i);
    Report(i, false);
    RecomputeBelow(i);
}

}  // namespace ls
