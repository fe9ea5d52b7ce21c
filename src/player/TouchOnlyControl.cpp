/*
 * Matches the control's active state to whether a touch has been seen, switching only on a
 * difference.
 */
#include "player/TouchOnlyControl.h"

#include "platform/input/TouchInput.h"

namespace ls {

void TouchOnlyControl::Refresh() {
    GameObject* control = Control.get();
    if (!control) return;
    const bool seen = TouchInput::Get().TouchSeen();
    if (control->activeSelf() != seen) control->SetActive(seen);
}

}  // namespace ls
