#pragma once
#include <array>
#include <atomic>
#include <string_view>

namespace ls {

// The game's mixer: two groups, "Music" and "Sfx", each with a volume exposed as a float parameter in
// decibels ("MusicVolume", "SfxVolume"). The audio thread reads the gains while the game thread sets them,
// so each gain is a single atomic float.
class AudioMixer {
public:
    static constexpr int kNoGroup = -1;
    static constexpr int kMusicGroup = 0;
    static constexpr int kSfxGroup = 1;
    static constexpr int kGroupCount = 2;

    static constexpr std::string_view kMusicGroupName = "Music";
    static constexpr std::string_view kSfxGroupName = "Sfx";
    static constexpr std::string_view kMusicVolume = "MusicVolume";
    static constexpr std::string_view kSfxVolume = "SfxVolume";

    // At or below this level a group is silent; 20 * log10(0) = -inf lands here too.
    static constexpr float kSilenceDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;

    AudioMixer();

    // Sets an exposed parameter. The level is clamped to [kSilenceDb, kMaxDb]; NaN counts as silence.
    // Returns false, changing nothing, for a name the mixer does not expose.
    bool SetFloat(std::string_view name, float decibels);
    // Reads the (clamped) level of an exposed parameter; false and `value` untouched for an unknown name.
    bool GetFloat(std::string_view name, float* value) const;

    // Group index for a group name; kNoGroup for "" or a name the mixer does not have.
    static int FindGroup(std::string_view name);
    static std::string_view GroupName(int group);

    // Silences every group while set (a full-screen ad is up), without touching the exposed levels.
    void SetMuted(bool muted) { muted_.store(muted); }
    bool Muted() const { return muted_.load(); }

    // Linear gain of a group (0 while muted); a voice outside every group (kNoGroup) plays at 1.
    float GroupGain(int group) const;
    std::array<float, kGroupCount> GroupGains() const;

    // 10^(dB/20) with the same clamping as SetFloat; kSilenceDb and below give exactly 0.
    static float DecibelsToGain(float decibels);
    static float ClampDecibels(float decibels);

private:
    static int ParameterGroup(std::string_view name);

    std::array<std::atomic<float>, kGroupCount> decibels_;
    std::array<std::atomic<float>, kGroupCount> gains_;
    std::atomic<bool> muted_{false};
};

}  // namespace ls
