#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace ls {

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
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
    return true;
}

void Button::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["interactable"] = interactable;
    out["listeners"] = listeners_.size();
}

}  // namespace ls
