#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class TrapAi;

// A part of a trapped civilian: the captive's body, or one of the trap's release parts.
class TrapHitBox : public Component {
    LS_COMPONENT(TrapHitBox)
public:
    Ref<TrapAi> myTrapAi;             // set by the trap's set-up
    bool IsTrapReleseObject = false;  // a release part of the trap, not the captive's body

    // A shot struck it: a release part frees the captive, the body kills it. Ignored once the captive is
    // freed or dead.
    void GetDamage();

    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
