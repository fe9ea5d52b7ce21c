#pragma once
#include <vector>

#include "platform/audio/synth/SynthRandom.h"

namespace ls {

// A small sequencer: notes and drum hits placed by beat, rendered straight into one buffer. In a loop
// track the sound that runs past the end wraps around to the start, so the last sample flows into the
// first and the loop has no seam.
class MusicTrack {
public:
    enum class Instrument { Bass, Pluck, Pad, Lead, Bell, Brass };

    // `beats` sets the length. A one-shot track (`loop` false) cuts whatever rings past the end, so give
    // it room for the tail.
    MusicTrack(int sampleRate, float bpm, double beats, bool loop, unsigned seed);

    void Note(Instrument instrument, double beat, double lengthBeats, int midi, float velocity);
    void Kick(double beat, float velocity);
    void Snare(double beat, float velocity);
    void Hat(double beat, float velocity, bool open);
    // A pitched drum (timpani, toms).
    void Tom(double beat, int midi, float velocity);
    // Mixes a rendered sound in at a beat (e.g. a voice line over a sting).
    void Overlay(const std::vector<float>& sound, double beat, float gain);

    void Echo(double delayBeats, float gain, int taps);
    // Normalises to `peak` and hands the samples over; the track is empty afterwards.
    std::vector<float> Finish(float peak);

    int SampleAt(double beat) const;
    int SampleRate() const { return rate_; }
    int Length() const { return static_cast<int>(buffer_.size()); }

private:
    // Adds one sample at position `index` (any value; wraps in a loop, dropped past the end otherwise).
    void Add(int index, float value) {
        const int n = static_cast<int>(buffer_.size());
        if (index >= n) {
            if (!loop_) return;
            index %= n;
        }
        buffer_[index] += value;
    }

    int rate_;
    float samplesPerBeat_;
    bool loop_;
    SynthRandom rng_;
    std::vector<float> buffer_;
};

}  // namespace ls
