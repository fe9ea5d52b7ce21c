/*
 * Delivers clicks to a button's listeners, gated by the button's own state and the canvas groups
 * above it. ClickAsInput() puts one step in front of Click(): an observer shared by all buttons
 * hears of the click first.
 */
#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace ls {

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the button's own object, so a CanvasGroup beside it counts too; one
    // blocking group anywhere up to the root is enough.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>())
            if (!g->interactable || !g->blocksRaycasts) return false;
    return true;
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    ++clicks_;
    if (Animator* a = animator.get()) a->SetTrigger("Pressed");
    // Listeners may destroy or rebind this button; work on a copy.
    auto copy = listeners_;
    for (auto& fn : copy) fn();
    // Touches no member, since a listener may have destroyed the button by now.
    return true;
}

namespace {
Button::InputClickObserver& Observer() {
    static Button::InputClickObserver observer;
    return observer;
}
}  // namespace

void Button::SetInputClickObserver(InputClickObserver observer) {
    Observer() = std::move(observer);
}

bool Button::ClickAsInput() {
    if (!IsInteractable()) return false;
    // Told before the listeners run: they may destroy this button.
    if (Observer()) Observer()(*this);
    return Click();
}

void Button::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["interactable"] = interactable;
    out["listeners"] = listeners_.size();
}

}  // namespace ls
