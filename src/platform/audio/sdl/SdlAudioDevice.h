#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/VoiceTable.h"

namespace ls {

// Plays through the default SDL2 audio device. SDL calls the mixing callback on its own audio thread;
// the voice table is shared with it under a mutex that both sides hold only for a few microseconds.
class SdlAudioDevice : public AudioDevice {
public:
    // Initialises SDL audio and opens the default device; nullptr with `error` filled when that fails.
    static std::unique_ptr<SdlAudioDevice> Open(std::string* error);
    ~SdlAudioDevice() override;

    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::string_view BackendName() const override { return kSdlBackend; }
    int SampleRate() const override { return rate_; }
    int Channels() const { return channels_; }

    VoiceId Play(const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    // This mixer is mono: every voice sounds at the listener.
    void SetPosition(VoiceId, const glm::vec3&) override {}
    float Time(VoiceId voice) const override;
    int PlayingCount() const override;
    void Update(double realDeltaSeconds) override;

private:
    SdlAudioDevice() = default;
    static void Callback(void* user, unsigned char* stream, int bytes);

    unsigned int device_ = 0;
    int rate_ = 48000;
    int channels_ = 2;
    mutable std::mutex mutex_;
    VoiceTable voices_;
};

}  // namespace ls
