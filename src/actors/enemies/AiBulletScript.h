#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

// An enemy's bullet: homes in on its target and hurts the player on arrival.
class AiBulletScript : public Component {
    LS_COMPONENT(AiBulletScript)
public:
    Ref<GameObject> targetTransform;
    float speed = 200.0f;
    bool Isreached = false;
    float PlayerDamage = 2.0f;
    Ref<GameObject> EnemyShooterTransform;  // recorded only

    void SetupAiBullet(Ref<GameObject> targetTransformX, Ref<GameObject> EnemyShooterTransformX);
    void Update() override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
