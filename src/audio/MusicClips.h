#pragma once
#include <vector>

namespace ls {

// Procedural music: four gameplay loops in different keys and tempos, the menu loop, the win and lose
// loops and the kill-streak stings. Every loop is a whole number of bars and wraps seamlessly.
class MusicClips {
public:
    static constexpr int kStreakCount = 8;

    static std::vector<float> Gameplay1(int sampleRate);  // 128 BPM, A minor, driving
    static std::vector<float> Gameplay2(int sampleRate);  // 100 BPM, D minor, half-time
    static std::vector<float> Gameplay3(int sampleRate);  // 144 BPM, E phrygian, tense
    static std::vector<float> Gameplay4(int sampleRate);  // 96 BPM, G minor, swung
    static std::vector<float> Menu(int sampleRate);       // 90 BPM, C major, calm
    static std::vector<float> Victory(int sampleRate);    // 120 BPM, C major fanfare
    static std::vector<float> Defeat(int sampleRate);     // 80 BPM, C minor, slow
    // Kill-streak sting `level` 1..kStreakCount; each one longer and higher than the last.
    static std::vector<float> Streak(int level, int sampleRate);
};

}  // namespace ls
