/*
 * Keeps an animator's parameters as plain data and counts their changes. The setters for bools,
 * floats and the state return early when nothing would differ and otherwise end in Changed(), so a
 * follower that compares counters can skip idle frames. SetTrigger has no such test, because
 * firing one trigger twice is two events.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Time.h"

namespace ls {

void Animator::Changed() {
    ++changes_;
    MarkChanged();
}

void Animator::SetTrigger(const std::string& name) {
    // Bounds the history: at 256 entries the oldest 128 go before the new one is added, leaving
    // 129. TriggerCount() can therefore fall while serial_ keeps rising.
    if (triggers_.size() >= 256) triggers_.erase(triggers_.begin(), triggers_.begin() + 128);
    triggers_.push_back(name);
    ++serial_;
    lastTrigger_ = name;
    lastTriggerTime_ = Time::time();
    Changed();
}

void Animator::ResetTrigger(const std::string& name) {
    // Only the latest trigger can be reset; the history and serial_ still hold it.
    if (lastTrigger_ != name) return;
    lastTrigger_.clear();
    Changed();
}

void Animator::SetBool(const std::string& name, bool value) {
    // A first write counts as a change even when the value is false, since it adds a key to the
    // dump.
    auto [it, added] = bools_.try_emplace(name, value);
    if (!added && it->second == value) return;
    it->second = value;
    Changed();
}

void Animator::SetFloat(const std::string& name, float value) {
    auto [it, added] = floats_.try_emplace(name, value);
    if (!added && it->second == value) return;
    it->second = value;
    Changed();
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::Play(const std::string& state) {
    if (state_ == state) return;
    state_ = state;
    Changed();
}

int Animator::TriggerCount(const std::string& name) const {
    return static_cast<int>(std::count(triggers_.begin(), triggers_.end(), name));
}

void Animator::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["triggers"] = triggers_;
    out["bools"] = bools_;
    if (!state_.empty()) out["state"] = state_;
}

}  // namespace ls
