/*
 * Turns a list of voices into one block of output samples. Mix clears the buffer, lets MixOne add
 * each audible voice, and limits the sum at the end. Silent voices go through Advance instead,
 * which moves the position by time alone. Both paths change the voice's position and playing flag
 * in place, so the next block carries on where this one stopped.
 */
#include "platform/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {

bool HasSamples(const Voice& voice) {
    return voice.clip && !voice.clip->data.empty();
}

}  // namespace

void VoiceMixer::Mix(std::span<Voice> voices, const GroupGains& gains, float* out, int frames, int channels,
                     int deviceRate) {
    if (out == nullptr || frames <= 0 || channels <= 0) return;
    // Cleared before the rate check, so a bad device rate yields silence rather than stale data;
    // MixOne also relies on it because it adds to what is there.
    std::fill(out, out + static_cast<std::size_t>(frames) * channels, 0.0f);
    if (deviceRate <= 0) return;
    for (Voice& voice : voices) {
        if (!voice.playing) continue;
        if (!HasSamples(voice)) {
            // A voice without samples can never reach an end, so it is finished here.
            voice.playing = false;
            continue;
        }
        const float groupGain =
            (voice.group >= 0 && voice.group < AudioMixer::kGroupCount) ? gains[voice.group] : 1.0f;
        const float gain = voice.volume * groupGain;
        if (gain <= 0.0f) {
            // Silent voices still have to run out on time.
            Advance(voice, static_cast<double>(frames) / deviceRate);
            continue;
        }
        MixOne(voice, gain, out, frames, channels, deviceRate);
    }
    // Limited only after all voices are summed: 0.8 + 0.7 = 1.5 becomes 1, while 0.8 + 0.7 - 0.6 =
    // 0.9 passes untouched.
    for (std::size_t i = 0, n = static_cast<std::size_t>(frames) * channels; i < n; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

void VoiceMixer::MixOne(Voice& voice, float gain, float* out, int frames, int channels, int deviceRate) {
    const std::vector<float>& data = voice.clip->data;
    const std::size_t count = data.size();
    const double length = static_cast<double>(count);
    // Clip samples per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device moves by 0.5,
    // so each sample spans two frames.
    const double step = static_cast<double>(voice.pitch) * voice.clip->frequency / deviceRate;
    if (step <= 0.0) return;  // a pitch of 0 holds the voice where it is
    double pos = voice.position;
    // The position indexes the clip directly below, so it must lie in [0, length) before the loop
    // starts.
    if (pos < 0.0 || pos >= length) {
        if (!voice.loop) {
            voice.playing = false;
            return;
        }
        pos = pos < 0.0 ? 0.0 : std::fmod(pos, length);
    }
    for (int f = 0; f < frames; ++f) {
        const std::size_t i = static_cast<std::size_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i));
        const float s0 = data[i];
        // Across the loop point the next sample is the clip's first one, so the seam stays smooth.
        const float s1 = (i + 1 < count) ? data[i + 1] : (voice.loop ? data[0] : 0.0f);
        // Halfway between samples 0.2 and 0.6 this gives 0.4 before the gain.
        const float s = (s0 + (s1 - s0) * frac) * gain;
        float* frame = out + static_cast<std::size_t>(f) * channels;
        for (int c = 0; c < channels; ++c) frame[c] += s;
        pos += step;
        if (pos >= length) {
            if (!voice.loop) {
                voice.playing = false;
                break;
            }
            // A remainder rather than one subtraction, since a step can be longer than a very
            // short clip. The fraction survives, so the loop does not drift.
            pos = std::fmod(pos, length);
        }
    }
    voice.position = voice.playing ? pos : length;
}

double VoiceMixer::Advance(Voice& voice, double seconds) {
    if (!voice.playing) return 0.0;
    if (!HasSamples(voice)) {
        voice.playing = false;
        return 0.0;
    }
    const double rate = static_cast<double>(voice.pitch) * voice.clip->frequency;
    // A voice held at pitch 0 counts as still playing, hence the negative result.
    if (rate <= 0.0 || seconds <= 0.0) return -1.0;
    const double length = static_cast<double>(voice.clip->data.size());
    const double next = voice.position + seconds * rate;
    if (next < length) {
        voice.position = next;
        return -1.0;
    }
    if (voice.loop) {
        voice.position = std::fmod(next, length);
        return -1.0;
    }
    // With 11025 samples left at 44100 samples per second, the voice ends 0.25 seconds into the
    // step.
    const double endsAfter = (length - voice.position) / rate;
    voice.position = length;
    voice.playing = false;
    return std::max(0.0, endsAfter);
}

}  // namespace ls
