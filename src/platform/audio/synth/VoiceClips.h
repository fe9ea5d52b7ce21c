#pragma once
#include <vector>

namespace ls {

// Vocal sounds: a buzzing glottal source shaped by three vowel formants. Close enough to a human cry
// for a figure falling over at 200 metres.
class VoiceClips {
public:
    struct CryShape {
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

    static std::vector<float> Cry(const CryShape& shape, int sampleRate);

    static std::vector<float> Hurt1(int sampleRate);   // "ah!"
    static std::vector<float> Hurt2(int sampleRate);   // "ugh"
    static std::vector<float> Hurt3(int sampleRate);   // "oof"
    static std::vector<float> Death1(int sampleRate);  // long falling "aaargh"
    static std::vector<float> Death2(int sampleRate);  // "nooo" fading out
    static std::vector<float> Death3(int sampleRate);  // low groan
};

}  // namespace ls
