/*
 * Shapes and combines sample buffers in place: level, saturation, fades, mixing and looped echo.
 */
#include "platform/audio/synth/Dsp.h"

#include <algorithm>

namespace ls {

void Dsp::Normalize(std::vector<float>& data, float peak) {
    float maxAbs = 0.0f;
    for (float s : data) maxAbs = std::max(maxAbs, std::fabs(s));
    // Silence would otherwise divide by zero.
    if (maxAbs <= 0.0f) return;
    const float scale = peak / maxAbs;
    for (float& s : data) s *= scale;
}

void Dsp::SoftClip(std::vector<float>& data, float drive) {
    if (drive <= 0.0f) return;
    // With drive 2, an input of 0.5 becomes about 0.79 while 1 stays 1.
    const float norm = 1.0f / std::tanh(drive);
    for (float& s : data) s = std::tanh(s * drive) * norm;
}

void Dsp::FadeIn(std::vector<float>& data, int samples) {
    const int n = std::min<int>(samples, static_cast<int>(data.size()));
    // Four samples get 0, 0.25, 0.5, 0.75; FadeOut mirrors this and ends on 0.
    for (int i = 0; i < n; ++i) data[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void Dsp::FadeOut(std::vector<float>& data, int samples) {
    const int size = static_cast<int>(data.size());
    const int n = std::min(samples, size);
    for (int i = 0; i < n; ++i) data[size - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void Dsp::MixInto(std::vector<float>& target, const std::vector<float>& source, int offset, float gain) {
    const int size = static_cast<int>(target.size());
    for (int i = 0; i < static_cast<int>(source.size()); ++i) {
        const int j = offset + i;
        // With offset -2, source[2] is the first sample to land, on target[0].
        if (j < 0) continue;
        if (j >= size) break;
        target[j] += source[i] * gain;
    }
}

void Dsp::CircularEcho(std::vector<float>& data, int delay, float gain, int taps) {
    const int size = static_cast<int>(data.size());
    if (size == 0 || delay <= 0 || taps <= 0) return;
    // Taps read this copy, so they do not echo one another.
    const std::vector<float> dry = data;
    float g = gain;
    for (int t = 1; t <= taps; ++t, g *= gain) {
        // Size 10 and delay 4 give shifts 4, 8, 2. The wide product avoids overflow, and a shift
        // below size needs only one wrap.
        const int shift = static_cast<int>((static_cast<long long>(delay) * t) % size);
        for (int i = 0; i < size; ++i) {
            int j = i - shift;
            if (j < 0) j += size;
            data[i] += dry[j] * g;
        }
    }
}

}  // namespace ls
