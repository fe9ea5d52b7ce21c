#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace ls {

// Mixes with OpenAL Soft on a loopback device: OpenAL places each voice in the stereo field by where it
// is from the listener, softens it with distance, and runs its output limiter over the sum. SDL2's audio
// thread pulls the rendered frames (Render), so the same device plays on any SDL2 audio driver, the disk
// writer included; without SDL output, tests call Render themselves.
//
// Levels: the whole mix runs kMasterDb under full scale, so a single loud clip never needs the limiter;
// the limiter holds sums at full scale and the output is then scaled to kCeilingDb, so no sample ever
// reaches full scale.
class OpenAlAudioDevice : public AudioDevice {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    static constexpr float kMasterDb = -6.0f;
    static constexpr float kCeilingDb = -1.0f;
    // How placed voices fade: full level within kReferenceDistance metres, then
    // ref / (ref + rolloff * (d - ref)), no further fade past kMaxDistance.
    static constexpr float kReferenceDistance = 12.0f;
    static constexpr float kRolloff = 0.45f;
    static constexpr float kMaxDistance = 400.0f;
    // More voices than this at once and the new one is not started.
    static constexpr int kMaxVoices = 96;

    // Opens the loopback device; with `sdlOutput` also the default SDL2 audio device that plays it.
    // nullptr with `error` filled when either cannot be opened.
    static std::unique_ptr<OpenAlAudioDevice> Open(bool sdlOutput, std::string* error);
    ~OpenAlAudioDevice() override;

    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    std::string_view BackendName() const override { return kOpenAlBackend; }
    int SampleRate() const override { return kSampleRate; }

    VoiceId Play(const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetPosition(VoiceId voice, const glm::vec3& position) override;
    void SetListener(const ListenerPose& pose) override;
    float Time(VoiceId voice) const override;
    int PlayingCount() const override;
    // Applies the mixer's group levels to the voices and releases finished voices and unused clips.
    void Update(double realDeltaSeconds) override;

    // Renders `frames` interleaved stereo float frames of the mix, as the output hears it. Called by the
    // SDL audio thread, or by the caller when the device was opened without SDL output.
    void Render(float* out, int frames);
    bool HasSdlOutput() const { return sdlDevice_ != 0; }

private:
    struct AlVoice {
        VoiceId id = kNoVoice;
        unsigned source = 0;
        AudioClipPtr clip;
        float volume = 1.0f;
        int group = -1;
        float sentGain = -1.0f;
    };
    struct AlBuffer {
        unsigned buffer = 0;
        AudioClipPtr clip;
    };

    OpenAlAudioDevice() = default;
    static void SdlCallback(void* user, unsigned char* stream, int bytes);
    bool OpenLoopback(std::string* error);
    bool OpenSdl(std::string* error);
    unsigned BufferFor(const AudioClipPtr& clip);
    AlVoice* Find(VoiceId id);
    const AlVoice* Find(VoiceId id) const;
    void ApplyGain(AlVoice& voice);
    void Release(AlVoice& voice);
    void ReleaseUnusedBuffers();

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    void* render_ = nullptr;   // alcRenderSamplesSOFT
    unsigned sdlDevice_ = 0;
    std::vector<AlVoice> voices_;
    std::vector<unsigned> freeSources_;
    std::map<const AudioClip*, AlBuffer> buffers_;
    VoiceId nextId_ = 1;
    bool warnedFull_ = false;
};

}  // namespace ls
