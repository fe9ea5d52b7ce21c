#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/input/TouchInput.h"

namespace ls {

class InputControlManager;

// A screen-edge zone of the controls overlay: passes the kit's enter and leave events for its edge on
// to the input manager, with the zone's turn value. A hidden zone cannot be touched.
class EdgeTouchZone : public Component {
    LS_COMPONENT(EdgeTouchZone)
public:
    TouchInput::Edge edge = TouchInput::Edge::Right;
    float Value = 1.0f;  // positive for the right edge, negative for the left
    Ref<InputControlManager> target;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool IsTouched() const { return touched_; }

private:
    void OnEdge(TouchInput::Edge e, bool entered);

    int listener_ = 0;
    bool touched_ = false;
};

}  // namespace ls
