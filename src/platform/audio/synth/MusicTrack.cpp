/*
 * Renders notes and drum hits directly into one buffer whose length is fixed at construction. Each
 * call turns its beat into a sample position, synthesises the sound sample by sample and sums it
 * in through Add, which handles the end of the track. Plucks and drums draw noise from one shared
 * generator, so reordering those calls changes their noise. Echo repeats only what has been mixed
 * before it, and Finish gives the buffer away, so it has to be the last call.
 */
#include "platform/audio/synth/MusicTrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/synth/Biquad.h"
#include "platform/audio/synth/Dsp.h"

namespace ls {

namespace {

// One-pole low-pass coefficient; the small-angle form is plenty for the cut-offs used here.
float OnePole(float cutoff, int rate) {
    // For example 1400 Hz at 44100 gives about 0.2. The cap at 1 makes the filter follow its input
    // exactly instead of overshooting it.
    return std::min(1.0f, 2.0f * std::numbers::pi_v<float> * cutoff / static_cast<float>(rate));
}

// Subtracts at most one cycle, so a caller's step has to stay below 1 per sample.
float Wrap(float phase) {
    return phase >= 1.0f ? phase - 1.0f : phase;
}

}  // namespace

// At 120 bpm and 48000 Hz a beat is 24000 samples, so 8 beats make 192000. The minimum of one
// sample keeps the wrap in Add from dividing by zero.
MusicTrack::MusicTrack(int sampleRate, float bpm, double beats, bool loop, unsigned seed)
    : rate_(sampleRate),
      samplesPerBeat_(60.0f * static_cast<float>(sampleRate) / bpm),
      loop_(loop),
      rng_(seed),
      buffer_(
          std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(beats * 60.0 * sampleRate / bpm))),
          0.0f) {}

// Rounds the full beat position rather than summing rounded beats, so errors do not build up along
// the track.
int MusicTrack::SampleAt(double beat) const {
    return static_cast<int>(std::lround(beat * samplesPerBeat_));
}

void MusicTrack::Note(Instrument instrument, double beat, double lengthBeats, int midi, float velocity) {
    const int start = SampleAt(beat);
    // The difference of two rounded positions makes a note end on the exact sample where one
    // placed at its end beat starts.
    const int held = std::max(1, SampleAt(beat + lengthBeats) - start);
    const float f = Dsp::MidiToHz(static_cast<float>(midi));
    const float dt = 1.0f / rate_;
    // Oscillator phases here count in cycles, not radians: 440 Hz at 44100 advances about 0.01 per
    // sample.
    const float inc = f * dt;
    float release = 0.05f;
    switch (instrument) {
        case Instrument::Pluck:
            release = 0.35f;
            break;
        case Instrument::Pad:
            release = 0.45f;
            break;
        case Instrument::Bell:
            release = 1.2f;
            break;
        case Instrument::Brass:
            release = 0.12f;
            break;
        case Instrument::Lead:
            release = 0.09f;
            break;
        case Instrument::Bass:
            break;
    }
    const int releaseSamples = Dsp::Samples(release, rate_);
    // A note never rings longer than the loop, or it would fold over itself.
    const int total = std::min(held + releaseSamples, Length());
    const float heldSeconds = held * dt;

    // A linear rise over `attack` seconds, multiplied after `held` samples by a linear fall.
    // Because the two multiply, a note released during its attack fades from the level it had
    // reached. Halfway through the release the second factor is 0.5.
    auto envelope = [&](int i, float attack) {
        const float t = i * dt;
        float env = std::min(1.0f, t / attack);
        if (i >= held) env *= std::max(0.0f, 1.0f - static_cast<float>(i - held) / releaseSamples);
        return env;
    };

    switch (instrument) {
        case Instrument::Bass: {
            float phase = 0.0f, subPhase = 0.0f, lp = 0.0f;
            for (int i = 0; i < total; ++i) {
                const float t = i * dt;
                // The filter starts at 1650 Hz and closes towards 250 Hz; after 0.07 s it is near
                // 765 Hz, so the note begins bright and turns dull.
                const float cutoff = 250.0f + 1400.0f * std::exp(-t / 0.07f);
                // The sine runs at half the step of the saw, one octave below it.
                const float raw = 0.6f * Dsp::Saw(phase, inc) + 0.8f * Dsp::SinCycles(subPhase);
                lp += (raw - lp) * OnePole(cutoff, rate_);
                const float decay = 0.7f + 0.3f * std::exp(-t / 0.15f);
                Add(start + i, velocity * 0.55f * lp * decay * envelope(i, 0.004f));
                phase = Wrap(phase + inc);
                subPhase = Wrap(subPhase + inc * 0.5f);
            }
            break;
        }
        case Instrument::Pluck: {
            // Plucked string: a burst of noise circulating through a damped delay line.
            const int period = std::max(2, static_cast<int>(std::lround(rate_ / f)));
            // The line holds one cycle of the pitch: 220 Hz at 44100 gives 200 samples, and each
            // trip round it is one period of the tone.
            std::vector<float> line(period);
            float lp = 0.0f;
            for (float& x : line) {
                // Smoothing the noise takes some edge off the start of the pluck.
                lp += (rng_.Bipolar() - lp) * 0.6f;
                x = lp;
            }
            int pos = 0;
            for (int i = 0; i < total; ++i) {
                const int next = pos + 1 == period ? 0 : pos + 1;
                const float y = line[pos];
                // Averaging neighbours damps high frequencies faster than low ones. The two
                // weights add up to 0.997, below 1, so the loop loses energy on each pass and dies
                // away.
                line[pos] = 0.4985f * (line[pos] + line[next]);
                pos = next;
                Add(start + i, velocity * 0.7f * y * envelope(i, 0.001f));
            }
            break;
        }
        case Instrument::Pad: {
            // Three saws, two of them detuned by 0.41% (about 7 cents) up and down, drift against
            // each other. Starting a third of a cycle apart keeps their jumps from landing
            // together at the onset.
            float p[3] = {0.0f, 0.33f, 0.67f};
            const float incs[3] = {inc, inc * 1.0041f, inc * 0.9959f};
            float lp = 0.0f;
            const float a = OnePole(1400.0f, rate_);
            // Short notes get a quicker swell: 0.5 s held gives 0.17 s, and the 0.35 s limit is
            // reached at 1.1 s held.
            const float attack = std::min(0.35f, 0.3f * heldSeconds + 0.02f);
            for (int i = 0; i < total; ++i) {
                float raw = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    raw += Dsp::Saw(p[k], incs[k]);
                    p[k] = Wrap(p[k] + incs[k]);
                }
                lp += (raw - lp) * a;
                Add(start + i, velocity * 0.16f * lp * envelope(i, attack));
            }
            break;
        }
        case Instrument::Lead: {
            float phase = 0.0f, phase2 = 0.5f, lp = 0.0f;
            const float a = OnePole(2600.0f, rate_);
            for (int i = 0; i < total; ++i) {
                const float t = i * dt;
                // Vibrato of 0.4% at 5.2 Hz sets in after 0.15 s. It changes the phase step and
                // not the phase itself, so the waveform does not jump when it begins.
                const float vib = t > 0.15f ? 1.0f + 0.004f * Dsp::SinCycles(5.2f * t) : 1.0f;
                const float i1 = inc * vib, i2 = inc * vib * 1.006f;
                const float raw = Dsp::Saw(phase, i1) + 0.6f * Dsp::Saw(phase2, i2);
                lp += (raw - lp) * a;
                Add(start + i, velocity * 0.22f * lp * envelope(i, 0.01f));
                phase = Wrap(phase + i1);
                phase2 = Wrap(phase2 + i2);
            }
            break;
        }
        case Instrument::Bell: {
            float pc = 0.0f, pm = 0.0f;
            float env = 1.0f, index = 1.2f;
            // Multiplying by this once per sample gives exp(-t / 0.55) without an exp call inside
            // the loop; indexStep does the same for the modulation.
            const float envStep = std::exp(-dt / 0.55f);
            const float indexStep = std::exp(-dt / 0.18f);
            for (int i = 0; i < total; ++i) {
                // A sine at 3.5 times the pitch shifts the carrier's phase, at first by up to 1.2
                // * 0.16 = 0.19 cycles. That depth decays faster than the loudness, so the
                // metallic start thins into a nearly pure tone.
                const float s = Dsp::SinCycles(pc + index * 0.16f * Dsp::SinCycles(pm));
                Add(start + i, velocity * 0.35f * s * env * envelope(i, 0.002f));
                pc = Wrap(pc + inc);
                pm = Wrap(pm + inc * 3.5f);
                env *= envStep;
                index *= indexStep;
            }
            break;
        }
        case Instrument::Brass: {
            float p1 = 0.0f, p2 = 0.25f, lp = 0.0f;
            for (int i = 0; i < total; ++i) {
                const float t = i * dt;
                // Opens from 500 Hz to about 2900 Hz in 0.06 s, then sinks towards 500 + 2600 *
                // 0.7 = 2320 Hz while the note is held.
                const float cutoff =
                    500.0f + 2600.0f * std::min(1.0f, t / 0.06f) * (0.7f + 0.3f * std::exp(-t / 0.2f));
                const float raw = Dsp::Saw(p1, inc) + Dsp::Saw(p2, inc * 1.003f);
                lp += (raw - lp) * OnePole(cutoff, rate_);
                Add(start + i, velocity * 0.2f * lp * envelope(i, 0.03f));
                p1 = Wrap(p1 + inc);
                p2 = Wrap(p2 + inc * 1.003f);
            }
            break;
        }
    }
}

void MusicTrack::Kick(double beat, float velocity) {
    const int start = SampleAt(beat);
    const int n = Dsp::Samples(0.35, rate_);
    const float dt = 1.0f / rate_;
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = i * dt;
        // The pitch drops from 158 Hz towards 48 Hz. Summing the steps keeps the sine continuous
        // during the sweep, and the phase can go unwrapped because the hit covers only about 21
        // cycles.
        phase += (48.0f + 110.0f * std::exp(-t / 0.035f)) * dt;
        const float s =
            Dsp::SinCycles(phase) * std::exp(-t / 0.13f) + 0.3f * rng_.Bipolar() * std::exp(-t / 0.002f);
        // The 1 ms ramp starts the hit from zero.
        Add(start + i, velocity * 0.9f * s * std::min(1.0f, t / 0.001f));
    }
}

void MusicTrack::Snare(double beat, float velocity) {
    const int start = SampleAt(beat);
    const int n = Dsp::Samples(0.25, rate_);
    const float dt = 1.0f / rate_;
    Biquad hp = Biquad::HighPass(1200.0f, 0.7f, rate_);
    for (int i = 0; i < n; ++i) {
        const float t = i * dt;
        // High-passed noise makes the rattle; the 185 Hz body under it decays sooner, in 0.04 s
        // against 0.07 s.
        const float s = 0.8f * hp.Process(rng_.Bipolar()) * std::exp(-t / 0.07f) +
                        0.6f * Dsp::SinCycles(185.0f * t) * std::exp(-t / 0.04f);
        Add(start + i, velocity * 0.6f * s * std::min(1.0f, t / 0.0008f));
    }
}

void MusicTrack::Hat(double beat, float velocity, bool open) {
    const int start = SampleAt(beat);
    const int n = Dsp::Samples(open ? 0.22 : 0.07, rate_);
    const float dt = 1.0f / rate_;
    const float decay = open ? 0.09f : 0.018f;
    Biquad hp = Biquad::HighPass(7000.0f, 0.8f, rate_);
    for (int i = 0; i < n; ++i) {
        const float t = i * dt;
        // An open hat still has about 9% of its level when its 0.22 s run out, so the last 64
        // samples are faded to avoid a click.
        Add(start + i, velocity * 0.3f * hp.Process(rng_.Bipolar()) * std::exp(-t / decay) *
                           std::clamp(static_cast<float>(n - i) / 64.0f, 0.0f, 1.0f));
    }
}

void MusicTrack::Tom(double beat, int midi, float velocity) {
    const int start = SampleAt(beat);
    const int n = Dsp::Samples(1.2, rate_);
    const float dt = 1.0f / rate_;
    const float f = Dsp::MidiToHz(static_cast<float>(midi));
    float phase = 0.0f;
    Biquad lp = Biquad::LowPass(600.0f, 0.7f, rate_);
    for (int i = 0; i < n; ++i) {
        const float t = i * dt;
        // The pitch starts 15% sharp and settles within a few multiples of 0.05 s.
        phase += f * (1.0f + 0.15f * std::exp(-t / 0.05f)) * dt;
        const float s = Dsp::SinCycles(phase) * std::exp(-t / 0.45f) +
                        0.5f * lp.Process(rng_.Bipolar()) * std::exp(-t / 0.06f);
        // About 7% of the tone is left after 1.2 s, which the fade over the last 256 samples
        // removes.
        Add(start + i, velocity * 0.7f * s * std::min(1.0f, t / 0.002f) *
                           std::min(1.0f, static_cast<float>(n - i) / 256.0f));
    }
}

// Samples are taken one for one, so the sound has to be at the track's rate. Anything longer than
// the track is cut, so in a loop it cannot overlap itself.
void MusicTrack::Overlay(const std::vector<float>& sound, double beat, float gain) {
    const int start = SampleAt(beat);
    const int total = std::min(static_cast<int>(sound.size()), Length());
    for (int i = 0; i < total; ++i) Add(start + i, sound[i] * gain);
}

void MusicTrack::Echo(double delayBeats, float gain, int taps) {
    // A loop's echoes have to come round to the start like its notes do, or the seam would be
    // heard.
    if (loop_) {
        Dsp::CircularEcho(buffer_, SampleAt(delayBeats), gain, taps);
        return;
    }
    // Each tap reads this untouched copy, so taps do not echo one another. With gain 0.5 they come
    // in at 0.5, 0.25 and 0.125.
    const std::vector<float> dry = buffer_;
    float g = gain;
    for (int t = 1; t <= taps; ++t, g *= gain) Dsp::MixInto(buffer_, dry, SampleAt(delayBeats * t), g);
}

std::vector<float> MusicTrack::Finish(float peak) {
    // A loop is not faded, since that would leave a dip at the seam. The fade precedes the
    // levelling so that the peak is measured on the final samples.
    if (!loop_) Dsp::FadeOut(buffer_, Dsp::Samples(0.05, rate_));
    Dsp::Normalize(buffer_, peak);
    // The explicit move is needed because a member is not moved implicitly on return. Length() is
    // 0 from here on, so nothing more can be added.
    return std::move(buffer_);
}

}  // namespace ls
