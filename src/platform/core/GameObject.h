#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace ls {

class Engine;

// A scene object: name, tag, layer, active flag, a transform and its components.
class GameObject : public Object {
    // First, so what every frame reads of an object (its flags, its transform's pose and versions) sits
    // in the object's first two cache lines.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool freed_ = false;
    uint32_t componentsVersion_ = 0;
    Transform transform_;

public:
    // Creates an object in the scene being built or, outside a build, in the active scene.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The first live object whose path from a root matches "a/b/c"; inactive objects included.
    static GameObject* Find(std::string_view path);
    // The first live, active object with this tag.
    static GameObject* FindWithTag(std::string_view tag);

    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool IsBeingDestroyed() const { return destroyPending_; }
    // Moves whenever a component of this object is added, enabled, disabled or destroyed, the object's
    // activity changes, or a component reports a change of its own (an Animator, for each parameter it
    // changes), so a component following another on its own object can tell with one comparison, in
    // memory it reads anyway, that the other is alive and unchanged.
    uint32_t componentsVersion() const { return componentsVersion_; }
    int sceneHandle() const { return scene_; }
    // "Root/Child/Grandchild".
    std::string Path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    // The component as a T, or null: dynamic_cast, remembered per class, since a cast that fails is slow
    // and lookups run every frame on every figure.
    template <class T>
    static T* As(Component* c) {
        if constexpr (!std::is_base_of_v<Component, T>) {
            return dynamic_cast<T*>(c);
        } else {
            const int id = c->ComponentClassId();
            if (id < 0) return dynamic_cast<T*>(c);
            static std::vector<int8_t> known;  // per class: 0 not yet seen, 1 not a T, 2 a T
            if (static_cast<size_t>(id) >= known.size()) known.resize(static_cast<size_t>(id) + 1, 0);
            int8_t& k = known[static_cast<size_t>(id)];
            if (k == 0) k = dynamic_cast<T*>(c) ? 2 : 1;
            return k == 2 ? static_cast<T*>(c) : nullptr;
        }
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g;
             g = g->transform_.parent() ? g->transform_.parent()->gameObject() : nullptr)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string n) : transform_(this), name(std::move(n)) {}

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_.children())
            ch->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged();
    void RefreshActive();

    size_t slot_ = 0;  // in the engine's object list
    int scene_ = -1;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

}  // namespace ls
