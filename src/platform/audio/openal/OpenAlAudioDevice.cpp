/*
 * Plays clips as OpenAL sources on a loopback device, whose mix is pulled as float stereo by SDL's
 * audio thread or by the caller. Play turns a clip into a cached buffer, attaches it to a new or
 * recycled source and lists it in voices_, where the setters find it by id. Sources advance as
 * Render pulls frames, so Update ignores its time step: it reads source states, collects the
 * stopped ones and resends changed group levels. Render uses the device and the fetched render
 * function but not voices_ or buffers_, so those lists are shared with no other thread here.
 */
#include "platform/audio/openal/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/VoiceTable.h"
#include "platform/core/Debug.h"

namespace ls {

namespace {

using RenderFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
using LoopbackOpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using FormatSupportedFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);

// The game's frame is left-handed (+Z ahead, +X right), OpenAL's right-handed (-Z ahead): mirroring Z
// keeps +X on the right ear.
ALfloat* ToAl(const glm::vec3& v, ALfloat* out) {
    // A forward of (0, 0, 1) becomes (0, 0, -1), OpenAL's own default heading.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
    return out;
}

// Converts amplitude decibels: -6 gives about 0.501 and -1 about 0.891.
float DbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// OpenAL refuses a pitch of 0; the slowest it is given plays as good as frozen.
float AlPitch(float pitch) {
    return std::max(VoiceTable::ClampPitch(pitch), 0.001f);
}

ALCdevice* Dev(void* p) {
    return static_cast<ALCdevice*>(p);
}

}  // namespace

// The loopback side comes first because SDL's callback can call Render as soon as OpenSdl unpauses
// it. On failure `self` goes out of scope and the destructor undoes whatever part was already set
// up.
std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(bool sdlOutput, std::string* error) {
    std::unique_ptr<OpenAlAudioDevice> self(new OpenAlAudioDevice());
    if (!self->OpenLoopback(error)) return nullptr;
    if (sdlOutput && !self->OpenSdl(error)) return nullptr;
    return self;
}

bool OpenAlAudioDevice::OpenLoopback(std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("OpenAL has no loopback device");
    // Extension functions are fetched at run time rather than linked. No device is open yet, hence
    // the null device.
    auto open = reinterpret_cast<LoopbackOpenFn>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported =
        reinterpret_cast<FormatSupportedFn>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    render_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render_) return fail("OpenAL's loopback functions are missing");
    device_ = open(nullptr);
    if (!device_) return fail("OpenAL loopback device could not be opened");
    if (!supported(Dev(device_), kSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
        return fail("OpenAL cannot render 48 kHz float stereo");
    // A loopback context has to be told its channels, sample type and rate, since there is no
    // hardware to take them from. The clips are uploaded as mono, so all the sources asked for are
    // mono ones. The last 0 ends the list.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            kSampleRate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            ALC_OUTPUT_LIMITER_SOFT,
                            ALC_TRUE,
                            ALC_MONO_SOURCES,
                            kMaxVoices,
                            ALC_STEREO_SOURCES,
                            0,
                            0};
    // al* calls act on the current context, so it is made current before the listener and distance
    // set-up below.
    context_ = alcCreateContext(Dev(device_), attrs);
    if (!context_ || !alcMakeContextCurrent(static_cast<ALCcontext*>(context_)))
        return fail("OpenAL context could not be made");
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
    alListenerf(AL_GAIN, DbToGain(kMasterDb));
    SetListener(listener_);
    // OpenAL keeps the first error until it is read, so this one check covers all the set-up calls
    // above.
    if (alGetError() != AL_NO_ERROR) return fail("OpenAL refused the listener set-up");
    return true;
}

bool OpenAlAudioDevice::OpenSdl(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    // In frames: 1024 at 48 kHz is about 21 ms of sound per callback.
    want.samples = 1024;
    want.callback = &OpenAlAudioDevice::SdlCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so Render always fills our format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // The subsystem is given back here, and sdlDevice_ stays 0 so that the destructor does not
        // give it back a second time.
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sdlDevice_ = device;
    // SDL opens devices paused, so no callback runs before this line.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    if (sdlDevice_ != 0) {
        // Closing waits for a running callback, so OpenAL is no longer rendering afterwards.
        SDL_CloseAudioDevice(sdlDevice_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (context_) {
        // OpenAL refuses to delete a buffer still attached to a source, so playing and idle
        // sources go before the buffers. The context follows, and the device closes last because
        // it cannot close while it has a context.
        for (AlVoice& v : voices_) alDeleteSources(1, &v.source);
        if (!freeSources_.empty())
            alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
        for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(Dev(device_));
}

void OpenAlAudioDevice::SdlCallback(void* user, unsigned char* stream, int bytes) {
    auto* self = static_cast<OpenAlAudioDevice*>(user);
    // 8192 bytes are 2048 floats, or 1024 stereo frames.
    const int frames = bytes / static_cast<int>(sizeof(float)) / kChannels;
    self->Render(reinterpret_cast<float*>(stream), frames);
}

void OpenAlAudioDevice::Render(float* out, int frames) {
    if (frames <= 0) return;
    reinterpret_cast<RenderFn>(render_)(Dev(device_), out, frames);
    // The limiter holds the sum at full scale; the ceiling keeps it a step under, and the clamp only
    // matters should the limiter ever let a peak through.
    static const float ceiling = DbToGain(kCeilingDb);
    const std::size_t n = static_cast<std::size_t>(frames) * kChannels;
    for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i] * ceiling, -ceiling, ceiling);
}

unsigned OpenAlAudioDevice::BufferFor(const AudioClipPtr& clip) {
    // The key is the clip's address. The entry also holds a share of the clip, so the address
    // cannot pass to another clip while it is cached.
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second.buffer;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, clip->data.data(),
                 static_cast<ALsizei>(clip->data.size() * sizeof(float)), clip->frequency);
    if (alGetError() != AL_NO_ERROR) {
        // Nothing is cached on failure, so a later Play of the same clip tries the upload again.
        // Play reads the 0 as "not started".
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_.emplace(clip.get(), AlBuffer{buffer, clip});
    return buffer;
}

VoiceId OpenAlAudioDevice::Play(const VoiceSettings& settings) {
    if (!settings.clip || settings.clip->data.empty()) return kNoVoice;
    // Voices that ended since the last Update still take up room, so they are collected before the
    // new sound is turned away.
    if (static_cast<int>(voices_.size()) >= kMaxVoices) Update(0.0);
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        if (!warnedFull_) Debug::LogWarning("Too many sounds at once; new ones are dropped until some end");
        warnedFull_ = true;
        return kNoVoice;
    }
    const unsigned buffer = BufferFor(settings.clip);
    if (buffer == 0) return kNoVoice;
    ALuint source = 0;
    // A recycled source keeps the settings of its previous voice, so pitch, looping, placement and
    // gain are all set again below.
    if (!freeSources_.empty()) {
        source = freeSources_.back();
        freeSources_.pop_back();
    } else {
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return kNoVoice;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, AlPitch(settings.pitch));
    alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    ALfloat at[3] = {0, 0, 0};
    // With the header's constants a voice 52 m away plays at 12 / (12 + 0.45 * 40) = 0.4 of its
    // level, and from 400 m on at about 0.064.
    if (settings.position) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(source, AL_POSITION, ToAl(*settings.position, at));
        alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, kRolloff);
        alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
    } else {
        // Position zero relative to the listener keeps the voice centred wherever the listener
        // goes, and a rolloff of 0 removes the distance fade. SetPosition later recognises such
        // voices by this flag.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcefv(source, AL_POSITION, at);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    AlVoice voice;
    voice.id = nextId_++;
    // After wrapping round, the counter skips the value that means "no voice".
    if (nextId_ == kNoVoice) nextId_ = 1;
    voice.source = source;
    voice.clip = settings.clip;
    voice.volume = VoiceTable::ClampVolume(settings.volume);
    voice.group = AudioMixer::FindGroup(settings.group);
    // Has to come before alSourcePlay, or the audio thread could render the first frames at the
    // recycled source's old gain.
    ApplyGain(voice);
    alSourcePlay(source);
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

// Sends volume times group gain only when it differs from what the source already has. sentGain
// starts at -1, which no level of zero or more equals, so a new voice's gain is sent.
void OpenAlAudioDevice::ApplyGain(AlVoice& voice) {
    const float gain = voice.volume * mixer_.GroupGain(voice.group);
    if (gain == voice.sentGain) return;
    alSourcef(voice.source, AL_GAIN, gain);
    voice.sentGain = gain;
}

OpenAlAudioDevice::AlVoice* OpenAlAudioDevice::Find(VoiceId id) {
    if (id == kNoVoice) return nullptr;
    for (AlVoice& v : voices_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

const OpenAlAudioDevice::AlVoice* OpenAlAudioDevice::Find(VoiceId id) const {
    return const_cast<OpenAlAudioDevice*>(this)->Find(id);
}

// Stops before detaching because OpenAL does not let a playing source change its buffer. Detaching
// is what allows the buffer to be deleted later. The entry is left with source 0, so the caller
// must drop it from voices_.
void OpenAlAudioDevice::Release(AlVoice& voice) {
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    freeSources_.push_back(voice.source);
    voice.source = 0;
    voice.clip.reset();
}

void OpenAlAudioDevice::Stop(VoiceId id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const AlVoice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    Release(*it);
    voices_.erase(it);
}

void OpenAlAudioDevice::StopAll() {
    for (AlVoice& v : voices_) Release(v);
    voices_.clear();
}

// Asks the source itself, so a voice that ran out reports false even before Update has collected
// it.
bool OpenAlAudioDevice::IsPlaying(VoiceId id) const {
    const AlVoice* v = Find(id);
    if (v == nullptr) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlAudioDevice::SetVolume(VoiceId id, float volume) {
    if (AlVoice* v = Find(id)) {
        v->volume = VoiceTable::ClampVolume(volume);
        ApplyGain(*v);
    }
}

void OpenAlAudioDevice::SetPitch(VoiceId id, float pitch) {
    if (AlVoice* v = Find(id)) alSourcef(v->source, AL_PITCH, AlPitch(pitch));
}

void OpenAlAudioDevice::SetLoop(VoiceId id, bool loop) {
    if (AlVoice* v = Find(id)) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioDevice::SetPosition(VoiceId id, const glm::vec3& position) {
    // A voice started without a position stays at the listener. Moving it would turn `position`
    // into an offset from the listener.
    AlVoice* v = Find(id);
    if (v == nullptr) return;
    ALint relative = AL_FALSE;
    alGetSourcei(v->source, AL_SOURCE_RELATIVE, &relative);
    if (relative) return;
    ALfloat at[3];
    alSourcefv(v->source, AL_POSITION, ToAl(position, at));
}

// OpenAL takes the orientation as six floats, forward and then up. Both are mirrored like the
// positions, so that left and right stay consistent.
void OpenAlAudioDevice::SetListener(const ListenerPose& pose) {
    AudioDevice::SetListener(pose);
    ALfloat at[3];
    alListenerfv(AL_POSITION, ToAl(pose.position, at));
    ALfloat orientation[6];
    ToAl(pose.forward, orientation);
    ToAl(pose.up, orientation + 3);
    alListenerfv(AL_ORIENTATION, orientation);
}

// Gives the place within the clip, so a looping voice starts again from 0 on each pass.
float OpenAlAudioDevice::Time(VoiceId id) const {
    const AlVoice* v = Find(id);
    if (v == nullptr) return 0.0f;
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

int OpenAlAudioDevice::PlayingCount() const {
    int n = 0;
    for (const AlVoice& v : voices_) n += IsPlaying(v.id) ? 1 : 0;
    return n;
}

void OpenAlAudioDevice::Update(double) {
    // Compacts in place and keeps the start order: with A, B, C and B stopped, C moves to slot 1,
    // `kept` ends at 2 and resize drops the tail.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        AlVoice& v = voices_[i];
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            Release(v);
            continue;
        }
        // Picks up group level changes made in the mixer since the last Update; unchanged gains
        // cost no OpenAL call.
        ApplyGain(v);
        if (kept != i) voices_[kept] = std::move(v);
        ++kept;
    }
    voices_.resize(kept);
    // Re-arms the warning, so it is logged once per full spell rather than for every dropped
    // sound.
    if (static_cast<int>(voices_.size()) < kMaxVoices) warnedFull_ = false;
    ReleaseUnusedBuffers();
}

void OpenAlAudioDevice::ReleaseUnusedBuffers() {
    // A clip that only this cache still holds can no longer be played by anyone.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // A listed voice holds its own share of the clip, so a count of 1 also means that no
        // source has this buffer attached.
        if (it->second.clip.use_count() == 1) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ls
