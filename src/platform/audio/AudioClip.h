#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ls {

// A mono sound in memory. Clips are built once and shared by every voice that plays them, so they are
// handed around as std::shared_ptr<const AudioClip> and never change after creation.
class AudioClip {
public:
    static constexpr int kDefaultFrequency = 48000;

    AudioClip(std::string name, std::vector<float> data, int frequency = kDefaultFrequency);

    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> data,
                                                   int frequency = kDefaultFrequency);

    const std::string name;
    // Sample rate of `data` in Hz.
    const int frequency;
    // Mono samples in [-1, 1].
    const std::vector<float> data;
    // Duration in seconds.
    const float length;

    int samples() const { return static_cast<int>(data.size()); }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace ls
