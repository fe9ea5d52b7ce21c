/*
 * Synthesises one voiced clip in a single pass over its samples. Each sample advances a pitch
 * phase, builds a source from a low-passed sawtooth plus noise, sends it through three band-pass
 * filters in parallel and shapes the sum with an envelope. Filter settings and the random pitch
 * target change once per 64 samples, everything else per sample. The finished clip is levelled and
 * softly clipped as a whole. One generator seeded from the shape supplies both wander and breath,
 * so adding or moving a draw changes the sound of existing seeds.
 */
#include "platform/audio/synth/FormantVoice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/synth/Biquad.h"
#include "platform/audio/synth/Dsp.h"
#include "platform/audio/synth/SynthRandom.h"

namespace ls {

namespace {

struct Vowel {
    float freq[3];
    float bandwidth[3];
    float gain[3];
};

// Adult male formant centres and widths.
Vowel VowelFor(char v) {
    // A letter outside the five falls through to the values of 'a'.
    switch (v) {
        case 'e':
            return {{530, 1840, 2480}, {80, 110, 160}, {1.0f, 0.45f, 0.25f}};
        case 'i':
            return {{290, 2250, 3000}, {70, 120, 180}, {1.0f, 0.35f, 0.3f}};
        case 'o':
            return {{570, 840, 2410}, {80, 100, 160}, {1.0f, 0.6f, 0.15f}};
        case 'u':
            return {{640, 1190, 2390}, {90, 110, 160}, {1.0f, 0.5f, 0.2f}};
        case 'a':
        default:
            return {{730, 1090, 2440}, {100, 120, 170}, {1.0f, 0.55f, 0.25f}};
    }
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

std::vector<float> FormantVoice::Render(const Shape& s, int sampleRate) {
    const int n = Dsp::Samples(s.seconds, sampleRate);
    std::vector<float> out(n, 0.0f);
    if (n == 0) return out;
    SynthRandom rng(s.seed);
    const Vowel from = VowelFor(s.vowelFrom);
    const Vowel to = VowelFor(s.vowelTo);
    Biquad formants[3];
    float gains[3] = {};
    const float dt = 1.0f / sampleRate;
    const float total = static_cast<float>(s.seconds);
    float phase = 0.0f;
    float subPhase = 0.0f;
    float tilt = 0.0f;
    float wander = 0.0f;
    float wanderTarget = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = i * dt;
        const float x = t / total;
        // True at sample 0 as well, so the filters and gains are set before their first use.
        if (i % 64 == 0) {
            // The vowel glide ends at x = 1/1.2, about 83% of the clip, and the target vowel holds
            // from there.
            const float m = Smooth(std::clamp(x * 1.2f, 0.0f, 1.0f));
            for (int k = 0; k < 3; ++k) {
                const float f = Lerp(from.freq[k], to.freq[k], m) * s.formantScale;
                const float bw = Lerp(from.bandwidth[k], to.bandwidth[k], m);
                // Centre over width gives the Q: the first formant of 'a' has 730 / 100 = 7.3. The
                // width is not scaled, so a larger formantScale also sharpens the resonance.
                formants[k].SetBandPass(f, f / bw, sampleRate);
                gains[k] = Lerp(from.gain[k], to.gain[k], m);
            }
            wanderTarget = rng.Bipolar();
        }
        wander += (wanderTarget - wander) * 0.002f;
        float pitch;
        if (x < s.peakAt) {
            pitch = Lerp(s.pitchStart, s.pitchPeak, Smooth(x / std::max(s.peakAt, 1e-3f)));
        } else {
            pitch = Lerp(s.pitchPeak, s.pitchEnd, Smooth((x - s.peakAt) / std::max(1.0f - s.peakAt, 1e-3f)));
        }
        pitch *= 1.0f + s.jitter * wander + s.vibratoDepth * Dsp::SinCycles(s.vibratoHz * t);
        // Cycles per sample, about 0.005 for 220 Hz at 44100. The upper bound stays below one
        // cycle, which is why a single subtraction is enough to wrap the phase.
        const float inc = std::clamp(pitch * dt, 1e-5f, 0.45f);
        phase += inc;
        if (phase >= 1.0f) phase -= 1.0f;
        subPhase += inc * 0.5f;
        if (subPhase >= 1.0f) subPhase -= 1.0f;
        // The glottal buzz falls off towards the top; a one-pole low-pass gives that tilt.
        tilt += (Dsp::Saw(phase, inc) - tilt) * 0.35f;
        // The growl factor swings between 1 and 1 - growl at half the pitch, so neighbouring
        // cycles differ in loudness.
        float source = -tilt * (1.0f - s.growl * 0.5f * (1.0f + Dsp::SinCycles(subPhase)));
        source += s.breath * rng.Bipolar();
        float voiced = 0.0f;
        for (int k = 0; k < 3; ++k) voiced += gains[k] * formants[k].Process(source);
        const float env = std::min(1.0f, t / s.attack) * std::clamp((total - t) / s.release, 0.0f, 1.0f) *
                          (1.0f - 0.35f * x);
        out[i] = voiced * env;
    }
    // Levelling to 1 first gives the clipper the same input level for every shape; clipping and
    // fading change the peak, so it is set again last.
    Dsp::Normalize(out, 1.0f);
    Dsp::SoftClip(out, 1.3f);
    Dsp::FadeOut(out, Dsp::Samples(0.01, sampleRate));
    Dsp::Normalize(out, s.peak);
    return out;
}

}  // namespace ls
