#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace ls {

class GameObject;
class Transform;

int NewComponentClassId();

// Declares the type name a component reports in the scene dump, and which per-frame methods the class
// has, so the engine's frame visits only the components that do something in each phase.
#define LS_COMPONENT(Name)                                                                 \
public:                                                                                    \
    const char* TypeName() const override {                                                \
        return #Name;                                                                      \
    }                                                                                      \
    unsigned FramePhases() const override {                                                \
        return ::ls::DeclaredPhases<decltype(&Name::FixedUpdate), decltype(&Name::Update), \
                                    decltype(&Name::LateUpdate)>();                        \
    }                                                                                      \
    int ComponentClassId() const override {                                                \
        static const int id = ::ls::NewComponentClassId();                                 \
        return id;                                                                         \
    }

// A behaviour attached to a scene object.
//
// Lifecycle, in this order (the engine's frame is documented in Engine.h):
//   created   - the constructor; fields may be set by whoever added it
//   Awake     - once, when its object is first active in the hierarchy (after the scene or template that
//               made it has been built, so fields set by the builder are in place)
//   OnEnable  - each time it becomes enabled and active
//   Start     - once, before its first Update
//   Update    - every frame while enabled and active
//   LateUpdate- every frame after every Update and every routine step ("after all updates")
//   OnDisable - each time it stops being enabled and active (also before OnDestroy)
//   OnDestroy - once, at the end of the frame in which it or its object was destroyed
// Routines stop when the object is deactivated or destroyed; delayed calls stop only when destroyed.
class Component : public Object {
public:
    ~Component() override;

    virtual const char* TypeName() const = 0;
    // FixedUpdate, Update and LateUpdate as bits 0, 1 and 2: the ones this class overrides.
    virtual unsigned FramePhases() const { return 7u; }
    // A small number per concrete class, handed out on first use (-1: none), so lookups by type can
    // remember which classes are what.
    virtual int ComponentClassId() const { return -1; }

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines.
    uint64_t StartCoroutine(Routine routine);
    void StopCoroutine(uint64_t id);
    void StopAllCoroutines();

    // Delayed calls by name, in scaled time. `Invoke(name, delay)` calls a method bound with BindMethod.
    void BindMethod(const std::string& name, std::function<void()> fn);
    void Invoke(const std::string& name, float delaySeconds);
    void Invoke(const std::string& name, float delaySeconds, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    // Calls a bound method at once; false when none is bound under that name.
    bool SendMessage(const std::string& name);

    // Public state for the scene dump.
    virtual void DumpState(nlohmann::json& out) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    // Moves the object's componentsVersion(), for a change of this component others may follow.
    void MarkChanged();

private:
    friend class GameObject;
    friend class Engine;
    friend class RoutineScheduler;

    // Singleton's: take the current-instance slot just before Awake (`starting` false) or just before
    // Start (true), give it up just before OnDestroy.
    virtual void TakeCurrent(bool /*starting*/) {}
    virtual void ReleaseCurrent() {}

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    uint8_t phases_ = 0;          // the engine's phase lists it is on
    bool scheduled_ = false;      // it ever started a routine or a delayed call
    uint32_t phaseSlot_[3] = {};  // where, in each
    // Bound by few components, so made on the first bind: the base stays one cache line.
    std::unique_ptr<std::unordered_map<std::string, std::function<void()>>> methods_;
};

// The FramePhases() bits of a class whose FixedUpdate, Update and LateUpdate have these member types: a
// method still declared by Component itself is not overridden.
template <class Fixed, class Update, class Late>
constexpr unsigned DeclaredPhases() {
    using Inherited = void (Component::*)();
    return (std::is_same_v<Fixed, Inherited> ? 0u : 1u) | (std::is_same_v<Update, Inherited> ? 0u : 2u) |
           (std::is_same_v<Late, Inherited> ? 0u : 4u);
}

}  // namespace ls
