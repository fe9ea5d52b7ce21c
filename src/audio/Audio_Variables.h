#pragma once
#include <string>

#include "audio/AudioTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"

namespace ls {

class AudioSource;

// One named sound channel of the sound manager's table.
struct Audio_Variables {
    std::string name;  // found by exact, case-sensitive match
    AudioClipPtr clip;
    float vloume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool awake = false;  // starts playing as soon as its source exists
    TypeOfAudio AudioType = TypeOfAudio::Sound;
    Ref<AudioSource> source;  // made by the manager at start-up
};

}  // namespace ls
