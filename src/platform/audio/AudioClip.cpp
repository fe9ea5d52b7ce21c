/*
 * Builds clips whose rate and duration are fixed at construction.
 */
#include "platform/audio/AudioClip.h"

#include <utility>

namespace ls {

namespace {
// A rate of zero or less becomes the default, which also keeps the division for the length from
// dividing by zero.
int ValidFrequency(int frequency) {
    return frequency > 0 ? frequency : AudioClip::kDefaultFrequency;
}
}  // namespace

// The length must read this->data, because the parameter has been moved from by then; it relies on
// `data` being declared before `length`. 24000 samples at 48000 Hz give 0.5 s.
AudioClip::AudioClip(std::string name, std::vector<float> data, int frequency)
    : name(std::move(name)),
      frequency(ValidFrequency(frequency)),
      data(std::move(data)),
      length(static_cast<float>(static_cast<double>(this->data.size()) / ValidFrequency(frequency))) {}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> data, int frequency) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(data), frequency);
}

}  // namespace ls
