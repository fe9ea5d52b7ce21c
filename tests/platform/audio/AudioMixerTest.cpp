/*
 * Checks how the mixer turns decibels into linear gain and how its two volume parameters drive the
 * gain of their groups. SetFloat stores a level under a parameter name, GetFloat reads it back,
 * and GroupGain gives the same level as a factor. Both accessors return false for a name they do
 * not know. Levels at or below the silence floor become a gain of exactly zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/AudioMixer.h"

using namespace ls;

namespace {

struct GainCase {
    float decibels;
    float gain;
};

class DecibelsToGainTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(DecibelsToGainTest, MatchesTable) {
    const GainCase c = GetParam();
    EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, 1e-3f) << c.decibels << " dB";
}

// The rule is 10^(dB / 20), so -20 dB gives 0.1 and 6.0206 dB gives 2. It is cut at both ends: -80
// dB and below are silent, and 60 dB, which would be 1000, is held at 10. NaN counts as silence.
INSTANTIATE_TEST_SUITE_P(Table, DecibelsToGainTest,
                         ::testing::Values(GainCase{0.0f, 1.0f}, GainCase{-6.0206f, 0.5f},
                                           GainCase{-20.0f, 0.1f}, GainCase{-40.0f, 0.01f},
                                           GainCase{-79.9f, 1.0116e-4f}, GainCase{-80.0f, 0.0f},
                                           GainCase{-200.0f, 0.0f},
                                           GainCase{-std::numeric_limits<float>::infinity(), 0.0f},
                                           GainCase{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                           GainCase{6.0206f, 2.0f}, GainCase{60.0f, 10.0f}));

TEST(AudioMixerTest, ExposesBothVolumesAndRejectsOtherNames) {
    AudioMixer mixer;
    float value = 123.0f;
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", &value));
    EXPECT_FLOAT_EQ(value, 0.0f);

    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -6.02f));
    EXPECT_TRUE(mixer.SetFloat("SfxVolume", -20.0f));
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", &value));
    EXPECT_FLOAT_EQ(value, -6.02f);
    ASSERT_TRUE(mixer.GetFloat("SfxVolume", &value));
    EXPECT_FLOAT_EQ(value, -20.0f);
    EXPECT_NEAR(mixer.GroupGain(AudioMixer::kMusicGroup), 0.5f, 1e-3f);
    EXPECT_NEAR(mixer.GroupGain(AudioMixer::kSfxGroup), 0.1f, 1e-4f);

    // A marker value: the failed GetFloat below must leave it untouched. Parameter names are
    // case-sensitive, so "musicvolume" is unknown.
    value = 42.0f;
    EXPECT_FALSE(mixer.SetFloat("MasterVolume", -10.0f));
    EXPECT_FALSE(mixer.GetFloat("musicvolume", &value));
    EXPECT_FLOAT_EQ(value, 42.0f);
}

TEST(AudioMixerTest, SilenceFromLogOfZeroIsStoredAsFloor) {
    AudioMixer mixer;
    // A slider at 0 gives 20 * log10(0) = -inf.
    ASSERT_TRUE(mixer.SetFloat("SfxVolume", 20.0f * std::log10(0.0f)));
    float value = 0.0f;
    ASSERT_TRUE(mixer.GetFloat("SfxVolume", &value));
    // The infinity is replaced on the way in, so a reader of the parameter gets a finite number
    // back.
    EXPECT_FLOAT_EQ(value, AudioMixer::kSilenceDb);
    EXPECT_EQ(mixer.GroupGain(AudioMixer::kSfxGroup), 0.0f);
    EXPECT_EQ(mixer.GroupGain(AudioMixer::kMusicGroup), 1.0f);
}

TEST(AudioMixerTest, GroupsAreFoundByExactName) {
    EXPECT_EQ(AudioMixer::FindGroup("Music"), AudioMixer::kMusicGroup);
    EXPECT_EQ(AudioMixer::FindGroup("Sfx"), AudioMixer::kSfxGroup);
    EXPECT_EQ(AudioMixer::FindGroup("music"), AudioMixer::kNoGroup);
    EXPECT_EQ(AudioMixer::FindGroup(""), AudioMixer::kNoGroup);
    EXPECT_EQ(AudioMixer::GroupName(AudioMixer::kSfxGroup), "Sfx");
    AudioMixer mixer;
    mixer.SetFloat("MusicVolume", -80.0f);
    // A voice without a group keeps full gain even with the music volume at the floor.
    EXPECT_EQ(mixer.GroupGain(AudioMixer::kNoGroup), 1.0f);
}

}  // namespace
