#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class CiviAi;

// One body part of a civilian that a shot can strike.
class CiviHitBox : public Component {
    LS_COMPONENT(CiviHitBox)
public:
    Ref<CiviAi> myCiviAi;  // set by the civilian's set-up

    // A shot struck it: the civilian dies (ignored when it is already dead or gone).
    void GetDamage();

    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
