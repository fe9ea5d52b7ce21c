/*
 * Connects a scene object to the engine: creation, lookup from the roots, component attachment and
 * activity. Activity is held in two flags, the object's own and an effective one that also needs
 * the parent's effective flag. SetActive and a change of parent both lead to RefreshActive, which
 * recomputes the effective flag, has the engine start or stop the components when it flips, and
 * then descends to the children.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace ls {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Get().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* r : Engine::Get().RootObjects()) {
        if (r->name != rootName || r->destroyPending_) continue;
        if (slash == std::string_view::npos) return r;
        // Roots may share a name, so when this one lacks the rest of the path the search goes on
        // to the next.
        if (Transform* t = r->transform_.Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    for (GameObject* r : Engine::Get().RootObjects()) {
        std::vector<GameObject*> stack{r};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            if (g->activeInHierarchy_ && !g->destroyPending_ && g->tag == t) return g;
            // Children of an inactive or untagged object are still searched. The stack pops from
            // the back, so the last child is visited first.
            for (Transform* c : g->transform_.children()) stack.push_back(c->gameObject());
        }
    }
    return nullptr;
}

GameObject::~GameObject() = default;

std::string GameObject::Path() const {
    std::string p = name;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
    return p;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    ++componentsVersion_;
    // Taken before the move below leaves c empty.
    Component* raw = c.get();
    components_.push_back(std::move(c));
    Engine::Get().OnComponentAttached(raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::OnParentChanged() {
    RefreshActive();
}

void GameObject::RefreshActive() {
    const Transform* p = transform_.parent();
    const bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    if (now == activeInHierarchy_) {
        // Children may still differ when they were re-parented.
        for (Transform* ch : transform_.children()) ch->gameObject()->RefreshActive();
        return;
    }
    // Set before the descent, because each child reads this flag from its parent.
    activeInHierarchy_ = now;
    ++componentsVersion_;
    Engine& e = Engine::Get();
    if (!now) {
        // Routines end with an inactive object.
        for (auto& c : components_) e.Routines().StopAllOf(c.get());
        for (auto& c : components_) e.DeactivateComponent(c.get());
    } else {
        for (auto& c : components_) e.ActivateComponent(c.get());
    }
    for (Transform* ch : transform_.children()) ch->gameObject()->RefreshActive();
}

}  // namespace ls
