#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class EnemyAi;

// One body part of an enemy that shots and blasts can strike.
class EnemyHitBox : public Component {
    LS_COMPONENT(EnemyHitBox)
public:
    bool IsHead = false;
    Ref<EnemyAi> myEnemyAi;  // set by the enemy's set-up

    // A shot (false) or a barrel's blast (true). Ignored once the enemy is dead or gone.
    void GetDamage(bool IsExplosiveShot);

    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
