/*
 * Renders the OpenAL device's mix into memory and measures it, instead of listening to a driver.
 * The fixture opens a fresh device for each test; the test starts voices with Play and pulls
 * stereo blocks through RenderFor, which sums the energy of both channels and notes the peak.
 * Loudness is then compared as ratios in decibels, so the tests need not know exact sample values.
 * Playback moves on as blocks are rendered, while changes to the mixer are followed by Update
 * before they are measured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/openal/OpenAlAudioDevice.h"

using namespace ls;

namespace {

constexpr int kRate = OpenAlAudioDevice::kSampleRate;

// A sine is used because its peak equals the amplitude, and tones of different pitch can be
// layered.
AudioClipPtr Tone(float amplitude, float seconds, float hz = 440.0f) {
    std::vector<float> data(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / kRate);
    return AudioClip::Create("tone", std::move(data), kRate);
}

// The ceiling as a linear amplitude, since the rendered samples are compared with it directly.
const float kCeiling = std::pow(10.0f, OpenAlAudioDevice::kCeilingDb / 20.0f);

struct Rendered {
    double left = 0, right = 0;  // energy per channel
    float peak = 0;
    int samples = 0;
    int flatTopped = 0;  // samples squeezed against the ceiling, as a clipper leaves them
};

// Renders whole blocks of 1024 frames, so the time is rounded up: 0.05 s at 48 kHz is 2400 frames
// and takes three blocks, 3072 frames. Lengths chosen in the tests have to leave room for that.
Rendered RenderFor(OpenAlAudioDevice& device, float seconds) {
    std::vector<float> block(2 * 1024);
    Rendered r;
    for (int done = 0; done < seconds * kRate; done += 1024) {
        device.Render(block.data(), 1024);
        for (std::size_t i = 0; i < block.size(); i += 2) {
            // Samples are interleaved, left at even and right at odd places. Squares are summed,
            // so the totals are energies, not amplitudes.
            r.left += block[i] * block[i];
            r.right += block[i + 1] * block[i + 1];
            r.peak = std::max({r.peak, std::abs(block[i]), std::abs(block[i + 1])});
            for (int c = 0; c < 2; ++c) r.flatTopped += std::abs(block[i + c]) >= kCeiling - 1e-4f ? 1 : 0;
            r.samples += 2;
        }
    }
    return r;
}

// Takes a ratio of energies, hence the factor 10 and not 20: a gain of 0.1 leaves 0.01 of the
// energy, which is -20 dB.
double Db(double ratio) {
    return 10.0 * std::log10(ratio);
}

class OpenAlAudioDeviceTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use device_ without
    // checking it.
    void SetUp() override {
        std::string error;
        device_ = OpenAlAudioDevice::Open(false, &error);
        ASSERT_NE(device_, nullptr) << error;
    }
    std::unique_ptr<OpenAlAudioDevice> device_;
};

struct PlacementCase {
    const char* name;
    ListenerPose listener;
    glm::vec3 source;
    int side;  // -1 louder left, +1 louder right, 0 even
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class PlacementTest : public OpenAlAudioDeviceTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, SoundIsLouderInTheEarOnItsSide) {
    const PlacementCase& c = GetParam();
    device_->SetListener(c.listener);
    ASSERT_NE(device_->Play({.clip = Tone(0.3f, 1.0f), .group = "Sfx", .position = c.source}), kNoVoice);
    const Rendered r = RenderFor(*device_, 0.5f);
    // Guards the ratio below, which means nothing for a silent render.
    ASSERT_GT(r.left + r.right, 0.0);
    const double balance = Db(r.right / r.left);  // > 0: right is louder
    // 6 dB is about four times the energy, so a slight lean to one side is not enough.
    if (c.side < 0) {
        EXPECT_LT(balance, -6.0);
    } else if (c.side > 0) {
        EXPECT_GT(balance, 6.0);
    } else {
        EXPECT_NEAR(balance, 0.0, 0.5);
    }
}

// The game's frame: +X right, +Y up, +Z ahead.
const ListenerPose kAhead{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
const ListenerPose kTurnedRight{{5, 1, 5}, {1, 0, 0}, {0, 1, 0}};
// OpenAL's axes are right-handed and the game's are left-handed. Positions handed over unchanged
// would put +X at the left ear, and the cases to the sides would fail.
INSTANTIATE_TEST_SUITE_P(
    OpenAl, PlacementTest,
    ::testing::Values(PlacementCase{"LeftOfTheView", kAhead, {-10, 0, 10}, -1},
                      PlacementCase{"RightOfTheView", kAhead, {10, 0, 10}, +1},
                      PlacementCase{"StraightAhead", kAhead, {0, 0, 30}, 0},
                      // Facing +X, ahead-in-the-world (+Z) is on the left hand.
                      PlacementCase{"AheadAfterTurningRight", kTurnedRight, {5, 1, 25}, -1},
                      PlacementCase{"BehindAfterTurningRight", kTurnedRight, {5, 1, -15}, +1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenAlAudioDeviceTest, UnplacedSoundIsEvenWhereverTheListenerIs) {
    const AudioClipPtr clip = Tone(0.3f, 1.0f);
    device_->Play({.clip = clip, .group = "Music"});
    const Rendered atStart = RenderFor(*device_, 0.5f);
    // The first voice has half a second left and would add to the second measurement.
    device_->StopAll();
    device_->SetListener({{500, 0, 500}, {1, 0, 0}, {0, 1, 0}});
    device_->Play({.clip = clip, .group = "Music"});
    const Rendered moved = RenderFor(*device_, 0.5f);
    EXPECT_NEAR(Db(moved.right / moved.left), 0.0, 0.1);
    EXPECT_NEAR(Db((moved.left + moved.right) / (atStart.left + atStart.right)), 0.0, 0.1);
}

TEST_F(OpenAlAudioDeviceTest, FarSoundIsSofterThanNearOne) {
    device_->Play({.clip = Tone(0.3f, 1.0f), .position = glm::vec3(0, 0, 5)});
    const Rendered nearBy = RenderFor(*device_, 0.5f);
    device_->StopAll();
    device_->Play({.clip = Tone(0.3f, 1.0f), .position = glm::vec3(0, 0, 150)});
    const Rendered far = RenderFor(*device_, 0.5f);
    // Both sounds are straight ahead, so distance alone makes the difference: the far one must
    // have less than a tenth of the energy.
    EXPECT_LT(Db((far.left + far.right) / (nearBy.left + nearBy.right)), -10.0);
}

TEST_F(OpenAlAudioDeviceTest, ManyFullScaleSoundsAtOnceNeverReachFullScale) {
    // Eight full-scale clips summed would be +18 dB over full scale before the limiter.
    for (int i = 0; i < 8; ++i) device_->Play({.clip = Tone(1.0f, 1.0f, 110.0f * (i + 1)), .group = "Sfx"});
    const Rendered r = RenderFor(*device_, 0.8f);
    EXPECT_LT(r.peak, 1.0f);
    EXPECT_LE(r.peak, kCeiling + 1e-6f);
    // Limited, not silenced, and not clipped flat against the ceiling either.
    EXPECT_GT(r.peak, 0.5f);
    // 0.8 s renders as 38 blocks, or 77824 samples over both channels, so fewer than 77 may sit at
    // the ceiling.
    EXPECT_LT(r.flatTopped, r.samples / 1000);
}

TEST_F(OpenAlAudioDeviceTest, GroupLevelsReachPlayingVoicesAndZeroIsSilence) {
    const VoiceId music = device_->Play({.clip = Tone(0.3f, 2.0f), .loop = true, .group = "Music"});
    ASSERT_NE(music, kNoVoice);
    const Rendered full = RenderFor(*device_, 0.3f);
    // A parameter of -20 dB is a gain of 0.1. The voice is already playing, so this shows that the
    // level is not fixed when Play is called.
    device_->Mixer().SetFloat("MusicVolume", -20.0f);
    device_->Update(0.016);
    RenderFor(*device_, 0.05f);  // the gain ramps to its new value within a block
    const Rendered quiet = RenderFor(*device_, 0.3f);
    EXPECT_NEAR(Db((quiet.left + quiet.right) / (full.left + full.right)), -20.0, 1.0);
    device_->Mixer().SetFloat("MusicVolume", 20.0f * std::log10(0.0f));
    device_->Update(0.016);
    RenderFor(*device_, 0.05f);  // the gain ramps to its new value within a block
    // Exactly zero, not merely quiet, and the voice keeps running while silent.
    EXPECT_EQ(RenderFor(*device_, 0.3f).peak, 0.0f);
    EXPECT_TRUE(device_->IsPlaying(music));
}

TEST_F(OpenAlAudioDeviceTest, VoiceEndsStopsAndReportsItsTime) {
    const VoiceId shortOne = device_->Play({.clip = Tone(0.2f, 0.1f)});
    const VoiceId looped = device_->Play({.clip = Tone(0.2f, 0.1f), .loop = true});
    ASSERT_TRUE(device_->IsPlaying(shortOne));
    RenderFor(*device_, 0.05f);
    // Three blocks are 64 ms of the 100 ms clip; the bound is loose so that some latency in the
    // reported time is allowed.
    EXPECT_GT(device_->Time(shortOne), 0.02f);
    // Ten more blocks, about 213 ms, take the short clip well past its end.
    RenderFor(*device_, 0.2f);
    EXPECT_FALSE(device_->IsPlaying(shortOne));
    EXPECT_TRUE(device_->IsPlaying(looped));
    device_->Update(0.0);
    EXPECT_EQ(device_->PlayingCount(), 1);
    device_->Stop(looped);
    EXPECT_FALSE(device_->IsPlaying(looped));
    EXPECT_EQ(device_->PlayingCount(), 0);
    EXPECT_EQ(device_->Play({.clip = AudioClip::Create("empty", {})}), kNoVoice);
    EXPECT_EQ(device_->Play({}), kNoVoice);
}

TEST_F(OpenAlAudioDeviceTest, MoreVoicesThanItsLimitDropsTheNewOnesUntilSomeEnd) {
    // One clip serves all the voices. Nothing is rendered in this test, so none of them can run
    // out and free a place.
    const AudioClipPtr clip = Tone(0.01f, 1.0f);
    for (int i = 0; i < OpenAlAudioDevice::kMaxVoices; ++i)
        ASSERT_NE(device_->Play({.clip = clip}), kNoVoice);
    // At the limit the new sound is refused; no older voice is cut off for it.
    EXPECT_EQ(device_->Play({.clip = clip}), kNoVoice);
    // The places are free again at once, without an update or a render in between.
    device_->StopAll();
    EXPECT_NE(device_->Play({.clip = clip}), kNoVoice);
}

}  // namespace
