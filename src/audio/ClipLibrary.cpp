/*
 * Builds the game's clips in code from one table that pairs a name with a builder function and a
 * loop flag. The constructor spreads the builds over threads and puts clip i in slot i, so Get can
 * find a name's index in the table and use it in clips_. Names, IsLoop and Build read the same
 * table and need no library object.
 */
#include "audio/ClipLibrary.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "audio/EffectClips.h"
#include "audio/MusicClips.h"
#include "audio/UiClips.h"
#include "audio/VoiceClips.h"

namespace ls {

namespace {

using Builder = std::vector<float> (*)(int);

struct Entry {
    std::string_view name;
    Builder build;
    bool loop;
};

// A Builder takes only the sample rate, so the level is fixed by the template argument, one
// function per level.
template <int Level>
std::vector<float> StreakOf(int sampleRate) {
    return MusicClips::Streak(Level, sampleRate);
}

// Longest builds first, so the workers finish together.
const std::vector<Entry>& Entries() {
    // Built on the first call and then constant. Its order is the index order of clips_ and
    // Names().
    static const std::vector<Entry> entries = {
        {"MusicGameplay1", &MusicClips::Gameplay1, true},
        {"MusicGameplay2", &MusicClips::Gameplay2, true},
        {"MusicGameplay3", &MusicClips::Gameplay3, true},
        {"MusicGameplay4", &MusicClips::Gameplay4, true},
        {ClipLibrary::kMusicMenu, &MusicClips::Menu, true},
        {ClipLibrary::kMusicVictory, &MusicClips::Victory, true},
        {ClipLibrary::kMusicDefeat, &MusicClips::Defeat, true},
        {ClipLibrary::kExplosion, &EffectClips::Explosion, false},
        {ClipLibrary::kRifleShotHeavy, &EffectClips::RifleShotHeavy, false},
        {ClipLibrary::kRifleShot, &EffectClips::RifleShot, false},
        {ClipLibrary::kRifleShotDistant, &EffectClips::RifleShotDistant, false},
        {ClipLibrary::kRifleShotSuppressed, &EffectClips::RifleShotSuppressed, false},
        {ClipLibrary::kBoxBurst, &EffectClips::BoxBurst, false},
        {"Streak1", &StreakOf<1>, false},
        {"Streak2", &StreakOf<2>, false},
        {"Streak3", &StreakOf<3>, false},
        {"Streak4", &StreakOf<4>, false},
        {"Streak5", &StreakOf<5>, false},
        {"Streak6", &StreakOf<6>, false},
        {"Streak7", &StreakOf<7>, false},
        {"Streak8", &StreakOf<8>, false},
        {"Death1", &VoiceClips::Death1, false},
        {"Death2", &VoiceClips::Death2, false},
        {"Death3", &VoiceClips::Death3, false},
        {"Hurt1", &VoiceClips::Hurt1, false},
        {"Hurt2", &VoiceClips::Hurt2, false},
        {"Hurt3", &VoiceClips::Hurt3, false},
        {ClipLibrary::kClick, &UiClips::Click, false},
        {ClipLibrary::kClickConfirm, &UiClips::ClickConfirm, false},
        {ClipLibrary::kClickBack, &UiClips::ClickBack, false},
        {ClipLibrary::kClickCoin, &UiClips::ClickCoin, false},
    };
    return entries;
}

const Entry* FindEntry(std::string_view name) {
    for (const Entry& e : Entries()) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

}  // namespace

const std::vector<std::string_view>& ClipLibrary::Names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        // The views stay valid because the names are string literals with static storage.
        for (const Entry& e : Entries()) out.push_back(e.name);
        return out;
    }();
    return names;
}

bool ClipLibrary::IsLoop(std::string_view name) {
    const Entry* e = FindEntry(name);
    return e != nullptr && e->loop;
}

AudioClipPtr ClipLibrary::Build(std::string_view name, int sampleRate) {
    const Entry* e = FindEntry(name);
    if (e == nullptr) return nullptr;
    return AudioClip::Create(std::string(e->name), e->build(sampleRate), sampleRate);
}

ClipLibrary::ClipLibrary(int sampleRate, unsigned threads)
    : sampleRate_(sampleRate > 0 ? sampleRate : AudioClip::kDefaultFrequency) {
    const std::vector<Entry>& entries = Entries();
    // Sized before a thread starts: the workers write to separate slots without a lock, which
    // growing the vector would break.
    clips_.resize(entries.size());
    // hardware_concurrency() may return 0, hence the max. The cap below avoids threads with
    // nothing to build, so 64 become 31 for the 31 entries.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, static_cast<unsigned>(entries.size()));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // next++ is atomic, so no two threads get the same index, and a thread that finishes early
        // takes the next open one.
        for (std::size_t i = next++; i < entries.size(); i = next++) {
            clips_[i] =
                AudioClip::Create(std::string(entries[i].name), entries[i].build(sampleRate_), sampleRate_);
        }
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works too: 4 threads means 3 workers plus the caller.
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    // The workers hold references to locals of this constructor, so they have to end before it
    // returns.
    for (std::thread& w : workers) w.join();
}

const ClipLibrary& ClipLibrary::Shared() {
    // One thread runs this initialisation while others wait, so the first call takes as long as
    // the whole build.
    static const ClipLibrary library;
    return library;
}

AudioClipPtr ClipLibrary::Get(std::string_view name) const {
    const std::vector<Entry>& entries = Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) return clips_[i];
    }
    return nullptr;
}

}  // namespace ls
