/*
 * Calls VoiceMixer directly on hand-made voices, with no device or thread, and checks both the
 * samples written and the state left in each voice. Mix fills an output buffer from a list of
 * voices and moves their positions on; Advance moves a voice by a time without producing sound.
 * Positions count samples of the clip, so the step per output frame is the pitch times the clip's
 * rate over the output rate. A voice that runs out has playing set to false, while a looping one
 * wraps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/VoiceMixer.h"

using namespace ls;

namespace {

AudioClipPtr Constant(float value, int samples, int frequency = 48000) {
    return AudioClip::Create("const", std::vector<float>(samples, value), frequency);
}

// Builds a voice as if it had just been started, at the beginning of its clip.
Voice Playing(AudioClipPtr clip, float volume = 1.0f, float pitch = 1.0f, bool loop = false,
              int group = AudioMixer::kNoGroup) {
    Voice v;
    v.id = 1;
    v.clip = std::move(clip);
    v.volume = volume;
    v.pitch = pitch;
    v.loop = loop;
    v.group = group;
    v.playing = true;
    return v;
}

struct GroupCase {
    int group;
    float musicGain;
    float sfxGain;
    float expected;
};

class GroupGainMixTest : public ::testing::TestWithParam<GroupCase> {};

// Each sample is 0.5 * 0.8 * group gain: 0.2 for a gain of 0.5, 0.1 for 0.25, and 0.4 for a voice
// without a group, which ignores both gains.
TEST_P(GroupGainMixTest, GroupVolumeScalesEveryChannel) {
    const GroupCase c = GetParam();
    std::vector<Voice> voices{Playing(Constant(0.5f, 4800), 0.8f, 1.0f, false, c.group)};
    // Filled with 99 so that the test fails if Mix adds to the buffer or leaves part of it
    // unwritten.
    std::vector<float> out(2 * 256, 99.0f);
    VoiceMixer::Mix(voices, {c.musicGain, c.sfxGain}, out.data(), 256, 2, 48000);
    for (float s : out) ASSERT_NEAR(s, c.expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Table, GroupGainMixTest,
                         ::testing::Values(GroupCase{AudioMixer::kMusicGroup, 0.5f, 1.0f, 0.2f},
                                           GroupCase{AudioMixer::kSfxGroup, 0.5f, 0.25f, 0.1f},
                                           GroupCase{AudioMixer::kSfxGroup, 1.0f, 0.0f, 0.0f},
                                           GroupCase{AudioMixer::kNoGroup, 0.0f, 0.0f, 0.4f}));

TEST(VoiceMixerTest, SumsVoicesAndClampsTheResult) {
    std::vector<Voice> voices{Playing(Constant(0.3f, 1000)), Playing(Constant(0.2f, 1000), 0.5f)};
    std::vector<float> out(100);
    VoiceMixer::Mix(voices, {1.0f, 1.0f}, out.data(), 100, 1, 48000);
    // 0.3 from the first voice plus 0.2 * 0.5 from the second.
    EXPECT_NEAR(out[50], 0.4f, 1e-6f);

    // The sum would be 1.8 and is held at 1.
    std::vector<Voice> loud{Playing(Constant(0.9f, 1000)), Playing(Constant(0.9f, 1000))};
    VoiceMixer::Mix(loud, {1.0f, 1.0f}, out.data(), 100, 1, 48000);
    EXPECT_EQ(out[10], 1.0f);
}

TEST(VoiceMixerTest, PitchTwoUsesTheClipUpTwiceAsFast) {
    // 480 samples: 480 frames at pitch 1, 240 at pitch 2.
    std::vector<Voice> normal{Playing(Constant(0.5f, 480), 1.0f, 1.0f)};
    std::vector<Voice> fast{Playing(Constant(0.5f, 480), 1.0f, 2.0f)};
    std::vector<float> out(300);
    VoiceMixer::Mix(normal, {1.0f, 1.0f}, out.data(), 300, 1, 48000);
    EXPECT_TRUE(normal[0].playing);
    // 300 frames at pitch 1 use up 300 of the 480 samples.
    EXPECT_DOUBLE_EQ(normal[0].position, 300.0);
    EXPECT_NEAR(out[299], 0.5f, 1e-6f);
    VoiceMixer::Mix(fast, {1.0f, 1.0f}, out.data(), 300, 1, 48000);
    EXPECT_FALSE(fast[0].playing);
    // 480 samples at two per frame last for frames 0 to 239; the rest of the buffer is silence.
    EXPECT_NEAR(out[239], 0.5f, 1e-6f);
    EXPECT_EQ(out[240], 0.0f);
}

TEST(VoiceMixerTest, ResamplesAClipOfAnotherRateByInterpolation) {
    // A ramp at 24 kHz on a 48 kHz device: every other output sample falls halfway between two.
    std::vector<float> ramp{0.0f, 0.2f, 0.4f, 0.6f, 0.8f};
    // At half the device's rate the position moves by 0.5 per frame. The eighth frame reads at
    // 3.5, halfway between 0.6 and 0.8, which gives 0.7 and stays inside the clip.
    std::vector<Voice> voices{Playing(AudioClip::Create("ramp", ramp, 24000))};
    std::vector<float> out(8);
    VoiceMixer::Mix(voices, {1.0f, 1.0f}, out.data(), 8, 1, 48000);
    const float expected[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
}

TEST(VoiceMixerTest, LoopingVoiceWrapsAndKeepsPlaying) {
    std::vector<float> data(100);
    for (int i = 0; i < 100; ++i) data[i] = static_cast<float>(i) / 100.0f;
    std::vector<Voice> voices{Playing(AudioClip::Create("saw", data), 1.0f, 1.0f, true)};
    std::vector<float> out(250);
    VoiceMixer::Mix(voices, {1.0f, 1.0f}, out.data(), 250, 1, 48000);
    EXPECT_TRUE(voices[0].playing);
    // 250 frames over 100 samples are two full passes and 50 more, and the position is kept within
    // the clip.
    EXPECT_DOUBLE_EQ(voices[0].position, 50.0);
    EXPECT_FLOAT_EQ(out[100], data[0]);
    EXPECT_FLOAT_EQ(out[249], data[49]);
}

TEST(VoiceMixerTest, SilentVoiceStillRunsOutOnTime) {
    // Volume 0 must not let the mixer skip the voice altogether: its 480 samples have to run out
    // within the 512 frames.
    std::vector<Voice> voices{Playing(Constant(0.5f, 480), 0.0f)};
    std::vector<float> out(512);
    VoiceMixer::Mix(voices, {1.0f, 1.0f}, out.data(), 512, 1, 48000);
    EXPECT_FALSE(voices[0].playing);
}

TEST(VoiceMixerTest, AdvanceReportsWhenTheClipEnded) {
    Voice v = Playing(Constant(0.1f, 48000));  // one second
    // A negative result means that the voice is still going. Otherwise the result is how far into
    // the step the clip ended: after 0.75 s there is 0.25 s left, so the step of 0.5 s returns
    // 0.25.
    EXPECT_LT(VoiceMixer::Advance(v, 0.75), 0.0);
    EXPECT_TRUE(v.playing);
    EXPECT_NEAR(VoiceMixer::Advance(v, 0.5), 0.25, 1e-9);
    EXPECT_FALSE(v.playing);

    Voice looped = Playing(Constant(0.1f, 48000), 1.0f, 1.0f, true);
    EXPECT_LT(VoiceMixer::Advance(looped, 2.5), 0.0);
    EXPECT_TRUE(looped.playing);
    // 2.5 s are 120000 samples; two passes of 48000 leave 24000.
    EXPECT_NEAR(looped.position, 24000.0, 1e-6);
}

}  // namespace
