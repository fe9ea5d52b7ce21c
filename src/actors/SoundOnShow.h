#pragma once
#include <string>

#include "platform/core/Component.h"

namespace ls {

// Plays a library clip where its object stands each time the object is shown again, through a one-shot
// sound of its own, so hiding the object a moment later (a muzzle flash) does not cut the sound short.
class SoundOnShow : public Component {
    LS_COMPONENT(SoundOnShow)
public:
    std::string ClipName;

    void OnEnable() override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
