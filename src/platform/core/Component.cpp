/*
 * Implements the component base largely by forwarding to the engine and its routine scheduler,
 * with this component passed as the owner of its routines and delayed calls. What it keeps itself
 * is the enabled flag and a table of methods bound by name, which Invoke and SendMessage look up.
 * Most calls reach through the owning object, so they need the component to be attached first.
 */
#include "platform/core/Component.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace ls {

Component::~Component() = default;

// Hands out 0, 1, 2 and so on in order of first request, so an id can differ between runs and
// should not be stored.
int NewComponentClassId() {
    static int next = 0;
    return next++;
}

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::MarkChanged() {
    // Without an owner there is no version to move, so SetEnabled can reach this before the
    // component is attached.
    if (owner_) ++owner_->componentsVersion_;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // The flag and version change before the engine is called, so callbacks it triggers see the
    // new state. A destroyed component records the flag but is not activated again.
    enabled_ = on;
    MarkChanged();
    if (destroyed_) return;
    if (on)
        Engine::Get().ActivateComponent(this);
    else
        Engine::Get().DeactivateComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

bool Component::CompareTag(std::string_view tag) const {
    return owner_->tag == tag;
}

uint64_t Component::StartCoroutine(Routine routine) {
    // The id 0 tells the caller that nothing was started.
    if (!owner_->activeInHierarchy() || destroyed_) return 0;  // an inactive object runs no routines
    return Engine::Get().StartRoutine(this, std::move(routine));
}
void Component::StopCoroutine(uint64_t id) {
    Engine::Get().Routines().Stop(id);
}
void Component::StopAllCoroutines() {
    Engine::Get().Routines().StopAllOf(this);
}

void Component::BindMethod(const std::string& name, std::function<void()> fn) {
    if (!methods_) methods_ = std::make_unique<std::unordered_map<std::string, std::function<void()>>>();
    (*methods_)[name] = std::move(fn);
}

void Component::Invoke(const std::string& name, float delaySeconds) {
    // A name that was never bound is ignored silently.
    if (!methods_) return;
    auto it = methods_->find(name);
    if (it == methods_->end()) return;
    // The -1 stands in the place of the repeat interval that InvokeRepeating passes, for a call
    // that runs once.
    Engine::Get().Routines().AddInvoke(this, name, delaySeconds, -1.0f, it->second);
}
void Component::Invoke(const std::string& name, float delaySeconds, std::function<void()> fn) {
    Engine::Get().Routines().AddInvoke(this, name, delaySeconds, -1.0f, std::move(fn));
}
void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
    Engine::Get().Routines().AddInvoke(this, name, delay, rate, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) {
    Engine::Get().Routines().CancelInvokes(this, &name);
}
void Component::CancelInvoke() {
    // A null name selects all of this component's delayed calls instead of one name.
    Engine::Get().Routines().CancelInvokes(this, nullptr);
}
bool Component::IsInvoking(const std::string& name) const {
    return Engine::Get().Routines().IsInvoking(this, name);
}

bool Component::SendMessage(const std::string& name) {
    if (!methods_) return false;
    auto it = methods_->find(name);
    if (it == methods_->end()) return false;
    it->second();
    return true;
}

void Component::DumpState(nlohmann::json& out) const {
    out["enabled"] = enabled_;
}

}  // namespace ls
