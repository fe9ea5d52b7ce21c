/*
 * Switches the figure's renderers off and on as the scope overlay's active state changes; the list
 * of switched-off renderers doubles as the hidden flag.
 */
#include "player/OwnFigureHider.h"

#include "platform/video/MeshRenderer.h"

namespace ls {

void OwnFigureHider::LateUpdate() {
    const GameObject* scope = Scope.get();
    const bool scoped = scope && scope->activeSelf();
    if (scoped == Hidden()) return;
    if (scoped) {
        if (GameObject* figure = Figure.get())
            for (MeshRenderer* r : figure->GetComponentsInChildren<MeshRenderer>(true))
                if (r->enabled()) {
                    r->SetEnabled(false);
                    hidden_.emplace_back(r);
                }
        return;
    }
    // A reference that no longer resolves is skipped.
    for (Ref<MeshRenderer>& r : hidden_)
        if (MeshRenderer* m = r.get()) m->SetEnabled(true);
    hidden_.clear();
}

}  // namespace ls
