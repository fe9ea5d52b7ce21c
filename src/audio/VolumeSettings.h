#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class Slider;

// The music and effects sliders of a settings panel: they show the sound manager's levels and set them.
class VolumeSettings : public Component {
    LS_COMPONENT(VolumeSettings)
public:
    Ref<Slider> musicSlider;
    Ref<Slider> sfxSlider;

    void Start() override;
};

}  // namespace ls
