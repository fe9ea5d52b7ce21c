#pragma once
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace ls {

// Every sound of the game, synthesised in code when the library is built (no sound files ship).
// Building is deterministic: the same name gives the same samples on every run.
//
// Names:
//   weapons   "RifleShot" (crack + boom), "RifleShotSuppressed", "RifleShotHeavy", "RifleShotDistant"
//             (an enemy's shot from afar)
//   effects   "Explosion" (barrel), "BoxBurst" (flying box: wooden crack + chime)
//   buttons   "Click", "ClickConfirm", "ClickBack", "ClickCoin"
//   voices    "Hurt1".."Hurt3", "Death1".."Death3"
//   music     "MusicMenu", "MusicGameplay1".."MusicGameplay4", "MusicVictory", "MusicDefeat"
//             (all seamless loops)
//   streaks   "Streak1".."Streak8" (kill-streak stings, rising)
class ClipLibrary {
public:
    static constexpr std::string_view kRifleShot = "RifleShot";
    static constexpr std::string_view kRifleShotSuppressed = "RifleShotSuppressed";
    static constexpr std::string_view kRifleShotHeavy = "RifleShotHeavy";
    static constexpr std::string_view kRifleShotDistant = "RifleShotDistant";
    static constexpr std::string_view kExplosion = "Explosion";
    static constexpr std::string_view kBoxBurst = "BoxBurst";
    static constexpr std::string_view kClick = "Click";
    static constexpr std::string_view kClickConfirm = "ClickConfirm";
    static constexpr std::string_view kClickBack = "ClickBack";
    static constexpr std::string_view kClickCoin = "ClickCoin";
    static constexpr std::string_view kMusicMenu = "MusicMenu";
    static constexpr std::string_view kMusicVictory = "MusicVictory";
    static constexpr std::string_view kMusicDefeat = "MusicDefeat";

    // Builds every clip, spread over `threads` workers (0: one per hardware thread).
    explicit ClipLibrary(int sampleRate = AudioClip::kDefaultFrequency, unsigned threads = 0);

    // The library every part of the game plays from, built on first use (clips never change once built).
    static const ClipLibrary& Shared();

    // nullptr for a name the library does not have.
    AudioClipPtr Get(std::string_view name) const;
    const std::vector<AudioClipPtr>& Clips() const { return clips_; }
    int SampleRate() const { return sampleRate_; }

    static const std::vector<std::string_view>& Names();
    // True for the music clips, which are made to be played looping.
    static bool IsLoop(std::string_view name);
    // Builds one clip on the calling thread; nullptr for an unknown name.
    static AudioClipPtr Build(std::string_view name, int sampleRate = AudioClip::kDefaultFrequency);

private:
    int sampleRate_;
    std::vector<AudioClipPtr> clips_;  // in Names() order
};

}  // namespace ls
