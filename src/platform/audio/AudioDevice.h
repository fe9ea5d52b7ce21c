#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/Voice.h"

namespace ls {

// What a new voice starts with. `group` is a mixer group name ("Music", "Sfx"); any other name, or "",
// plays outside both groups at full level.
struct VoiceSettings {
    AudioClipPtr clip;
    float volume = 1.0f;  // clamped to 0..1
    float pitch = 1.0f;   // playback rate, clamped to 0..3; 2 plays twice as fast and an octave up
    bool loop = false;
    std::string group{};
    // Where the sound happens, in world space. Without one it plays at the listener, the same in both ears
    // and at every distance (music, clicks).
    std::optional<glm::vec3> position{};
};

// Where the ears are: a world position and the way the face and the top of the head point.
struct ListenerPose {
    glm::vec3 position{0, 0, 0};
    glm::vec3 forward{0, 0, 1};
    glm::vec3 up{0, 1, 0};
};

// The sound output of the engine. Backends: "openal" mixes with OpenAL Soft (placed sounds, a limiter)
// and plays through the default SDL2 audio device; "sdl" is the older mono mixer on the SDL2 device;
// "null" plays nothing but records the requests (the newest of a long run) and runs voices on the time
// it is given. All methods are called from the game thread.
class AudioDevice {
public:
    static constexpr std::string_view kOpenAlBackend = "openal";
    static constexpr std::string_view kSdlBackend = "sdl";
    static constexpr std::string_view kNullBackend = "null";

    virtual ~AudioDevice() = default;

    // Picks a backend by name. When the device cannot be opened (no sound card, CI) or the name is
    // unknown, a yellow log line says so and the null backend is returned. Never returns nullptr.
    static std::unique_ptr<AudioDevice> Create(std::string_view backend);

    virtual std::string_view BackendName() const = 0;
    virtual int SampleRate() const = 0;

    AudioMixer& Mixer() { return mixer_; }
    const AudioMixer& Mixer() const { return mixer_; }

    // Starts a voice at the beginning of its clip. Returns kNoVoice when there is nothing to play.
    virtual VoiceId Play(const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void StopAll() = 0;
    // False for a finished, stopped or unknown voice.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    // Switching looping off lets the voice run to the end of the clip and stop there.
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    // Moves a placed voice; a voice started without a position stays at the listener.
    virtual void SetPosition(VoiceId voice, const glm::vec3& position) = 0;
    virtual void SetListener(const ListenerPose& pose) { listener_ = pose; }
    const ListenerPose& Listener() const { return listener_; }
    // Play position in seconds of clip time; 0 for an unknown voice.
    virtual float Time(VoiceId voice) const = 0;
    virtual int PlayingCount() const = 0;

    // Called once per frame with the real (unscaled) frame time: the global time scale does not slow
    // sound. The null backend advances its voices by it; the SDL backend releases finished voices.
    virtual void Update(double realDeltaSeconds) = 0;

protected:
    AudioMixer mixer_;
    ListenerPose listener_;
};

}  // namespace ls
