/*
 * Passes a shot on one body part to the civilian that owns it; with no owner, or a dead one, the
 * shot stops here.
 */
#include "actors/civilians/CiviHitBox.h"

#include <nlohmann/json.hpp>

#include "actors/civilians/CiviAi.h"

namespace ls {

void CiviHitBox::GetDamage() {
    CiviAi* ai = myCiviAi.get();
    if (!ai || ai->IsDead) return;
    ai->GetDamage(this);
}

void CiviHitBox::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["myCiviAi"] = myCiviAi ? myCiviAi->gameObject()->name : "";
}

}  // namespace ls
