#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Voice.h"
#include "platform/core/Component.h"

namespace ls {

class AudioDevice;

// A sound source on a scene object. It plays its clip on the engine's audio device, routed to the mixer
// group named in `outputAudioMixerGroup` ("Music", "Sfx", or "" for none).
//
// The fields are plain; a playing voice picks up changes to volume, pitch, loop and mute at the end of
// the frame (LateUpdate), and Play() always starts with the current values. Disabling the source or its
// object stops it; enabling it again plays it again when `playOnAwake` is set (as does the first enable).
class AudioSource : public Component {
    LS_COMPONENT(AudioSource)
public:
    AudioClipPtr clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    std::string outputAudioMixerGroup;
    // Placed at its object: louder in the ear on its side and softer with distance from the listener.
    // Off, it plays at the listener (music, clicks).
    bool spatialize = false;

    // Plays `clip` from its start, cutting off what this source was playing (one-shots go on).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Plays a clip once on top of whatever plays, at volume * volumeScale; it ignores `loop`.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // True while the clip started by Play() sounds (one-shots do not count).
    bool isPlaying() const;
    // Position of the clip in seconds.
    float time() const;

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const override;

private:
    float EffectiveVolume(float scale) const { return mute ? 0.0f : volume * scale; }
    static AudioDevice* CurrentDevice();
    static AudioDevice* ExistingDevice();
    std::optional<glm::vec3> Placement() const;

    VoiceId voice_ = kNoVoice;
    std::vector<std::pair<VoiceId, float>> oneShots_;  // voice, volume scale
    // What the device was last told, so LateUpdate only sends changes.
    float sentVolume_ = 1.0f;
    float sentPitch_ = 1.0f;
    bool sentLoop_ = false;
    bool sentMute_ = false;
    glm::vec3 sentPosition_{0, 0, 0};
};

}  // namespace ls
