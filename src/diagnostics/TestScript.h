#pragma once
#include "platform/core/Component.h"

namespace ls {

// One button that tries the level-gap rule alternating the two ad networks.
class TestScript : public Component {
    LS_COMPONENT(TestScript)
public:
    int mission = 0;
    int mediationLevelGape = 5;

    void ButtonClicked();
};

}  // namespace ls
