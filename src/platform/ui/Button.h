#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class Animator;

// A clickable element. Clicks reach the listeners only while the button is interactable and active.
class Button : public Component {
    LS_COMPONENT(Button)
public:
    bool interactable = true;
    Ref<Animator> animator;  // optional: told "Pressed" on a click

    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    // True when the click was delivered.
    bool Click();
    // A click the player made (pointer, keys, a scenario step): delivered as Click(), and told to the
    // observer when delivered, so a recording can carry it. Game code clicking for itself uses Click().
    bool ClickAsInput();
    using InputClickObserver = std::function<void(Button&)>;
    static void SetInputClickObserver(InputClickObserver observer);
    bool IsInteractable() const;
    int ClickCount() const { return clicks_; }

    void DumpState(nlohmann::json& out) const override;

private:
    std::vector<std::function<void()>> listeners_;
    int clicks_ = 0;
};

}  // namespace ls
