#pragma once
#include <cmath>
#include <vector>

namespace ls {

// Building blocks shared by the clip synthesisers.
class Dsp {
public:
    // sin(2 pi t) for t in cycles; a parabola with one correction step, within 0.1 % of the real thing and
    // several times faster, which keeps building the whole clip set quick.
    static float SinCycles(float t) {
        const float u = t - std::floor(t + 0.5f);  // [-0.5, 0.5)
        float y = 8.0f * u - 16.0f * u * std::fabs(u);
        y = 0.225f * (y * std::fabs(y) - y) + y;
        return y;
    }

    // Sawtooth from a phase in [0, 1) with the step smoothed over one sample (polyBLEP), so high notes
    // do not alias into noise.
    static float Saw(float phase, float increment) {
        float y = 2.0f * phase - 1.0f;
        if (phase < increment) {
            const float x = phase / increment;
            y -= x + x - x * x - 1.0f;
        } else if (phase > 1.0f - increment) {
            const float x = (phase - 1.0f) / increment;
            y -= x * x + x + x + 1.0f;
        }
        return y;
    }

    static float MidiToHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }
    static int Samples(double seconds, int sampleRate) {
        return static_cast<int>(std::lround(seconds * sampleRate));
    }

    // Scales so the loudest sample reaches `peak`; a silent buffer stays silent.
    static void Normalize(std::vector<float>& data, float peak);
    // tanh saturation that keeps full scale at full scale.
    static void SoftClip(std::vector<float>& data, float drive);
    static void FadeIn(std::vector<float>& data, int samples);
    static void FadeOut(std::vector<float>& data, int samples);
    // Adds `source` * gain into `target` starting at `offset`, cut at the end of `target`.
    static void MixInto(std::vector<float>& target, const std::vector<float>& source, int offset, float gain);
    // Echo taps that wrap around the end, so a loop stays seamless.
    static void CircularEcho(std::vector<float>& data, int delay, float gain, int taps);
};

}  // namespace ls
