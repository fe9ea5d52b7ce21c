/*
 * Simulates playback without producing sound and logs each request for later inspection. Play adds
 * a voice to the table, and Update moves the voices by the given time through VoiceMixer::Advance,
 * logging an Ended entry for each one that runs out. Positions of placed voices live in a separate
 * map keyed by voice id, and ReleaseFinished keeps it in step with the table. Time comes only from
 * Update, so log times follow the durations passed in.
 */
#include "platform/audio/null/NullAudioDevice.h"

#include "platform/audio/VoiceMixer.h"

namespace ls {

AudioRequest& NullAudioDevice::Record(AudioRequest::Kind kind, VoiceId voice) {
    // Dropping the older half at once keeps the cost per request constant.
    if (requests_.size() >= 2 * kKeptRequests)
        requests_.erase(requests_.begin(), requests_.end() - static_cast<std::ptrdiff_t>(kKeptRequests));
    ++counts_[static_cast<std::size_t>(kind)];
    AudioRequest& r = requests_.emplace_back();
    r.kind = kind;
    r.voice = voice;
    r.time = now_;
    // Copies the voice's state as it is now, so later changes do not alter the entry. For an
    // unknown voice these fields keep their defaults.
    if (const Voice* v = voices_.Find(voice)) {
        r.clip = v->clip ? v->clip->name : std::string();
        r.volume = v->volume;
        r.pitch = v->pitch;
        r.loop = v->loop;
        r.group = std::string(AudioMixer::GroupName(v->group));
        if (auto it = positions_.find(voice); it != positions_.end()) r.position = it->second;
    }
    return r;
}

VoiceId NullAudioDevice::Play(const VoiceSettings& settings) {
    // Finished voices are dropped here as well, so a run that never calls Update() stays small.
    ReleaseFinished();
    const VoiceId id =
        voices_.Add(settings.clip, settings.volume, settings.pitch, settings.loop, settings.group);
    // Stored before Record, which looks the position up for the new entry.
    if (id != kNoVoice && settings.position) positions_.emplace(id, *settings.position);
    AudioRequest& r = Record(AudioRequest::Kind::Play, id);
    // A refused voice is not in the table, so the entry is filled from the settings, with the same
    // clamping an accepted voice gets.
    if (id == kNoVoice) {
        r.position = settings.position;
        r.clip = settings.clip ? settings.clip->name : std::string();
        r.volume = VoiceTable::ClampVolume(settings.volume);
        r.pitch = VoiceTable::ClampPitch(settings.pitch);
        r.loop = settings.loop;
        r.group = settings.group;
    }
    return id;
}

void NullAudioDevice::Stop(VoiceId voice) {
    Record(AudioRequest::Kind::Stop, voice);
    // Only flagged here; the voice stays in the table until the next ReleaseFinished. Update skips
    // it, so a stopped voice logs no Ended entry.
    if (Voice* v = voices_.Find(voice)) v->playing = false;
}

void NullAudioDevice::StopAll() {
    // One entry stands for the whole call, however many voices it stops.
    Record(AudioRequest::Kind::StopAll, kNoVoice);
    for (Voice& v : voices_.Voices()) v.playing = false;
}

bool NullAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = voices_.Find(voice);
    return v != nullptr && v->playing;
}

void NullAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = voices_.Find(voice)) v->volume = VoiceTable::ClampVolume(volume);
    // Set again on the entry, so a request for an unknown voice still shows the level asked for.
    Record(AudioRequest::Kind::SetVolume, voice).volume = VoiceTable::ClampVolume(volume);
}

void NullAudioDevice::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = voices_.Find(voice)) v->pitch = VoiceTable::ClampPitch(pitch);
    Record(AudioRequest::Kind::SetPitch, voice).pitch = VoiceTable::ClampPitch(pitch);
}

void NullAudioDevice::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = voices_.Find(voice)) v->loop = loop;
    Record(AudioRequest::Kind::SetLoop, voice).loop = loop;
}

void NullAudioDevice::SetPosition(VoiceId voice, const glm::vec3& position) {
    // Only voices started with a position have an entry in the map, so others are not moved,
    // though the request is still logged.
    if (auto it = positions_.find(voice); it != positions_.end()) it->second = position;
    Record(AudioRequest::Kind::SetPosition, voice).position = position;
}

float NullAudioDevice::Time(VoiceId voice) const {
    const Voice* v = voices_.Find(voice);
    if (v == nullptr || !v->clip) return 0.0f;
    // Samples divided by the clip's rate: position 22050 at 44100 Hz is 0.5 seconds, whatever the
    // pitch.
    return static_cast<float>(v->position / v->clip->frequency);
}

void NullAudioDevice::Update(double realDeltaSeconds) {
    if (realDeltaSeconds > 0.0) {
        for (Voice& v : voices_.Voices()) {
            if (!v.playing) continue;
            const double endedAfter = VoiceMixer::Advance(v, realDeltaSeconds);
            // now_ is still the start of the step here: at 2.0, a voice with 0.2 seconds left is
            // logged as ended at 2.2, even in a step of 0.5. Logging before the release lets
            // Record still find the voice.
            if (endedAfter >= 0.0) Record(AudioRequest::Kind::Ended, v.id).time = now_ + endedAfter;
        }
        now_ += realDeltaSeconds;
    }
    // Runs for a zero step too, so stopped voices are let go.
    ReleaseFinished();
}

void NullAudioDevice::ReleaseFinished() {
    std::vector<Voice> finished;
    voices_.TakeFinished(finished);
    // Without this the map would keep an entry for each placed voice that ever finished.
    for (const Voice& v : finished) positions_.erase(v.id);
}

// Clears the log and the counts together; the clock and the playing voices carry on.
void NullAudioDevice::ClearRequests() {
    requests_.clear();
    counts_.fill(0);
}

// Searches only the entries still kept, so on a long run it can return fewer than were counted.
std::vector<AudioRequest> NullAudioDevice::RequestsOf(AudioRequest::Kind kind) const {
    std::vector<AudioRequest> out;
    for (const AudioRequest& r : requests_) {
        if (r.kind == kind) out.push_back(r);
    }
    return out;
}

}  // namespace ls
