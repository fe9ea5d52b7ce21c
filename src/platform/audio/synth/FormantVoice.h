#pragma once
#include <vector>

namespace ls {

// A voice: a buzzing glottal source shaped by three vowel formants, its pitch gliding through a peak.
// Close enough to a human cry for a figure falling over at 200 metres.
class FormantVoice {
public:
    struct Shape {
        unsigned seed = 1;
        double seconds = 0.4;
        float pitchStart = 160.0f;  // Hz
        float pitchPeak = 220.0f;
        float pitchEnd = 130.0f;
        float peakAt = 0.25f;  // fraction of the clip where the pitch peaks
        char vowelFrom = 'a';  // one of a e i o u (u is the "uh" of "up")
        char vowelTo = 'a';
        float attack = 0.015f;  // seconds
        float release = 0.08f;
        float breath = 0.2f;   // noise mixed into the source
        float jitter = 0.02f;  // random pitch wander, fraction of the pitch
        float growl = 0.0f;    // subharmonic roughness 0..1
        float vibratoHz = 0.0f;
        float vibratoDepth = 0.0f;  // fraction of the pitch
        float formantScale = 1.0f;  // >1 sounds smaller or younger
        float peak = 0.8f;
    };

    static std::vector<float> Render(const Shape& shape, int sampleRate);
};

}  // namespace ls
