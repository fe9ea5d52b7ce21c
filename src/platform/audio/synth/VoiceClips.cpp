/*
 * Generates short vocal cries from parameter sets. The six named clips differ only in the shape
 * they pass to Cry, which does all the synthesis: a pitch curve drives a buzzing source, noise is
 * added, three resonances colour it and an envelope and levelling finish it. Each clip has a fixed
 * seed, so its wander and breath noise repeat from call to call. Fields a clip leaves out keep the
 * CryShape defaults, so changing a default also changes the clips that rely on it.
 */
#include "platform/audio/synth/VoiceClips.h"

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
    // An unknown letter gets the same formants as 'a'.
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
// Eases in and out with zero slope at both ends, so pitch and vowel glides start and stop without
// a corner. Expects t in 0..1.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

std::vector<float> VoiceClips::Cry(const CryShape& s, int sampleRate) {
    const int n = Dsp::Samples(s.seconds, sampleRate);
    std::vector<float> out(n, 0.0f);
    // An empty clip returns before the loop and the levelling.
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
        // Retuning the filters once per 64 samples saves work while the vowel moves slowly. The
        // first pass comes at sample 0, before anything is filtered.
        if (i % 64 == 0) {
            const float m = Smooth(std::clamp(x * 1.2f, 0.0f, 1.0f));
            for (int k = 0; k < 3; ++k) {
                const float f = Lerp(from.freq[k], to.freq[k], m) * s.formantScale;
                const float bw = Lerp(from.bandwidth[k], to.bandwidth[k], m);
                // With formantScale 1.05 the first formant of 'o' moves from 570 to 598.5 Hz while
                // its width stays 80, so Q rises from about 7.1 to 7.5.
                formants[k].SetBandPass(f, f / bw, sampleRate);
                gains[k] = Lerp(from.gain[k], to.gain[k], m);
            }
            wanderTarget = rng.Bipolar();
        }
        // Closes 0.2% of the gap per sample, about 12% in each block of 64, so the random target
        // turns into a slow drift of the pitch rather than steps.
        wander += (wanderTarget - wander) * 0.002f;
        float pitch;
        // The pitch eases up to its peak and then down, each side stretched over its own part of
        // the clip. The 1e-3 floor keeps the divisors above zero when the peak sits at either end.
        if (x < s.peakAt) {
            pitch = Lerp(s.pitchStart, s.pitchPeak, Smooth(x / std::max(s.peakAt, 1e-3f)));
        } else {
            pitch = Lerp(s.pitchPeak, s.pitchEnd, Smooth((x - s.peakAt) / std::max(1.0f - s.peakAt, 1e-3f)));
        }
        pitch *= 1.0f + s.jitter * wander + s.vibratoDepth * Dsp::SinCycles(s.vibratoHz * t);
        // The limit of 0.45 cycles per sample keeps the tone under half the sample rate and lets
        // one subtraction wrap the phase.
        const float inc = std::clamp(pitch * dt, 1e-5f, 0.45f);
        phase += inc;
        if (phase >= 1.0f) phase -= 1.0f;
        // Half the pitch step gives the subharmonic that the growl follows.
        subPhase += inc * 0.5f;
        if (subPhase >= 1.0f) subPhase -= 1.0f;
        // The glottal buzz falls off towards the top; a one-pole low-pass gives that tilt.
        tilt += (Dsp::Saw(phase, inc) - tilt) * 0.35f;
        float source = -tilt * (1.0f - s.growl * 0.5f * (1.0f + Dsp::SinCycles(subPhase)));
        source += s.breath * rng.Bipolar();
        float voiced = 0.0f;
        for (int k = 0; k < 3; ++k) voiced += gains[k] * formants[k].Process(source);
        // The attack rises from zero, the release falls to zero at the end, and a steady slope
        // takes off up to 35% over the clip.
        const float env = std::min(1.0f, t / s.attack) * std::clamp((total - t) / s.release, 0.0f, 1.0f) *
                          (1.0f - 0.35f * x);
        out[i] = voiced * env;
    }
    // The clipper's effect depends on level, so the clip is brought to 1 before it and to the
    // requested peak after the closing fade.
    Dsp::Normalize(out, 1.0f);
    Dsp::SoftClip(out, 1.3f);
    Dsp::FadeOut(out, Dsp::Samples(0.01, sampleRate));
    Dsp::Normalize(out, s.peak);
    return out;
}

// The pitch peaks early, at 0.2 * 0.34 = 0.068 s, while the vowel closes from 'a' to 'u'.
// Designated initialisers have to follow the field order of CryShape.
std::vector<float> VoiceClips::Hurt1(int sampleRate) {
    return Cry({.seed = 201,
                .seconds = 0.34,
                .pitchStart = 190,
                .pitchPeak = 265,
                .pitchEnd = 170,
                .peakAt = 0.2f,
                .vowelFrom = 'a',
                .vowelTo = 'u',
                .attack = 0.01f,
                .release = 0.1f,
                .breath = 0.25f,
                .jitter = 0.04f},
               sampleRate);
}

// Both vowels are the same, so the resonances stand still and the movement comes from pitch and
// noise. Growl 0.3 dips the buzz to 0.7 of its level.
std::vector<float> VoiceClips::Hurt2(int sampleRate) {
    return Cry({.seed = 202,
                .seconds = 0.28,
                .pitchStart = 150,
                .pitchPeak = 205,
                .pitchEnd = 120,
                .peakAt = 0.3f,
                .vowelFrom = 'u',
                .vowelTo = 'u',
                .attack = 0.008f,
                .release = 0.07f,
                .breath = 0.35f,
                .jitter = 0.05f,
                .growl = 0.3f},
               sampleRate);
}

// The strongest breath of the six clips, with formants raised by 5%.
std::vector<float> VoiceClips::Hurt3(int sampleRate) {
    return Cry({.seed = 203,
                .seconds = 0.3,
                .pitchStart = 135,
                .pitchPeak = 170,
                .pitchEnd = 105,
                .peakAt = 0.15f,
                .vowelFrom = 'o',
                .vowelTo = 'u',
                .attack = 0.02f,
                .release = 0.09f,
                .breath = 0.45f,
                .jitter = 0.03f,
                .formantScale = 1.05f},
               sampleRate);
}

// After the peak at about 0.21 s the pitch falls from 235 to 85 Hz over the remaining 0.94 s. The
// vibrato moves it by 2%, nearly 5 Hz at the top.
std::vector<float> VoiceClips::Death1(int sampleRate) {
    return Cry({.seed = 211,
                .seconds = 1.15,
                .pitchStart = 200,
                .pitchPeak = 235,
                .pitchEnd = 85,
                .peakAt = 0.18f,
                .vowelFrom = 'a',
                .vowelTo = 'o',
                .attack = 0.02f,
                .release = 0.35f,
                .breath = 0.22f,
                .jitter = 0.05f,
                .growl = 0.45f,
                .vibratoHz = 5.5f,
                .vibratoDepth = 0.02f},
               sampleRate);
}

// The release of 0.4 s starts at 0.55 s, so over 40% of the clip is fading out.
std::vector<float> VoiceClips::Death2(int sampleRate) {
    return Cry({.seed = 212,
                .seconds = 0.95,
                .pitchStart = 175,
                .pitchPeak = 190,
                .pitchEnd = 90,
                .peakAt = 0.12f,
                .vowelFrom = 'u',
                .vowelTo = 'o',
                .attack = 0.04f,
                .release = 0.4f,
                .breath = 0.3f,
                .jitter = 0.04f,
                .growl = 0.2f,
                .vibratoHz = 6.0f,
                .vibratoDepth = 0.03f},
               sampleRate);
}

// The lowest pitch range and the deepest growl, which cuts the buzz to 0.4 of its level in each
// swing. It has no vibrato; jitter of 0.08 supplies the unsteadiness.
std::vector<float> VoiceClips::Death3(int sampleRate) {
    return Cry({.seed = 213,
                .seconds = 1.05,
                .pitchStart = 125,
                .pitchPeak = 135,
                .pitchEnd = 68,
                .peakAt = 0.1f,
                .vowelFrom = 'u',
                .vowelTo = 'o',
                .attack = 0.05f,
                .release = 0.45f,
                .breath = 0.4f,
                .jitter = 0.08f,
                .growl = 0.6f},
               sampleRate);
}

}  // namespace ls
