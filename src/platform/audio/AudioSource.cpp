/*
 * Links a scene object to voices on the audio device. Play and PlayOneShot start voices and keep
 * their ids; LateUpdate then compares the public fields and the object's position with the last
 * sent values and forwards the differences. One voice belongs to the clip, while one-shots sit in
 * a list with their own volume scales. Disabling the component stops them all.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Transform.h"

namespace ls {

// Used when starting sound: with an engine running, it goes through AudioSystem::Get, which
// requires the module. Without an engine it gives nullptr and the play request is dropped.
AudioDevice* AudioSource::CurrentDevice() {
    if (Engine::TryGet() == nullptr) return nullptr;
    return &AudioSystem::Get().Device();
}

// Used for stopping, updating and queries, which have nothing to do when no audio system is
// installed, so it only looks one up.
AudioDevice* AudioSource::ExistingDevice() {
    AudioSystem* system = AudioSystem::Find();
    return system ? &system->Device() : nullptr;
}

std::optional<glm::vec3> AudioSource::Placement() const {
    if (!spatialize) return std::nullopt;
    return transform().position();
}

void AudioSource::Play() {
    AudioDevice* device = CurrentDevice();
    if (device == nullptr) return;
    // The old voice has to be stopped before its id is overwritten, or nothing here could reach it
    // again. When the device has nothing to play, voice_ becomes kNoVoice.
    if (voice_ != kNoVoice) device->Stop(voice_);
    voice_ = device->Play({.clip = clip,
                           .volume = EffectiveVolume(1.0f),
                           .pitch = pitch,
                           .loop = loop,
                           .group = outputAudioMixerGroup,
                           .position = Placement()});
    if (spatialize) sentPosition_ = transform().position();
    sentVolume_ = volume;
    sentPitch_ = pitch;
    sentLoop_ = loop;
    sentMute_ = mute;
}

void AudioSource::Stop() {
    AudioDevice* device = ExistingDevice();
    if (device != nullptr) {
        if (voice_ != kNoVoice) device->Stop(voice_);
        for (const auto& shot : oneShots_) device->Stop(shot.first);
    }
    // The ids are forgotten even when no device is left to stop them on.
    voice_ = kNoVoice;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    AudioDevice* device = CurrentDevice();
    if (device == nullptr || !oneShot) return;
    // Finished shots are pruned here, so the list does not grow with each shot ever fired.
    std::erase_if(oneShots_, [device](const auto& shot) { return !device->IsPlaying(shot.first); });
    const VoiceId id = device->Play({.clip = oneShot,
                                     .volume = EffectiveVolume(volumeScale),
                                     .pitch = pitch,
                                     .loop = false,
                                     .group = outputAudioMixerGroup,
                                     .position = Placement()});
    if (spatialize) sentPosition_ = transform().position();
    // The scale is kept with the id so that LateUpdate can work out the shot's level again when
    // the source's volume changes.
    if (id != kNoVoice) oneShots_.emplace_back(id, volumeScale);
}

bool AudioSource::isPlaying() const {
    if (voice_ == kNoVoice) return false;
    AudioDevice* device = ExistingDevice();
    return device != nullptr && device->IsPlaying(voice_);
}

float AudioSource::time() const {
    if (voice_ == kNoVoice) return 0.0f;
    AudioDevice* device = ExistingDevice();
    return device != nullptr ? device->Time(voice_) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::LateUpdate() {
    // Position is handled apart from the other fields because the early return below would
    // otherwise skip a source that only moved.
    if (spatialize && transform().position() != sentPosition_) {
        sentPosition_ = transform().position();
        if (AudioDevice* device = ExistingDevice()) {
            if (voice_ != kNoVoice) device->SetPosition(voice_, sentPosition_);
            for (const auto& shot : oneShots_) device->SetPosition(shot.first, sentPosition_);
        }
    }
    // Mute and volume both feed EffectiveVolume, so a change in either resends the level.
    const bool levelChanged = volume != sentVolume_ || mute != sentMute_;
    if (!levelChanged && pitch == sentPitch_ && loop == sentLoop_) return;
    AudioDevice* device = ExistingDevice();
    // Returning before the sent values are updated keeps the change pending for a later frame.
    if (device == nullptr) return;
    if (voice_ != kNoVoice && device->IsPlaying(voice_)) {
        if (levelChanged) device->SetVolume(voice_, EffectiveVolume(1.0f));
        if (pitch != sentPitch_) device->SetPitch(voice_, pitch);
        if (loop != sentLoop_) device->SetLoop(voice_, loop);
    }
    for (const auto& [id, scale] : oneShots_) {
        if (!device->IsPlaying(id)) continue;
        // With volume 0.5 and a shot scale of 0.4 the device gets 0.2, or 0 while muted. Loop is
        // not forwarded to shots.
        if (levelChanged) device->SetVolume(id, EffectiveVolume(scale));
        if (pitch != sentPitch_) device->SetPitch(id, pitch);
    }
    sentVolume_ = volume;
    sentPitch_ = pitch;
    sentLoop_ = loop;
    sentMute_ = mute;
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["clip"] = clip ? clip->name : std::string();
    out["volume"] = volume;
    out["pitch"] = pitch;
    out["loop"] = loop;
    out["mute"] = mute;
    out["outputAudioMixerGroup"] = outputAudioMixerGroup;
    out["spatialize"] = spatialize;
    out["isPlaying"] = isPlaying();
}

}  // namespace ls
