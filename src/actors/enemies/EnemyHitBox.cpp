#include "actors/enemies/EnemyHitBox.h"

#include <nlohmann/json.hpp>

#include "actors/enemies/EnemyAi.h"

namespace ls {

void EnemyHitBox::GetDamage(bool IsExplosiveShot) {
    // A blast covering several parts of one enemy kills it once: the first part reached decides.
    EnemyAi* ai = myEnemyAi.get();
    if (!ai || ai->IsDead) return;
    ai->GetDamage(this, IsExplosiveShot);
}

void EnemyHitBox::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["IsHead"] = IsHead;
    out["myEnemyAi"] = myEnemyAi ? myEnemyAi->gameObject()->name : "";
}

}  // namespace ls
