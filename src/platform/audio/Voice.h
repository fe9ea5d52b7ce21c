#pragma once
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace ls {

using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

// One clip being played. `position` counts clip samples (fractional, since pitch resamples).
struct Voice {
    VoiceId id = kNoVoice;
    AudioClipPtr clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    int group = AudioMixer::kNoGroup;
    double position = 0.0;
    bool playing = false;
};

}  // namespace ls
