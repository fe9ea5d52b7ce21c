#pragma once
#include "platform/core/Component.h"

namespace ls {

// Runs the start-up in the splash scene: frame-rate and screen-sleep policy, then the main menu or,
// when direct play is asked for, the current level's mission.
class GameStater : public Component {
    LS_COMPONENT(GameStater)
public:
    static inline bool DirectGameplay = false;
    void Start() override;
};

}  // namespace ls
