#pragma once
#include "platform/core/Component.h"

namespace ls {

// The ears of the scene, usually on the camera: at the end of every frame the audio device hears from
// where this object stands and the way it faces. With none enabled, the device keeps the last pose.
class AudioListener : public Component {
    LS_COMPONENT(AudioListener)
public:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Send();
};

}  // namespace ls
