#pragma once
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
// Update() is called, so a fixed-step run hears the same thing every time.
class NullAudioDevice : public AudioDevice {
public:
    static constexpr int kSampleRate = 48000;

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

    const std::vector<AudioRequest>& Requests() const { return requests_; }
    std::vector<AudioRequest> RequestsOf(AudioRequest::Kind kind) const;
    void ClearRequests() { requests_.clear(); }
    double Now() const { return now_; }
    // The voice as it is now; nullptr once it has finished and was released.
    const Voice* FindVoice(VoiceId voice) const { return voices_.Find(voice); }

private:
    AudioRequest& Record(AudioRequest::Kind kind, VoiceId voice);
    void ReleaseFinished();

    VoiceTable voices_;
    std::unordered_map<VoiceId, glm::vec3> positions_;  // placed voices still in the table
    std::vector<AudioRequest> requests_;
    double now_ = 0.0;
};

}  // namespace ls
