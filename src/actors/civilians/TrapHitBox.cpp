/*
 * Passes a shot to the linked trap together with this part's release flag, which decides between
 * freeing and killing; without a link, or once IsDead is set, the shot stops here.
 */
#include "actors/civilians/TrapHitBox.h"

#include <nlohmann/json.hpp>

#include "actors/civilians/TrapAi.h"

namespace ls {

void TrapHitBox::GetDamage() {
    TrapAi* trap = myTrapAi.get();
    if (!trap || trap->IsDead) return;
    trap->GetDamage(this, IsTrapReleseObject);
}

void TrapHitBox::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["IsTrapReleseObject"] = IsTrapReleseObject;
    out["myTrapAi"] = myTrapAi ? myTrapAi->gameObject()->name : "";
}

}  // namespace ls
