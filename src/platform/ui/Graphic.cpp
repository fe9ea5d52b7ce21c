/*
 * Works out a graphic's opacity from its tint and the groups from its own object up to the root.
 */
#include "platform/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace ls {

float Graphic::EffectiveAlpha() const {
    float a = color.a;
    // A tint alpha of 0.8 under two groups of 0.5 ends at 0.2.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>()) a *= g->alpha;
    return a;
}

void Graphic::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["color"] = color;
}

}  // namespace ls
