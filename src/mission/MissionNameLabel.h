#pragma once
#include "platform/core/Component.h"

namespace ls {

// The start screen's line with the current mission's name from the mission list; empty for a mission
// that has none. Filled each time the screen is shown, so a restart or the next level shows its own.
class MissionNameLabel : public Component {
    LS_COMPONENT(MissionNameLabel)
public:
    void OnEnable() override;
};

}  // namespace ls
