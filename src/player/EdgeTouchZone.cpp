/*
 * Relays one edge's touches to the input manager and remembers in touched_ whether an entry is
 * still open, so that it is closed once, by the leave event or by OnDisable.
 */
#include "player/EdgeTouchZone.h"

#include "player/InputControlManager.h"

namespace ls {

void EdgeTouchZone::Awake() {
    listener_ =
        TouchInput::Get().AddEdgeListener([this](TouchInput::Edge e, bool entered) { OnEdge(e, entered); });
}

// After OnDisable has closed a touch, the late leave event finds touched_ false and sends nothing.
void EdgeTouchZone::OnEdge(TouchInput::Edge e, bool entered) {
    if (e != edge) return;
    if (entered) {
        if (!isActiveAndEnabled()) return;
        touched_ = true;
        if (InputControlManager* m = target.get()) m->OnEnterEdge(Value);
    } else if (touched_) {
        touched_ = false;
        if (InputControlManager* m = target.get()) m->OnExitEdge();
    }
}

void EdgeTouchZone::OnDisable() {
    // Hiding the overlay under a resting finger must not leave the view turning.
    if (!touched_) return;
    touched_ = false;
    if (InputControlManager* m = target.get()) m->OnExitEdge();
}

void EdgeTouchZone::OnDestroy() {
    // At shutdown the engine or its touch module may be gone already; then there is nothing to
    // unregister from.
    Engine* e = Engine::TryGet();
    if (TouchInput* kit = e ? e->GetModule<TouchInput>() : nullptr; kit && listener_)
        kit->RemoveEdgeListener(listener_);
    listener_ = 0;
}

}  // namespace ls
