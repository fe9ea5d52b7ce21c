#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/VoiceTable.h"

namespace ls {

// One thing the null backend was asked to do, or saw happen (`Ended`), stamped with its own clock.
struct AudioRequest {
    enum class Kind { Play, Stop, StopAll, SetVolume, SetPitch, SetLoop, SetPosition, Ended };

    Kind kind = Kind::Play;
    VoiceId voice = kNoVoice;
    // Seconds of Update() time since the device was created. For `Ended`, the exact moment within the
    // frame at which the clip ran out.
    double time = 0.0;
    std::string clip;  // clip name, "" when the voice had none
    float volume = 0.0f;
    float pitch = 0.0f;
    bool loop = false;
    std::string group;
    // Where the voice was placed (Play with a position, SetPosition); none for a voice at the listener.
    std::optional<glm::vec3> position;
};

// Headless sound: mixes nothing in real time, records every request and advances voices only when
// Update() is called, so a fixed-step run hears the same thing every time. A long run keeps only the
// newest requests (at least kKeptRequests of them) and a count of every kind, so it does not grow.
class NullAudioDevice : public AudioDevice {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr std::size_t kKeptRequests = 4096;

    std::string_view BackendName() const override { return kNullBackend; }
    int SampleRate() const override { return kSampleRate; }

    VoiceId Play(const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetPosition(VoiceId voice, const glm::vec3& position) override;
    float Time(VoiceId voice) const override;
    int PlayingCount() const override { return voices_.PlayingCount(); }
    void Update(double realDeltaSeconds) override;

    // Oldest first; everything since ClearRequests() while that is no more than kKeptRequests.
    const std::vector<AudioRequest>& Requests() const { return requests_; }
    std::vector<AudioRequest> RequestsOf(AudioRequest::Kind kind) const;
    // Requests of `kind` since ClearRequests(), those no longer kept included.
    long long CountOf(AudioRequest::Kind kind) const { return counts_[static_cast<std::size_t>(kind)]; }
    void ClearRequests();
    double Now() const { return now_; }
    // The voice as it is now; nullptr once it has finished and was released.
    const Voice* FindVoice(VoiceId voice) const { return voices_.Find(voice); }

private:
    AudioRequest& Record(AudioRequest::Kind kind, VoiceId voice);
    void ReleaseFinished();

    VoiceTable voices_;
    std::unordered_map<VoiceId, glm::vec3> positions_;  // placed voices still in the table
    std::vector<AudioRequest> requests_;
    std::array<long long, static_cast<std::size_t>(AudioRequest::Kind::Ended) + 1> counts_{};
    double now_ = 0.0;
};

}  // namespace ls
