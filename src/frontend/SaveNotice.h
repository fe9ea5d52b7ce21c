#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

// Tells the player, once per run, that progress cannot be saved: the settings file is read-only, full or
// held by another program. The game goes on and the store keeps retrying. Kept across scene loads.
class SaveNotice : public Component {
    LS_COMPONENT(SaveNotice)
public:
    Ref<GameObject> NoticeObject;
    float ShowSeconds = 6.0f;  // real time, so a paused game still clears it

    void Awake() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    bool told_ = false;
    float left_ = 0.0f;
};

}  // namespace ls
