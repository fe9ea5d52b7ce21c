#pragma once
#include <array>
#include <span>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/Voice.h"

namespace ls {

// The mixing routine of the real-time backend, kept free of any device so it can be run on a plain
// buffer. Voices are resampled by linear interpolation at pitch * clip rate / device rate.
class VoiceMixer {
public:
    using GroupGains = std::array<float, AudioMixer::kGroupCount>;

    // Overwrites `out` (`frames` interleaved frames of `channels` floats) with the sum of every playing
    // voice times its volume and its group's gain, clamped to [-1, 1]. Mono clips go to every channel.
    // Advances the voices; a non-looping voice that runs past its clip stops playing.
    static void Mix(std::span<Voice> voices, const GroupGains& gains, float* out, int frames, int channels,
                    int deviceRate);

    // Moves a voice on by `seconds` without producing sound. Returns the offset into those seconds at
    // which a non-looping voice reached its end, or a negative value when it is still playing.
    static double Advance(Voice& voice, double seconds);

private:
    static void MixOne(Voice& voice, float gain, float* out, int frames, int channels, int deviceRate);
};

}  // namespace ls
