/*
 * Runs AudioSource and AudioListener components in a headless engine and judges them by what
 * reaches the null audio device. Scenes are made between BeginBuild and EndBuild, and a source
 * that plays on awake has sent its Play request by the time EndBuild returns. Later changes to
 * fields and transforms are carried to the device by engine.Step, so tests change something, step,
 * and then read the request log. The log keeps growing through a test, which is why the counts in
 * later checks include earlier requests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/HeadlessEngine.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

using namespace ls;

namespace {

using Kind = AudioRequest::Kind;

// Sample count is seconds times 48000, so 0.1 s gives 4800 samples of a constant 0.25.
AudioClipPtr Tone(const char* name, double seconds) {
    return AudioClip::Create(name, std::vector<float>(static_cast<std::size_t>(seconds * 48000), 0.25f));
}

// Members are initialised in the order declared, so the engine is up before the audio system is
// fetched and its device taken. The static_cast is valid only while the headless engine uses the
// null backend, which the first test checks by name.
struct AudioSourceTest : ::testing::Test {
    HeadlessEngine engine;  // fixed 1/60 s steps
    AudioSystem& audio = AudioSystem::Get();
    NullAudioDevice& device = static_cast<NullAudioDevice&>(audio.Device());

    // The fields are filled in before EndBuild, so a source with playOnAwake set already has its
    // clip and group when it starts.
    AudioSource* MakeSource(AudioClipPtr clip, bool playOnAwake) {
        engine.BeginBuild();
        GameObject* go = GameObject::Create("Speaker");
        AudioSource* source = go->AddComponent<AudioSource>();
        source->clip = std::move(clip);
        source->playOnAwake = playOnAwake;
        source->outputAudioMixerGroup = "Sfx";
        engine.EndBuild();
        return source;
    }
};

TEST_F(AudioSourceTest, HeadlessEngineGetsTheNullBackend) {
    EXPECT_EQ(audio.Device().BackendName(), "null");
    EXPECT_EQ(&AudioSystem::Get(), &audio);
    EXPECT_EQ(AudioSystem::Find(), &audio);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndStopsWhenDisabled) {
    AudioSource* source = MakeSource(Tone("bed", 2.0), true);
    ASSERT_EQ(device.RequestsOf(Kind::Play).size(), 1u);
    EXPECT_EQ(device.RequestsOf(Kind::Play)[0].group, "Sfx");
    EXPECT_TRUE(source->isPlaying());

    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device.RequestsOf(Kind::Stop).size(), 1u);
    // Enabling again starts a new voice instead of resuming the stopped one, hence a second Play
    // request.
    source->gameObject()->SetActive(true);
    EXPECT_EQ(device.RequestsOf(Kind::Play).size(), 2u);

    AudioSource* quiet = MakeSource(Tone("bed", 2.0), false);
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_EQ(device.RequestsOf(Kind::Play).size(), 2u);
}

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthOverPitchInRealFrameTime) {
    AudioSource* source = MakeSource(Tone("shot", 1.0), false);
    source->pitch = 2.0f;
    engine.timeScale = 0.0f;  // a paused game still hears its sounds run out
    source->Play();
    int frames = 0;
    // The frame limit ends the loop if the clip never finishes; 600 frames are 10 s.
    while (source->isPlaying() && frames < 600) {
        engine.Step();
        ++frames;
    }
    // One second at pitch 2 lasts 0.5 s, which is 30 steps of 1/60 s.
    EXPECT_EQ(frames, 30);
    const std::vector<AudioRequest> ended = device.RequestsOf(Kind::Ended);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(ended[0].time, 0.5, 1e-6);
}

TEST_F(AudioSourceTest, PlayRestartsAndFieldChangesReachThePlayingVoice) {
    AudioSource* source = MakeSource(Tone("music", 1.0), false);
    source->loop = true;
    source->Play();
    engine.Step();
    source->Play();  // from the start again, the first voice cut off
    ASSERT_EQ(device.RequestsOf(Kind::Play).size(), 2u);
    EXPECT_EQ(device.RequestsOf(Kind::Stop).size(), 1u);

    source->volume = 0.4f;
    source->pitch = 1.5f;
    engine.Step();
    source->mute = true;
    engine.Step();
    // Three steps have run since the first Play, yet there are two volume requests: a request goes
    // out when the value changes, not on each frame. Muting is sent as volume 0 and leaves the
    // voice playing.
    const std::vector<AudioRequest> volumes = device.RequestsOf(Kind::SetVolume);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_FLOAT_EQ(volumes[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(volumes[1].volume, 0.0f);
    ASSERT_EQ(device.RequestsOf(Kind::SetPitch).size(), 1u);
    EXPECT_FLOAT_EQ(device.RequestsOf(Kind::SetPitch)[0].pitch, 1.5f);

    // 300 steps are 5 s, or 7.5 passes of the one-second clip at pitch 1.5.
    for (int i = 0; i < 300; ++i) engine.Step();
    EXPECT_TRUE(source->isPlaying());  // looping
    source->loop = false;
    // A full pass takes 1 / 1.5 s, which is 40 steps, so 70 are enough to finish the current one
    // from wherever it stands.
    for (int i = 0; i < 70; ++i) engine.Step();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClipAndStopWithTheSource) {
    AudioSource* source = MakeSource(Tone("bed", 5.0), false);
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot(Tone("click", 0.1), 0.5f);
    // The device would log a Play even without a clip, so the count of two below shows that the
    // source drops a null clip itself.
    source->PlayOneShot(nullptr, 1.0f);
    const std::vector<AudioRequest> plays = device.RequestsOf(Kind::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].clip, "click");
    // The one-shot's scale is multiplied by the source's volume: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(plays[1].volume, 0.25f);
    EXPECT_FALSE(plays[1].loop);
    EXPECT_EQ(device.PlayingCount(), 2);
    EXPECT_TRUE(source->isPlaying());

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Stop ends the one-shot as well as the main clip, although the one-shot was started
    // separately.
    EXPECT_EQ(device.PlayingCount(), 0);
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSound) {
    AudioSource* source = MakeSource(Tone("bed", 5.0), true);
    ASSERT_EQ(device.PlayingCount(), 1);
    Destroy(source->gameObject());
    // The sound is checked after a whole step, which gives the engine the chance to carry out the
    // destruction.
    engine.Step();
    EXPECT_EQ(device.PlayingCount(), 0);
}

TEST_F(AudioSourceTest, MixerGroupsFollowTheExposedParameters) {
    ASSERT_TRUE(audio.Mixer().SetFloat("MusicVolume", -6.0206f));
    EXPECT_NEAR(audio.Mixer().GroupGain(AudioMixer::FindGroup("Music")), 0.5f, 1e-4f);
}

}  // namespace

namespace {

TEST_F(AudioSourceTest, PlacedSourceSoundsWhereItsObjectIsAndFollowsIt) {
    engine.BeginBuild();
    GameObject* go = GameObject::Create("Speaker");
    go->transform().SetPosition({3, 0, 40});
    AudioSource* placed = go->AddComponent<AudioSource>();
    placed->clip = Tone("cry", 2.0);
    placed->spatialize = true;
    // Not spatialized, so its Play request carries no position and its later move sends nothing.
    AudioSource* flat = GameObject::Create("Radio")->AddComponent<AudioSource>();
    flat->clip = Tone("music", 2.0);
    engine.EndBuild();
    const std::vector<AudioRequest> plays = device.RequestsOf(Kind::Play);
    // The requests come in the order the sources were built: the placed one first, then the flat
    // one.
    ASSERT_EQ(plays.size(), 2u);
    ASSERT_TRUE(plays[0].position.has_value());
    EXPECT_EQ(*plays[0].position, glm::vec3(3, 0, 40));
    EXPECT_FALSE(plays[1].position.has_value());

    engine.Step();
    EXPECT_TRUE(device.RequestsOf(Kind::SetPosition).empty());  // nothing moved
    go->transform().SetPosition({-5, 0, 40});
    flat->transform().SetPosition({9, 9, 9});
    engine.Step();
    const std::vector<AudioRequest> moves = device.RequestsOf(Kind::SetPosition);
    ASSERT_EQ(moves.size(), 1u);
    // Both objects moved, and the single request belongs to the placed voice.
    EXPECT_EQ(moves[0].voice, plays[0].voice);
    EXPECT_EQ(*moves[0].position, glm::vec3(-5, 0, 40));
}

TEST_F(AudioSourceTest, ListenerGivesTheDeviceItsObjectsPlaceAndFacing) {
    GameObject* ears = GameObject::Create("Ears");
    ears->transform().SetPosition({1, 2, 3});
    ears->transform().SetRotation(Quat::Euler(0, 90, 0));
    ears->AddComponent<AudioListener>();
    engine.Step();
    EXPECT_EQ(device.Listener().position, glm::vec3(1, 2, 3));
    // Turned right by a quarter: facing +X.
    EXPECT_NEAR(device.Listener().forward.x, 1.0f, 1e-5f);
    // A turn about Y leaves the up direction alone.
    EXPECT_NEAR(device.Listener().up.y, 1.0f, 1e-5f);
    ears->transform().SetPosition({7, 2, 3});
    engine.Step();
    EXPECT_EQ(device.Listener().position, glm::vec3(7, 2, 3));
}

}  // namespace
