#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/Voice.h"

namespace ls {

// The voices a backend knows about, with the clamping rules every backend shares. Not thread-safe:
// the real-time backend guards it with its own lock.
class VoiceTable {
public:
    static constexpr float kMaxPitch = 3.0f;

    VoiceTable();

    // Starts a voice from the clip's beginning; kNoVoice for a missing or empty clip.
    VoiceId Add(AudioClipPtr clip, float volume, float pitch, bool loop, std::string_view group);
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    // Moves finished voices out of the table, so their clips can be released outside any lock.
    void TakeFinished(std::vector<Voice>& finished);
    void Clear(std::vector<Voice>& removed);

    std::span<Voice> Voices() { return voices_; }
    std::span<const Voice> Voices() const { return voices_; }
    int PlayingCount() const;

    static float ClampVolume(float volume);
    static float ClampPitch(float pitch);

private:
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    bool ordered_ = true;  // ids ascend along the table, as they do until the counter wraps
};

}  // namespace ls
