/*
 * Keeps each group's level twice: in decibels for reading back, and as a linear gain for mixing.
 * SetFloat converts once on the setting side, so reading a gain costs only atomic loads. Muting is
 * a separate flag applied when gains are read, so the stored levels return unchanged when it is
 * lifted.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace ls {

AudioMixer::AudioMixer() {
    for (int g = 0; g < kGroupCount; ++g) {
        decibels_[g].store(0.0f);
        gains_[g].store(1.0f);
    }
}

float AudioMixer::ClampDecibels(float decibels) {
    // std::clamp would let NaN through, since each comparison with it is false.
    if (std::isnan(decibels)) return kSilenceDb;
    return std::clamp(decibels, kSilenceDb, kMaxDb);
}

float AudioMixer::DecibelsToGain(float decibels) {
    const float db = ClampDecibels(decibels);
    // Without this cut-off the lowest level would still give 10^(-80/20) = 0.0001 rather than true
    // silence.
    if (db <= kSilenceDb) return 0.0f;
    // For example, -20 dB gives 0.1, 0 dB gives 1 and 20 dB gives 10.
    return std::pow(10.0f, db / 20.0f);
}

int AudioMixer::ParameterGroup(std::string_view name) {
    if (name == kMusicVolume) return kMusicGroup;
    if (name == kSfxVolume) return kSfxGroup;
    return kNoGroup;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    const int group = ParameterGroup(name);
    if (group == kNoGroup) return false;
    const float db = ClampDecibels(decibels);
    decibels_[group].store(db);
    gains_[group].store(DecibelsToGain(db));
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float* value) const {
    const int group = ParameterGroup(name);
    if (group == kNoGroup || value == nullptr) return false;
    *value = decibels_[group].load();
    return true;
}

int AudioMixer::FindGroup(std::string_view name) {
    if (name == kMusicGroupName) return kMusicGroup;
    if (name == kSfxGroupName) return kSfxGroup;
    return kNoGroup;
}

std::string_view AudioMixer::GroupName(int group) {
    switch (group) {
        case kMusicGroup:
            return kMusicGroupName;
        case kSfxGroup:
            return kSfxGroupName;
        default:
            return {};
    }
}

float AudioMixer::GroupGain(int group) const {
    // Checked before the mute flag, so a voice outside both groups stays at 1 even while muted.
    if (group < 0 || group >= kGroupCount) return 1.0f;
    return muted_.load() ? 0.0f : gains_[group].load();
}

std::array<float, AudioMixer::kGroupCount> AudioMixer::GroupGains() const {
    std::array<float, kGroupCount> out{};
    for (int g = 0; g < kGroupCount; ++g) out[g] = muted_.load() ? 0.0f : gains_[g].load();
    return out;
}

}  // namespace ls
