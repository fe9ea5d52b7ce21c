/*
 * Uses the null device as a simulated player: time passes only through Update, and the calls made
 * on the device are kept as a list of AudioRequest entries. Play returns a voice id that the other
 * calls take, or kNoVoice when there is nothing to play. A voice that runs out adds an Ended entry
 * of its own, stamped with the moment the clip finished. The tests step the clock in frames of
 * 1/60 s and compare the list, the clock and the state of the voices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/null/NullAudioDevice.h"

using namespace ls;

namespace {

constexpr double kFrame = 1.0 / 60.0;

AudioClipPtr Tone(const char* name, double seconds) {
    return AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(seconds * 48000), 0.25f));
}

// endsAt is clipSeconds / pitch, so 0.4 s at pitch 0.5 ends at 0.8 s.
struct EndCase {
    float pitch;
    double clipSeconds;
    double endsAt;
};

class NullVoiceEndTest : public ::testing::TestWithParam<EndCase> {};

// The expected frame count is the end time in frames, rounded up. The 1e-9 is taken off first
// because the ends in the table fall on frame boundaries: 0.8 s is 48 frames, and a rounding error
// just above 48 would otherwise turn into 49.
TEST_P(NullVoiceEndTest, VoiceEndsAfterClipLengthOverPitch) {
    const EndCase c = GetParam();
    NullAudioDevice device;
    const VoiceId id = device.Play({.clip = Tone("shot", c.clipSeconds), .pitch = c.pitch});
    ASSERT_NE(id, kNoVoice);
    int frames = 0;
    while (device.IsPlaying(id) && frames < 10000) {
        device.Update(kFrame);
        ++frames;
    }
    // It stops in the frame that crosses the end, not one earlier.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(c.endsAt / kFrame - 1e-9)));
    const std::vector<AudioRequest> ended = device.RequestsOf(AudioRequest::Kind::Ended);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].voice, id);
    EXPECT_EQ(ended[0].clip, "shot");
    // The stamp is the time of the end on the device's clock, which starts at 0.
    EXPECT_NEAR(ended[0].time, c.endsAt, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Table, NullVoiceEndTest,
                         ::testing::Values(EndCase{1.0f, 1.0, 1.0}, EndCase{2.0f, 1.0, 0.5},
                                           EndCase{0.5f, 0.4, 0.8}, EndCase{1.0f, 0.25, 0.25}));

TEST(NullAudioDeviceTest, LoopingVoiceNeverEndsUntilLoopIsSwitchedOff) {
    NullAudioDevice device;
    const VoiceId id = device.Play({.clip = Tone("music", 1.0), .loop = true, .group = "Music"});
    // 600 frames are 10 s, about ten passes of the clip, and a wrap must not be logged as an end.
    for (int i = 0; i < 600; ++i) device.Update(kFrame);
    EXPECT_TRUE(device.IsPlaying(id));
    EXPECT_TRUE(device.RequestsOf(AudioRequest::Kind::Ended).empty());

    const double switchedAt = device.Now();
    // Time gives the place within the current pass, not the total played, so at pitch 1 the rest
    // of the pass is 1.0 minus this value.
    const double positionThen = device.Time(id);
    device.SetLoop(id, false);
    // 120 frames are 2 s, more than the one pass that can be left.
    for (int i = 0; i < 120 && device.IsPlaying(id); ++i) device.Update(kFrame);
    EXPECT_FALSE(device.IsPlaying(id));
    const std::vector<AudioRequest> ended = device.RequestsOf(AudioRequest::Kind::Ended);
    ASSERT_EQ(ended.size(), 1u);
    // It plays out the rest of the current pass.
    EXPECT_NEAR(ended[0].time, switchedAt + (1.0 - positionThen), 1e-4);
}

TEST(NullAudioDeviceTest, RecordsEveryRequestInOrderWithClampedValues) {
    NullAudioDevice device;
    // Moves the clock off zero, so that the time stamp checked below cannot pass by default.
    device.Update(0.5);
    const VoiceId id = device.Play(
        {.clip = Tone("click", 0.1), .volume = 0.7f, .pitch = 1.5f, .loop = false, .group = "Sfx"});
    // Out-of-range values are logged as clamped, not as passed: volume 2 becomes 1 and pitch -1
    // becomes 0.
    device.SetVolume(id, 2.0f);
    device.SetPitch(id, -1.0f);
    device.SetLoop(id, true);
    device.Stop(id);
    EXPECT_FALSE(device.IsPlaying(id));

    const std::vector<AudioRequest>& r = device.Requests();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].kind, AudioRequest::Kind::Play);
    EXPECT_EQ(r[0].clip, "click");
    EXPECT_FLOAT_EQ(r[0].volume, 0.7f);
    EXPECT_FLOAT_EQ(r[0].pitch, 1.5f);
    EXPECT_FALSE(r[0].loop);
    EXPECT_EQ(r[0].group, "Sfx");
    EXPECT_DOUBLE_EQ(r[0].time, 0.5);
    EXPECT_EQ(r[1].kind, AudioRequest::Kind::SetVolume);
    EXPECT_FLOAT_EQ(r[1].volume, 1.0f);
    EXPECT_EQ(r[2].kind, AudioRequest::Kind::SetPitch);
    EXPECT_FLOAT_EQ(r[2].pitch, 0.0f);
    EXPECT_EQ(r[3].kind, AudioRequest::Kind::SetLoop);
    EXPECT_TRUE(r[3].loop);
    EXPECT_EQ(r[4].kind, AudioRequest::Kind::Stop);
    for (const AudioRequest& q : r) EXPECT_EQ(q.voice, id);
}

TEST(NullAudioDeviceTest, NothingToPlayGivesNoVoiceButIsRecorded) {
    NullAudioDevice device;
    // A missing clip and a clip without samples are treated alike: no voice starts, but the
    // request is still logged with the fields it had.
    EXPECT_EQ(device.Play({.clip = nullptr, .group = "Music"}), kNoVoice);
    EXPECT_EQ(device.Play({.clip = AudioClip::Create("empty", {})}), kNoVoice);
    EXPECT_FALSE(device.IsPlaying(kNoVoice));
    ASSERT_EQ(device.Requests().size(), 2u);
    EXPECT_EQ(device.Requests()[0].group, "Music");
    EXPECT_EQ(device.Requests()[1].clip, "empty");
    EXPECT_EQ(device.PlayingCount(), 0);
}

TEST(NullAudioDeviceTest, StopAllStopsEveryVoiceAndPitchZeroHolds) {
    NullAudioDevice device;
    const VoiceId a = device.Play({.clip = Tone("a", 0.2), .pitch = 0.0f});
    const VoiceId b = device.Play({.clip = Tone("b", 5.0), .loop = true});
    for (int i = 0; i < 60; ++i) device.Update(kFrame);
    EXPECT_TRUE(device.IsPlaying(a));  // a pitch of 0 never gets anywhere
    EXPECT_FLOAT_EQ(device.Time(a), 0.0f);
    EXPECT_EQ(device.PlayingCount(), 2);
    device.StopAll();
    EXPECT_FALSE(device.IsPlaying(a));
    EXPECT_FALSE(device.IsPlaying(b));
    // A stopped voice may still be found until the next update; after that its id leads nowhere.
    device.Update(kFrame);
    EXPECT_EQ(device.FindVoice(a), nullptr);
}

TEST(NullAudioDeviceTest, ALongRunKeepsTheNewestRequestsAndCountsThemAll) {
    NullAudioDevice device;
    const VoiceId id = device.Play({.clip = Tone("music", 1.0), .loop = true});
    // Enough requests to overflow the log more than once. The extra 7 keeps the total from being a
    // multiple of the limit, so the end does not fall neatly on a trim.
    const int sets = 3 * static_cast<int>(NullAudioDevice::kKeptRequests) + 7;
    // Gives each request its own volume, i / sets, which stays within 0 to 1, so a kept entry can
    // be matched to the call that made it.
    const auto volumeOf = [&](int i) { return VoiceTable::ClampVolume(static_cast<float>(i) / sets); };
    for (int i = 1; i <= sets; ++i) device.SetVolume(id, volumeOf(i));

    // The length may lie anywhere from one to two times kKeptRequests, so the checks work from the
    // actual size.
    const std::vector<AudioRequest>& kept = device.Requests();
    ASSERT_GE(kept.size(), NullAudioDevice::kKeptRequests);
    EXPECT_LE(kept.size(), 2 * NullAudioDevice::kKeptRequests);
    // The newest ones, in order, with none missing at the end.
    for (std::size_t k = 0; k < kept.size(); ++k) {
        // Counts back from the newest: the last entry maps to i = sets, the one before it to sets
        // - 1.
        const int i = sets - static_cast<int>(kept.size() - 1 - k);
        ASSERT_EQ(kept[k].kind, AudioRequest::Kind::SetVolume) << k;
        ASSERT_FLOAT_EQ(kept[k].volume, volumeOf(i)) << k;
    }
    // CountOf keeps its tally apart from the log, so it still knows of the Play that has been
    // dropped from the list.
    EXPECT_EQ(device.CountOf(AudioRequest::Kind::Play), 1);
    EXPECT_EQ(device.CountOf(AudioRequest::Kind::SetVolume), sets);
    EXPECT_TRUE(device.RequestsOf(AudioRequest::Kind::Play).empty()) << "the play is long gone";

    // Clearing empties the log and the tallies but not the voices, so the Stop below still finds
    // one and is logged as the first entry.
    device.ClearRequests();
    EXPECT_TRUE(device.Requests().empty());
    EXPECT_EQ(device.CountOf(AudioRequest::Kind::SetVolume), 0);
    device.Stop(id);
    EXPECT_EQ(device.CountOf(AudioRequest::Kind::Stop), 1);
    ASSERT_EQ(device.Requests().size(), 1u);
    EXPECT_EQ(device.Requests()[0].kind, AudioRequest::Kind::Stop);
}

}  // namespace
