/*
 * Synthesises the short interface sounds from decaying sine tones, with a burst of filtered noise
 * for the plain click. Each clip starts as a silent buffer of fixed length, has its tones written
 * or mixed in, and is then faded out at the end and normalised to its own level. Blip supplies the
 * two-note sounds, while the coin builds a brighter tone of its own.
 */
#include "audio/UiClips.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/synth/Biquad.h"
#include "platform/audio/synth/Dsp.h"
#include "platform/audio/synth/SynthRandom.h"

namespace ls {

// Adds to what the buffer already holds, so blips may overlap. The caller sizes the buffer first;
// whatever runs past its end is cut off.
void UiClips::Blip(std::vector<float>& out, int sampleRate, double at, float frequency, double seconds,
                   float level) {
    const int start = Dsp::Samples(at, sampleRate);
    const int n = Dsp::Samples(seconds, sampleRate);
    const float dt = 1.0f / sampleRate;
    // Four decay times fit in the blip, so it has fallen to about 2% (e^-4) when it stops. The 2
    // ms ramp below starts it from zero without a jump.
    const float decay = static_cast<float>(seconds) / 4.0f;
    for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i) {
        const float t = i * dt;
        const float env = std::min(1.0f, t / 0.002f) * std::exp(-t / decay);
        // A touch of the second harmonic makes it read as a key rather than a test tone.
        const float s = Dsp::SinCycles(frequency * t) + 0.25f * Dsp::SinCycles(2.0f * frequency * t);
        out[start + i] += level * env * s;
    }
}

std::vector<float> UiClips::Click(int sampleRate) {
    std::vector<float> out(Dsp::Samples(0.07, sampleRate), 0.0f);
    SynthRandom rng(101);
    Biquad hp = Biquad::HighPass(4000.0f, 0.7f, sampleRate);
    const float dt = 1.0f / sampleRate;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const float t = i * dt;
        // The noise dies about four times faster than the tone, leaving a tick at the front. The
        // filter carries state from sample to sample, so it must run in order.
        out[i] = std::min(1.0f, t / 0.0004f) * (0.8f * Dsp::SinCycles(1650.0f * t) * std::exp(-t / 0.005f) +
                                                0.6f * hp.Process(rng.Bipolar()) * std::exp(-t / 0.0012f));
    }
    Dsp::FadeOut(out, Dsp::Samples(0.01, sampleRate));
    Dsp::Normalize(out, 0.7f);
    return out;
}

// A rising fifth. The second note enters 15 ms before the first ends and stops at 0.175 seconds,
// just inside the buffer.
std::vector<float> UiClips::ClickConfirm(int sampleRate) {
    std::vector<float> out(Dsp::Samples(0.18, sampleRate), 0.0f);
    Blip(out, sampleRate, 0.0, 880.0f, 0.07, 0.8f);
    Blip(out, sampleRate, 0.055, 1318.5f, 0.12, 1.0f);
    Dsp::FadeOut(out, Dsp::Samples(0.01, sampleRate));
    Dsp::Normalize(out, 0.7f);
    return out;
}

// The same idea turned round: a falling fifth.
std::vector<float> UiClips::ClickBack(int sampleRate) {
    std::vector<float> out(Dsp::Samples(0.16, sampleRate), 0.0f);
    Blip(out, sampleRate, 0.0, 1174.7f, 0.06, 0.9f);
    Blip(out, sampleRate, 0.05, 784.0f, 0.1, 0.9f);
    Dsp::FadeOut(out, Dsp::Samples(0.01, sampleRate));
    Dsp::Normalize(out, 0.65f);
    return out;
}

std::vector<float> UiClips::ClickCoin(int sampleRate) {
    std::vector<float> out(Dsp::Samples(0.45, sampleRate), 0.0f);
    const float dt = 1.0f / sampleRate;
    const struct {
        double at;
        float f;
        double len;
    } notes[] = {{0.0, 987.8f, 0.09}, {0.07, 1318.5f, 0.38}};
    for (const auto& note : notes) {
        const int start = Dsp::Samples(note.at, sampleRate);
        for (int i = 0; i < Dsp::Samples(note.len, sampleRate) && start + i < static_cast<int>(out.size());
             ++i) {
            const float t = i * dt;
            // Only three decay times fit in a note, so about 5% remains at its end. The last note
            // ends with the buffer, and the 20 ms fade closes it.
            const float env = std::min(1.0f, t / 0.001f) * std::exp(-t / static_cast<float>(note.len / 3.0));
            // Square-ish: odd harmonics only.
            const float s = Dsp::SinCycles(note.f * t) + 0.3f * Dsp::SinCycles(3.0f * note.f * t) +
                            0.12f * Dsp::SinCycles(5.0f * note.f * t);
            out[start + i] += env * s;
        }
    }
    Dsp::FadeOut(out, Dsp::Samples(0.02, sampleRate));
    Dsp::Normalize(out, 0.6f);
    return out;
}

}  // namespace ls
