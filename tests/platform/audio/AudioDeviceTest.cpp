/*
 * Asks AudioDevice::Create for backends by name and checks which one comes back, with SDL's audio
 * driver chosen per test through an environment variable. A request that cannot be met ends in the
 * null backend plus an entry in the Debug history. The SDL and OpenAL playback tests wait for the
 * audio thread to finish a short clip. In them the driver scope is declared before the device, so
 * the device is destroyed first, while the variable is still set. SDL's audio subsystem and the
 * Debug history are process-wide, hence the SDL_WasInit checks and the ClearHistory calls.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Debug.h"

using namespace ls;

namespace {

// Points SDL at one audio driver for the length of a test.
class AudioDriverScope {
public:
    // SDL reads this variable when its audio subsystem starts, so the scope has to exist before
    // the device is created. The 1 overwrites a value already in the environment.
    explicit AudioDriverScope(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    ~AudioDriverScope() { unsetenv("SDL_AUDIODRIVER"); }
};

TEST(AudioDeviceTest, NullBackendNeedsNoAudioSystem) {
    std::unique_ptr<AudioDevice> device = AudioDevice::Create("null");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->BackendName(), "null");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(AudioDeviceTest, SdlWithoutAUsableDeviceFallsBackToNullWithAWarning) {
    AudioDriverScope driver("longshot-no-such-driver");
    Debug::ClearHistory();
    std::unique_ptr<AudioDevice> device = AudioDevice::Create("sdl");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->BackendName(), "null");
    EXPECT_TRUE(Debug::HistoryContains("Audio device could not be opened"));
    EXPECT_TRUE(Debug::HistoryContains("yellow"));
    // The failed attempt must not leave SDL's audio subsystem running behind the null device.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(AudioDeviceTest, UnknownBackendFallsBackToNull) {
    Debug::ClearHistory();
    std::unique_ptr<AudioDevice> device = AudioDevice::Create("no-such-backend");
    EXPECT_EQ(device->BackendName(), "null");
    EXPECT_TRUE(Debug::HistoryContains("no-such-backend"));
}

TEST(AudioDeviceTest, SdlBackendPlaysAClipToItsEndOnTheAudioThread) {
    // SDL's dummy driver runs the callback on a thread without sound hardware.
    AudioDriverScope driver("dummy");
    std::unique_ptr<AudioDevice> device = AudioDevice::Create("sdl");
    ASSERT_EQ(device->BackendName(), "sdl");
    EXPECT_GT(device->SampleRate(), 0);
    // 2400 samples at 48 kHz are 50 ms, and a pitch of 2 halves that to 25 ms.
    const VoiceId id = device->Play(
        {.clip = AudioClip::Create("blip", std::vector<float>(2400, 0.1f)), .pitch = 2.0f, .group = "Sfx"});
    ASSERT_NE(id, kNoVoice);
    // 480 samples are 10 ms, so this voice has to wrap to outlive the blip.
    const VoiceId looped =
        device->Play({.clip = AudioClip::Create("bed", std::vector<float>(480, 0.1f)), .loop = true});
    // Generous bound: only guards against a hang, the clip itself lasts 25 ms.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (device->IsPlaying(id) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(device->IsPlaying(id));
    EXPECT_TRUE(device->IsPlaying(looped));
    device->Update(0.0);
    EXPECT_EQ(device->PlayingCount(), 1);
    // Destroyed by hand, because the check below needs the device gone while the test is still
    // running.
    device.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace

namespace {

TEST(AudioDeviceTest, OpenAlBackendPlaysThroughTheSdlDeviceToTheClipsEnd) {
    // The dummy driver pulls the mix on SDL's audio thread without sound hardware.
    AudioDriverScope driver("dummy");
    std::unique_ptr<AudioDevice> device = AudioDevice::Create("openal");
    ASSERT_EQ(device->BackendName(), "openal");
    EXPECT_EQ(device->SampleRate(), 48000);
    const VoiceId id = device->Play({.clip = AudioClip::Create("blip", std::vector<float>(2400, 0.1f)),
                                     .group = "Sfx",
                                     .position = glm::vec3(-3, 0, 3)});
    ASSERT_NE(id, kNoVoice);
    // Generous bound: only guards against a hang, the clip itself lasts 50 ms.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (device->IsPlaying(id) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(device->IsPlaying(id));
    // The ended voice must be out of the count after an update, even one of zero length.
    device->Update(0.0);
    EXPECT_EQ(device->PlayingCount(), 0);
}

TEST(AudioDeviceTest, OpenAlWithoutAUsableSdlDeviceFallsBackToNullWithAWarning) {
    AudioDriverScope driver("longshot-no-such-driver");
    Debug::ClearHistory();
    std::unique_ptr<AudioDevice> device = AudioDevice::Create("openal");
    EXPECT_EQ(device->BackendName(), "null");
    EXPECT_TRUE(Debug::HistoryContains("Audio device could not be opened"));
}

}  // namespace
