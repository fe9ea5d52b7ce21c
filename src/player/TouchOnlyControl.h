#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

// Keeps an on-screen touch control hidden until a finger has touched the screen: a mouse or gamepad
// player has no use for it, and it would cover the street in the lower right corner.
class TouchOnlyControl : public Component {
    LS_COMPONENT(TouchOnlyControl)
public:
    Ref<GameObject> Control;

    void Awake() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace ls
