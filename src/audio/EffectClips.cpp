/*
 * Synthesises weapon and effect sounds as sample buffers from filtered noise, decaying sines and
 * envelopes. Three rifle shots are settings for one shared routine, Shot; the suppressed shot, the
 * explosion and the box burst have their own. Each routine adds up its layers sample by sample,
 * then finishes with a fade and a Normalize. The random generators start from fixed seeds, so
 * adding or moving a draw changes the noise that follows it.
 */
#include "audio/EffectClips.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/synth/Biquad.h"
#include "platform/audio/synth/Dsp.h"
#include "platform/audio/synth/SynthRandom.h"

namespace ls {

// Settings of one shot. Decays are time constants in seconds: a layer with decay 0.05 is down to
// about 37% after 50 ms. Cutoffs and thump pitches are in Hz.
struct EffectClips::ShotShape {
    unsigned seed;
    double seconds;
    float crackLevel;  // high-passed noise burst
    float crackDecay;
    float bodyCutoff;  // low-passed noise, the muzzle blast
    float bodyDecay;
    float thumpFrom;  // falling sine under the blast
    float thumpTo;
    float thumpDecay;
    float thumpLevel;
    float boomCutoff;  // slow low rumble
    float boomDecay;
    float boomLevel;
    float echoDelay;  // seconds to the first reflection, 0 for none
    int echoes;
    float drive;
    float peak;
};

std::vector<float> EffectClips::Shot(const ShotShape& s, int sampleRate) {
    const int n = Dsp::Samples(s.seconds, sampleRate);
    std::vector<float> out(n, 0.0f);
    std::vector<float> tail(n, 0.0f);
    SynthRandom rng(s.seed);
    Biquad crackHp = Biquad::HighPass(2200.0f, 0.7f, sampleRate);
    // Two equal low-passes in series cut more steeply than one. A Biquad carries state from sample
    // to sample, so each stage needs its own.
    Biquad bodyLp1 = Biquad::LowPass(s.bodyCutoff, 0.7f, sampleRate);
    Biquad bodyLp2 = Biquad::LowPass(s.bodyCutoff, 0.7f, sampleRate);
    Biquad boomLp1 = Biquad::LowPass(s.boomCutoff, 0.8f, sampleRate);
    Biquad boomLp2 = Biquad::LowPass(s.boomCutoff, 0.8f, sampleRate);
    const float dt = 1.0f / sampleRate;
    float thumpPhase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = i * dt;
        const float noise = rng.Bipolar();
        // A ramp over 0.8 ms, so the shot starts at zero instead of with a jump.
        const float attack = std::min(1.0f, t / 0.0008f);
        float crack = 0.0f;
        // By 0.08 s the envelope has all but vanished: with crackDecay 0.004 it is exp(-20), about
        // 2e-9.
        if (s.crackLevel > 0.0f && t < 0.08f) crack = crackHp.Process(noise) * std::exp(-t / s.crackDecay);
        const float body = bodyLp2.Process(bodyLp1.Process(noise)) * std::exp(-t / s.bodyDecay);
        // Glides from thumpFrom towards thumpTo. For RifleShot that is 120 Hz at the start and 45
        // + 75 * 0.37, about 73 Hz, after 40 ms.
        const float freq = s.thumpTo + (s.thumpFrom - s.thumpTo) * std::exp(-t / 0.04f);
        // The phase, in cycles, is summed step by step because the pitch moves; freq * t would
        // give a different pitch.
        thumpPhase += freq * dt;
        const float thump = Dsp::SinCycles(thumpPhase) * std::exp(-t / s.thumpDecay);
        const float boomEnv = std::min(1.0f, t / 0.03f) * std::exp(-t / s.boomDecay);
        const float boom = boomLp2.Process(boomLp1.Process(noise)) * boomEnv;
        out[i] = attack * (s.crackLevel * crack + 2.5f * body + s.thumpLevel * thump);
        // The tail leaves out the crack and the thump, and the echoes are made from it alone.
        tail[i] = 6.0f * s.boomLevel * boom + 0.8f * body;
    }
    Dsp::MixInto(out, tail, 0, 1.0f);
    if (s.echoDelay > 0.0f) {
        // Reflections come back duller: each one is low-passed again.
        std::vector<float> echo = tail;
        // Halved after each echo: 0.45, 0.225, 0.1125.
        float gain = 0.45f;
        for (int e = 1; e <= s.echoes; ++e) {
            // The echo buffer is filtered in place, so the cuts add up while the cutoff falls:
            // 900, 450, then 300 Hz.
            Biquad lp = Biquad::LowPass(900.0f / e, 0.7f, sampleRate);
            for (float& x : echo) x = lp.Process(x);
            // The gaps widen: with echoDelay 0.3 the echoes start at 0.3, 0.69 and 1.17 s.
            Dsp::MixInto(out, echo, Dsp::Samples(s.echoDelay * e * (1.0 + 0.15 * (e - 1)), sampleRate), gain);
            gain *= 0.5f;
        }
    }
    // The peak is set first so that drive acts on the same level for each shot. Clipping and
    // fading can change the peak, hence the second Normalize.
    Dsp::Normalize(out, 1.0f);
    Dsp::SoftClip(out, s.drive);
    Dsp::FadeOut(out, Dsp::Samples(0.08, sampleRate));
    Dsp::Normalize(out, s.peak);
    return out;
}

std::vector<float> EffectClips::RifleShot(int sampleRate) {
    return Shot({.seed = 11,
                 .seconds = 1.6,
                 .crackLevel = 1.2f,
                 .crackDecay = 0.004f,
                 .bodyCutoff = 1100.0f,
                 .bodyDecay = 0.05f,
                 .thumpFrom = 120.0f,
                 .thumpTo = 45.0f,
                 .thumpDecay = 0.09f,
                 .thumpLevel = 0.9f,
                 .boomCutoff = 260.0f,
                 .boomDecay = 0.35f,
                 .boomLevel = 1.0f,
                 .echoDelay = 0.22f,
                 .echoes = 2,
                 .drive = 1.6f,
                 .peak = 0.95f},
                sampleRate);
}

std::vector<float> EffectClips::RifleShotHeavy(int sampleRate) {
    // Lower cutoffs and longer decays than RifleShot make it deeper and longer; 2.4 s leaves room
    // for the third echo at 1.17 s.
    return Shot({.seed = 23,
                 .seconds = 2.4,
                 .crackLevel = 1.0f,
                 .crackDecay = 0.006f,
                 .bodyCutoff = 700.0f,
                 .bodyDecay = 0.09f,
                 .thumpFrom = 95.0f,
                 .thumpTo = 32.0f,
                 .thumpDecay = 0.2f,
                 .thumpLevel = 1.4f,
                 .boomCutoff = 170.0f,
                 .boomDecay = 0.7f,
                 .boomLevel = 1.4f,
                 .echoDelay = 0.3f,
                 .echoes = 3,
                 .drive = 2.6f,
                 .peak = 0.97f},
                sampleRate);
}

std::vector<float> EffectClips::RifleShotDistant(int sampleRate) {
    // crackLevel 0 turns the crack off, so crackDecay has no effect here.
    return Shot({.seed = 37,
                 .seconds = 1.3,
                 .crackLevel = 0.0f,
                 .crackDecay = 0.004f,
                 .bodyCutoff = 600.0f,
                 .bodyDecay = 0.04f,
                 .thumpFrom = 90.0f,
                 .thumpTo = 50.0f,
                 .thumpDecay = 0.05f,
                 .thumpLevel = 0.4f,
                 .boomCutoff = 220.0f,
                 .boomDecay = 0.3f,
                 .boomLevel = 0.9f,
                 .echoDelay = 0.35f,
                 .echoes = 2,
                 .drive = 1.2f,
                 .peak = 0.6f},
                sampleRate);
}

std::vector<float> EffectClips::RifleShotSuppressed(int sampleRate) {
    const int n = Dsp::Samples(0.55, sampleRate);
    std::vector<float> out(n, 0.0f);
    SynthRandom rng(41);
    Biquad thwip = Biquad::BandPass(1800.0f, 1.3f, sampleRate);
    Biquad puff = Biquad::LowPass(500.0f, 0.7f, sampleRate);
    const float dt = 1.0f / sampleRate;
    for (int i = 0; i < n; ++i) {
        const float t = i * dt;
        const float noise = rng.Bipolar();
        const float attack = std::min(1.0f, t / 0.0015f);
        out[i] = attack * (3.0f * thwip.Process(noise) * std::exp(-t / 0.014f) +
                           2.0f * puff.Process(noise) * std::exp(-t / 0.045f) +
                           0.5f * Dsp::SinCycles(3200.0f * t) * std::exp(-t / 0.002f));
    }
    // The bolt: two metallic clacks a moment after the shot.
    for (const float at : {0.30f, 0.355f}) {
        const int start = Dsp::Samples(at, sampleRate);
        // 0.33 only tells the two start times apart: 0.30 s gets 2400 Hz and 0.355 s gets 2900 Hz.
        const float f1 = at < 0.33f ? 2400.0f : 2900.0f;
        // A clack lasts 30 ms, so the first is over before the second begins; start + i < n keeps
        // the writes inside out.
        for (int i = 0; start + i < n && i < Dsp::Samples(0.03, sampleRate); ++i) {
            const float t = i * dt;
            const float env = std::exp(-t / 0.004f);
            out[start + i] +=
                0.35f * env *
                (Dsp::SinCycles(f1 * t) + 0.6f * Dsp::SinCycles(4100.0f * t) + 0.4f * rng.Bipolar());
        }
    }
    Dsp::FadeOut(out, Dsp::Samples(0.02, sampleRate));
    Dsp::Normalize(out, 0.8f);
    return out;
}

std::vector<float> EffectClips::Explosion(int sampleRate) {
    const int n = Dsp::Samples(3.0, sampleRate);
    std::vector<float> out(n, 0.0f);
    SynthRandom rng(53);
    Biquad sweep;
    Biquad rumble1 = Biquad::LowPass(90.0f, 0.8f, sampleRate);
    Biquad rumble2 = Biquad::LowPass(90.0f, 0.8f, sampleRate);
    Biquad crackleHp = Biquad::HighPass(1500.0f, 0.7f, sampleRate);
    const float dt = 1.0f / sampleRate;
    float phase = 0.0f;
    float crackle = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = i * dt;
        // sweep is created without a cutoff, and i = 0 passes this test before the first Process.
        // Updating on every 32nd sample saves work; the cutoff falls from 3380 Hz to about 1357 Hz
        // at 0.15 s.
        if (i % 32 == 0) sweep.SetLowPass(180.0f + 3200.0f * std::exp(-t / 0.15f), 0.9f, sampleRate);
        const float noise = rng.Bipolar();
        const float attack = std::min(1.0f, t / 0.004f);
        const float blast = sweep.Process(noise) * std::exp(-t / 0.55f);
        const float rumble =
            rumble2.Process(rumble1.Process(noise)) * std::min(1.0f, t / 0.05f) * std::exp(-t / 1.0f);
        phase += (36.0f + 50.0f * std::exp(-t / 0.08f)) * dt;
        const float sub = Dsp::SinCycles(phase) * std::exp(-t / 0.45f);
        // Debris: sparse clicks that thin out as the dust settles.
        if (t > 0.08f && t < 2.0f && rng.Unit() < 0.004f * std::exp(-t / 0.6f))
            crackle += rng.Range(0.3f, 1.0f);
        // Applied per sample, not per second: a click halves about every 86 samples whatever the
        // sample rate.
        crackle *= 0.992f;
        const float debris = crackleHp.Process(crackle * noise);
        const float transient = t < 0.03f ? noise * std::exp(-t / 0.008f) : 0.0f;
        // The rumble's large weight makes up for its two 90 Hz low-passes, which leave little of
        // the noise.
        out[i] = attack * (2.2f * blast + 9.0f * rumble + 0.9f * sub + 0.8f * debris + transient);
    }
    Dsp::Normalize(out, 1.0f);
    Dsp::SoftClip(out, 2.0f);
    Dsp::FadeOut(out, Dsp::Samples(0.3, sampleRate));
    Dsp::Normalize(out, 0.95f);
    return out;
}

std::vector<float> EffectClips::BoxBurst(int sampleRate) {
    const int n = Dsp::Samples(1.5, sampleRate);
    std::vector<float> out(n, 0.0f);
    SynthRandom rng(67);
    const float dt = 1.0f / sampleRate;
    // Wood: a few cracks, each a noise burst ringing the planks' low modes.
    const float cracks[] = {0.0f, 0.017f, 0.043f};
    // Each crack is higher and weaker than the last: 900, 1250, 1600 Hz at levels 1, 0.75, 0.5.
    for (int c = 0; c < 3; ++c) {
        const int start = Dsp::Samples(cracks[c], sampleRate);
        Biquad band = Biquad::BandPass(900.0f + 350.0f * c, 1.8f, sampleRate);
        const float level = 1.0f - 0.25f * c;
        for (int i = 0; start + i < n && i < Dsp::Samples(0.12, sampleRate); ++i) {
            const float t = i * dt;
            const float burst = band.Process(rng.Bipolar()) * std::exp(-t / 0.009f);
            const float modes = (Dsp::SinCycles(230.0f * t + 0.1f * c) + 0.7f * Dsp::SinCycles(480.0f * t) +
                                 0.5f * Dsp::SinCycles(930.0f * t)) *
                                std::exp(-t / 0.028f);
            out[start + i] += level * (3.0f * burst + 0.5f * modes) * std::min(1.0f, t / 0.0005f);
        }
    }
    Biquad splinter = Biquad::HighPass(3000.0f, 0.7f, sampleRate);
    // Ends at 0.12 s, well inside the 1.5 s clip, so there is no test against n.
    for (int i = Dsp::Samples(0.01, sampleRate); i < Dsp::Samples(0.12, sampleRate); ++i) {
        const float t = i * dt - 0.01f;
        out[i] += 0.6f * splinter.Process(rng.Bipolar()) * std::exp(-t / 0.03f);
    }
    // Chime: a rising E major arpeggio on a bell (inharmonic partials decaying faster as they go up).
    const float notes[] = {88.0f, 92.0f, 95.0f, 100.0f};
    const float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f};
    const float amps[] = {1.0f, 0.45f, 0.22f, 0.1f};
    const float decays[] = {0.45f, 0.22f, 0.1f, 0.05f};
    for (int k = 0; k < 4; ++k) {
        // Notes start 65 ms apart, at 0.09, 0.155, 0.22 and 0.285 s, and ring on over each other
        // to the end of the clip.
        const int start = Dsp::Samples(0.09 + 0.065 * k, sampleRate);
        // Note 88 is about 1318.5 Hz, so its second partial lies near 3639 Hz.
        const float f = Dsp::MidiToHz(notes[k]);
        for (int i = 0; start + i < n; ++i) {
            const float t = i * dt;
            float s = 0.0f;
            for (int p = 0; p < 4; ++p)
                s += amps[p] * Dsp::SinCycles(f * ratios[p] * t) * std::exp(-t / decays[p]);
            out[start + i] += 0.28f * s * std::min(1.0f, t / 0.002f);
        }
    }
    // The last note's lowest partial is still at about 7% when the clip ends, so without the fade
    // it would stop abruptly.
    Dsp::FadeOut(out, Dsp::Samples(0.25, sampleRate));
    Dsp::Normalize(out, 0.9f);
    return out;
}

}  // namespace ls
