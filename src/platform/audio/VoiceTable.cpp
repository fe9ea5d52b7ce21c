/*
 * Stores voices in the order they were added and finds them by id. Finished voices stay in the
 * table, and can still be looked up, until TakeFinished moves them out. While ids ascend, Find
 * uses a binary search; once the id counter has wrapped it scans instead, until the table is next
 * empty.
 */
#include "platform/audio/VoiceTable.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ls {

VoiceTable::VoiceTable() {
    // Growing the table under the audio lock should be rare.
    voices_.reserve(64);
}

float VoiceTable::ClampVolume(float volume) {
    // NaN would pass through std::clamp and spoil each sample it is multiplied into.
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

float VoiceTable::ClampPitch(float pitch) {
    if (std::isnan(pitch)) return 1.0f;
    return std::clamp(pitch, 0.0f, kMaxPitch);
}

VoiceId VoiceTable::Add(AudioClipPtr clip, float volume, float pitch, bool loop, std::string_view group) {
    if (!clip || clip->data.empty()) return kNoVoice;
    Voice voice;
    voice.id = nextId_++;
    // The unsigned counter wraps to 0, which is reserved for kNoVoice, so it skips on to 1.
    if (nextId_ == kNoVoice) nextId_ = 1;
    voice.clip = std::move(clip);
    voice.volume = ClampVolume(volume);
    voice.pitch = ClampPitch(pitch);
    voice.loop = loop;
    voice.group = AudioMixer::FindGroup(group);
    voice.position = 0.0;
    voice.playing = true;
    // After a wrap, id 1 may follow 4294967295, and a binary search over such a table could miss
    // voices.
    if (!voices_.empty() && voice.id < voices_.back().id) ordered_ = false;
    voices_.push_back(std::move(voice));
    // Read from the table because voice has been moved from.
    return voices_.back().id;
}

Voice* VoiceTable::Find(VoiceId id) {
    if (id == kNoVoice) return nullptr;
    // A crowd of shots keeps hundreds of voices, each looked up several times a frame.
    if (ordered_) {
        auto it = std::lower_bound(voices_.begin(), voices_.end(), id,
                                   [](const Voice& v, VoiceId want) { return v.id < want; });
        return it != voices_.end() && it->id == id ? &*it : nullptr;
    }
    for (Voice& v : voices_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

const Voice* VoiceTable::Find(VoiceId id) const {
    return const_cast<VoiceTable*>(this)->Find(id);
}

// Compacts in place and keeps the survivors' relative order, which the binary search in Find
// depends on.
void VoiceTable::TakeFinished(std::vector<Voice>& finished) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].playing) {
            // Skipped while nothing has been removed yet, so a voice is not moved onto itself.
            if (kept != i) voices_[kept] = std::move(voices_[i]);
            ++kept;
        } else {
            finished.push_back(std::move(voices_[i]));
        }
    }
    // Cuts off the moved-from entries left at the tail.
    voices_.resize(kept);
    if (voices_.empty()) ordered_ = true;
}

void VoiceTable::Clear(std::vector<Voice>& removed) {
    std::move(voices_.begin(), voices_.end(), std::back_inserter(removed));
    voices_.clear();
    ordered_ = true;
}

int VoiceTable::PlayingCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.playing; }));
}

}  // namespace ls
