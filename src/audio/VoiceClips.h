#pragma once
#include <vector>

namespace ls {

// The figures' cries, as formant voices.
class VoiceClips {
public:
    static std::vector<float> Hurt1(int sampleRate);   // "ah!"
    static std::vector<float> Hurt2(int sampleRate);   // "ugh"
    static std::vector<float> Hurt3(int sampleRate);   // "oof"
    static std::vector<float> Death1(int sampleRate);  // long falling "aaargh"
    static std::vector<float> Death2(int sampleRate);  // "nooo" fading out
    static std::vector<float> Death3(int sampleRate);  // low groan
};

}  // namespace ls
