#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ls {

// Named triggers and bool parameters driving a figure's or a widget's animation. It records what it was
// told, so the scene dump and tests can read it, and what the game's poses and UI effects follow.
class Animator : public Component {
    LS_COMPONENT(Animator)
public:
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void Play(const std::string& state);

    // Every trigger fired, oldest first.
    const std::vector<std::string>& TriggersFired() const { return triggers_; }
    int TriggerCount(const std::string& name) const;
    // How many triggers were ever fired; the list above keeps only the recent ones.
    uint64_t TriggerSerial() const { return serial_; }
    const std::string& LastTrigger() const { return lastTrigger_; }
    double LastTriggerTime() const { return lastTriggerTime_; }
    const std::map<std::string, bool>& Bools() const { return bools_; }
    const std::string& CurrentState() const { return state_; }
    // Moves on every change of a bool, float, trigger or state (not on a write of the same value), so a
    // follower can tell cheaply that there is nothing new to read.
    uint64_t changes() const { return changes_; }

    void DumpState(nlohmann::json& out) const override;

private:
    void Changed();

    uint64_t changes_ = 0;  // first: whoever follows the animator reads it every frame
    std::vector<std::string> triggers_;
    std::string lastTrigger_;
    double lastTriggerTime_ = -1.0;
    uint64_t serial_ = 0;
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::string state_;
};

}  // namespace ls
