/*
 * Mixes voices in software inside SDL's audio callback, using the rate and channel count the
 * device settled on. The game's calls and the callback share voices_, and both take mutex_ before
 * touching it. Stopping a voice only clears its playing flag; the next Play or Update takes
 * finished voices out of the table, so their clips are not freed on the audio thread. The mutex is
 * not recursive, so a method that holds it must not call another one that locks.
 */
#include "platform/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include "platform/audio/VoiceMixer.h"

namespace ls {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> self(new SdlAudioDevice());
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = self.get();
    SDL_AudioSpec have{};
    // Rate and channel count may differ from the request, but the sample format may not, which
    // lets Callback treat the stream as floats.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    // `self` still has device_ 0 here, so its destructor leaves the subsystem alone and this is
    // the only release.
    if (device == 0) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device opens paused. rate_ and channels_ must be filled in before it is unpaused,
    // because Callback divides by one and mixes with both.
    self->device_ = device;
    self->rate_ = have.freq > 0 ? have.freq : want.freq;
    self->channels_ = have.channels > 0 ? have.channels : want.channels;
    SDL_PauseAudioDevice(device, 0);
    return self;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) {
        // Closing waits for a running callback, so the voices are safe to free afterwards.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::Callback(void* user, unsigned char* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    // With 2 channels, 8192 bytes make 1024 frames; with 6 channels the same 1024 frames take
    // 24576 bytes.
    const int frames = bytes / static_cast<int>(sizeof(float)) / self->channels_;
    // Fetched before the lock, so that the game's calls wait only for the mixing itself.
    const VoiceMixer::GroupGains gains = self->mixer_.GroupGains();
    std::lock_guard<std::mutex> lock(self->mutex_);
    VoiceMixer::Mix(self->voices_.Voices(), gains, out, frames, self->channels_, self->rate_);
}

VoiceId SdlAudioDevice::Play(const VoiceSettings& settings) {
    std::vector<Voice> finished;
    VoiceId id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        voices_.TakeFinished(finished);
        id = voices_.Add(settings.clip, settings.volume, settings.pitch, settings.loop, settings.group);
    }
    return id;  // `finished` releases its clips here, off the audio thread and outside the lock
}

void SdlAudioDevice::Stop(VoiceId voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The entry and its clip stay in the table until they are collected. An unknown id is ignored.
    if (Voice* v = voices_.Find(voice)) v->playing = false;
}

void SdlAudioDevice::StopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_.Voices()) v.playing = false;
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Voice* v = voices_.Find(voice);
    return v != nullptr && v->playing;
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = voices_.Find(voice)) v->volume = VoiceTable::ClampVolume(volume);
}

void SdlAudioDevice::SetPitch(VoiceId voice, float pitch) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = voices_.Find(voice)) v->pitch = VoiceTable::ClampPitch(pitch);
}

void SdlAudioDevice::SetLoop(VoiceId voice, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = voices_.Find(voice)) v->loop = loop;
}

float SdlAudioDevice::Time(VoiceId voice) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Voice* v = voices_.Find(voice);
    if (v == nullptr || !v->clip) return 0.0f;
    // Position counts clip samples, so it is divided by the clip's own rate and not the device's:
    // 88200 in a 44100 Hz clip is 2 seconds.
    return static_cast<float>(v->position / v->clip->frequency);
}

int SdlAudioDevice::PlayingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return voices_.PlayingCount();
}

void SdlAudioDevice::Update(double) {
    // Declared before the lock, so it is destroyed after the unlock and the callback never waits
    // while clips are freed.
    std::vector<Voice> finished;
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.TakeFinished(finished);
}

}  // namespace ls
