#pragma once
#include "audio/AudioTypes.h"
#include "platform/core/Component.h"

namespace ls {

// Gives the button on its object the click sound of its kind.
class Audio_OnClick : public Component {
    LS_COMPONENT(Audio_OnClick)
public:
    ClickType ClickSoundTypeIs = ClickType::PlayBtn;

    void Start() override;
};

}  // namespace ls
