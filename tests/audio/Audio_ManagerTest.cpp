/*
 * Drives the sound manager on a headless engine and reads back what it did from three places: the
 * request log of the null audio device, the mixer's parameters and the stored preferences. Most
 * tests follow one path: build a manager with a table of named stand-alone clips, step a frame so
 * that it starts up, clear the log, make one call and compare the clip names started. Stored
 * levels go the other way, from the preferences through the manager into the mixer, so they must
 * be written before the manager is made. The last test checks the table the game itself builds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "audio/Audio_Manager.h"
#include "audio/Audio_OnClick.h"
#include "audio/SoundSetup.h"
#include "audio/VolumeSettings.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/core/BuildScope.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "support/Process.h"

using namespace ls;

namespace {

// The samples are a constant, so these clips are told apart by name alone; the tests compare
// names, not sound.
AudioClipPtr Clip(const std::string& name) {
    return AudioClip::Create(name, std::vector<float>(4800, 0.1f));
}

// The cast is to a reference, so a device of another type throws std::bad_cast here instead of
// yielding a null to be dereferenced later.
NullAudioDevice& Device() {
    return dynamic_cast<NullAudioDevice&>(AudioSystem::Get().Device());
}

// Reads a mixer parameter in decibels. The start value of 123 matches no level expected in these
// tests, so if a failed lookup leaves it in place, the caller's comparison fails as well as the
// check here.
float MixerDb(std::string_view parameter) {
    float db = 123.0f;
    EXPECT_TRUE(AudioSystem::Get().Mixer().GetFloat(parameter, &db));
    return db;
}

// Clip names of the voices started since the last ClearRequests, in order.
std::vector<std::string> Played() {
    // Only Play requests are kept, so stops in the same log do not disturb comparisons of the
    // whole list. The log runs on until it is cleared, which is why tests clear it just before the
    // call they measure.
    std::vector<std::string> out;
    for (const AudioRequest& r : Device().RequestsOf(AudioRequest::Kind::Play)) out.push_back(r.clip);
    return out;
}

// A manager with a small table of its own, so each clip is known by name.
Audio_Manager* MakeManager(const std::string& objectName = "Sound") {
    // Woken once the table is in place, as a scene holds it.
    BuildScope build(Engine::Get());
    // The three channel names below are the ones the tests ask for. Music and streak channels
    // start without a clip, so whatever they play must have been given to them by a call; the
    // click channel holds one from the start.
    auto* m = GameObject::Create(objectName)->AddComponent<Audio_Manager>();
    Audio_Variables music;
    music.name = "BackGround";
    music.vloume = 0.3f;
    music.loop = true;
    // The type decides the mixer group: this channel is later expected on "Music", while the click
    // channel, whose type is left at its default, is expected on "Sfx".
    music.AudioType = TypeOfAudio::Music;
    Audio_Variables click;
    click.name = "BtnClick";
    click.clip = Clip("DefaultClick");
    Audio_Variables streak;
    streak.name = "ZombieSpreeKill";
    m->Audios = {music, click, streak};
    m->BackGroundMenuIntro = Clip("Menu");
    m->BackGroundNormal1 = Clip("Game1");
    m->BackGroundNormal2 = Clip("Game2");
    m->BackGroundNormal3 = Clip("Game3");
    m->BackGroundNormal4 = Clip("Game4");
    m->BackGroundVictory = Clip("Victory");
    m->BackGroundDefeat = Clip("Defeat");
    m->BackBtnSound = Clip("Back");
    m->PlayBtnSound = Clip("Play");
    m->ShopSelectSound = Clip("Select");
    m->ShopEquipSound = Clip("Equip");
    m->ShopBuy_VideoSound = Clip("Buy");
    m->Settings_PauseSound = Clip("Pause");
    m->FreeRewardsSound = Clip("Free");
    m->ShopPanalChangerSound = Clip("Panel");
    // The number in the name equals the index in the list, so "Streak3" in an expectation means
    // the fourth entry was picked.
    for (int i = 0; i < 8; ++i) m->OnSpreeKillAudio.push_back(Clip("Streak" + std::to_string(i)));
    return m;
}

// With no preferences stored, the manager must write full levels but keep its hands off the mixer.
// The music parameter is set to -3 dB beforehand because a stored level of 1 would come out as 0
// dB; still finding -3 proves that nothing was pushed.
TEST(Audio_ManagerTest, FirstRunStoresFullLevelsAndLeavesTheMixerAsAuthored) {
    HeadlessEngine engine;
    AudioSystem::Get().Mixer().SetFloat("MusicVolume", -3.0f);
    MakeManager();
    engine.Step();
    EXPECT_EQ(PlayerPrefs::GetInt("_IniAudioPref", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("_Sound", -1.0f), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("_Music", -1.0f), 1.0f);
    EXPECT_EQ(MixerDb("MusicVolume"), -3.0f);
    EXPECT_EQ(MixerDb("SfxVolume"), 0.0f);
}

// One stored level with its expected outcome. The same number is stored for music and for sound,
// so each row checks both paths.
struct LevelCase {
    const char* name;
    float stored;
    float shown;     // the level the manager holds and stores back
    float decibels;  // what the mixer gets (kSilenceDb: silent)
};

// Empty on purpose: it carries the parameter and gives the suite its name, while each run builds
// its own engine in the test body.
class StoredLevelTest : public ::testing::TestWithParam<LevelCase> {};

// The flag set to 1 marks a run that is not the first, so the stored levels are used rather than
// replaced by defaults. All three preferences have to be in place before the manager is made,
// since it reads them while starting up.
TEST_P(StoredLevelTest, ReachesTheMixerInDecibelsBeforeTheFirstFrame) {
    const LevelCase& c = GetParam();
    HeadlessEngine engine;
    PlayerPrefs::SetInt("_IniAudioPref", 1);
    PlayerPrefs::SetFloat("_Music", c.stored);
    PlayerPrefs::SetFloat("_Sound", c.stored);
    Audio_Manager* m = MakeManager();
    engine.Step();
    EXPECT_FLOAT_EQ(m->MusicSliderValue, c.shown);
    EXPECT_FLOAT_EQ(m->SoundSliderValue, c.shown);
    EXPECT_NEAR(MixerDb("MusicVolume"), c.decibels, 0.01f);
    EXPECT_NEAR(MixerDb("SfxVolume"), c.decibels, 0.01f);
    const float gain = AudioSystem::Get().Mixer().GroupGain(AudioMixer::kMusicGroup);
    // Silence must be a gain of exactly zero, not merely the tiny factor a very low decibel value
    // would convert to. Above it, the gain must come back to the linear level: 0.5 becomes -6.0206
    // dB and then 0.5 again.
    if (c.decibels <= AudioMixer::kSilenceDb) {
        EXPECT_EQ(gain, 0.0f);
    } else {
        EXPECT_NEAR(gain, c.shown, 1e-4f);
    }
    // The corrected level is written back too, so a stored 4 reads as 1 afterwards and the bad
    // value does not return on the next run.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("_Music", -1.0f), c.shown);
}

// Decibels are 20 * log10(level): 0.1 gives -20 and 0.0001 gives -80. Zero has no logarithm, so it
// maps to the mixer's silence constant. The function at the end turns the name field into the
// test's suffix; names must be unique and hold only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Levels, StoredLevelTest,
    ::testing::Values(LevelCase{"Full", 1.0f, 1.0f, 0.0f}, LevelCase{"Half", 0.5f, 0.5f, -6.0206f},
                      LevelCase{"Tenth", 0.1f, 0.1f, -20.0f},
                      LevelCase{"TenThousandth", 0.0001f, 0.0001f, -80.0f},
                      LevelCase{"Zero", 0.0f, 0.0f, AudioMixer::kSilenceDb},
                      // Values the sliders cannot give: held to their range, a non-number as the default.
                      LevelCase{"AboveOne", 4.0f, 1.0f, 0.0f},
                      LevelCase{"Negative", -0.5f, 0.0f, AudioMixer::kSilenceDb},
                      LevelCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Two engines run one after the other on the same settings file. The inner blocks matter: the
// first engine is destroyed before the second opens the file, so the levels seen in the second run
// can only have come from disk. The directory is declared outside both and outlives them.
TEST(Audio_ManagerTest, SliderMovesAreStoredAtOnceAndTheNextRunStartsWithThem) {
    const TempDir dir;
    const std::filesystem::path file = dir / "settings.db";
    {
        HeadlessEngine engine;
        // The store is put in place before the manager is made, so that the manager reads and
        // writes this file from its first access.
        engine.SetSettings(SettingsStore::Open(file));
        MakeManager();
        GameObject* panel = GameObject::Create("Panel");
        auto* music = GameObject::Create("Music", &panel->transform())->AddComponent<Slider>();
        auto* sfx = GameObject::Create("Sfx", &panel->transform())->AddComponent<Slider>();
        auto* settings = panel->AddComponent<VolumeSettings>();
        settings->musicSlider = music;
        settings->sfxSlider = sfx;
        engine.Step();
        // Showing the panel stores nothing and shows the levels.
        EXPECT_EQ(music->value(), 1.0f);
        // The checks that follow come before the next frame, so the preference and the mixer must
        // change within SetValue itself. A level of 0.25 is 20 * log10(0.25), about -12.04 dB.
        music->SetValue(0.25f);
        sfx->SetValue(0.0f);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("_Music", -1.0f), 0.25f);
        EXPECT_NEAR(MixerDb("MusicVolume"), -12.04f, 0.01f);
        EXPECT_EQ(AudioSystem::Get().Mixer().GroupGain(AudioMixer::kSfxGroup), 0.0f);
        engine.Step();  // committed at the end of the frame
    }
    {
        HeadlessEngine engine;
        engine.SetSettings(SettingsStore::Open(file));
        Audio_Manager* m = MakeManager();
        engine.Step();
        EXPECT_FLOAT_EQ(m->MusicSliderValue, 0.25f);
        EXPECT_EQ(m->SoundSliderValue, 0.0f);
        EXPECT_NEAR(MixerDb("MusicVolume"), -12.04f, 0.01f);
        EXPECT_EQ(AudioSystem::Get().Mixer().GroupGain(AudioMixer::kSfxGroup), 0.0f);
    }
}

// An unknown channel must leave a warning and no request at all, not even a stop. The two valid
// calls then show that each channel goes to its own group and that the table's loop flag and
// volume reach the device.
TEST(Audio_ManagerTest, ChannelsPlayOnTheirGroupsAndAnUnknownNameOnlyWarns) {
    HeadlessEngine engine;
    Audio_Manager* m = MakeManager();
    engine.Step();
    Device().ClearRequests();
    Debug::ClearHistory();
    m->PlaySound("NoSuchChannel");
    EXPECT_TRUE(Debug::HistoryContains("Audio File Named (NoSuchChannel) Not Found"));
    EXPECT_TRUE(Device().Requests().empty());
    m->PlaySound("BtnClick");
    m->SetBackGround(BackGroundType::MenuIntro);
    const std::vector<AudioRequest> plays = Device().RequestsOf(AudioRequest::Kind::Play);
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].group, "Sfx");
    EXPECT_EQ(plays[1].group, "Music");
    EXPECT_TRUE(plays[1].loop);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.3f);
    // Music and clicks are heard at the listener, not placed in the world.
    EXPECT_FALSE(plays[0].position.has_value());
    m->StopSound_All();
    EXPECT_EQ(Device().PlayingCount(), 0);
}

// All kinds share one channel, so starting a click must end the voice of the click before it. The
// manager is kept through the loop for this reason, and the row with 42 has to come last: it
// expects the channel to still hold the clip left by the row above.
TEST(Audio_ManagerTest, EachClickKindPlaysItsClipAndCutsOffThePreviousOne) {
    HeadlessEngine engine;
    Audio_Manager* m = MakeManager();
    engine.Step();
    const std::pair<ClickType, const char*> kinds[] = {
        {ClickType::BackBtn, "Back"},          {ClickType::PlayBtn, "Play"},
        {ClickType::ShopSelect, "Select"},     {ClickType::ShopEquip, "Equip"},
        {ClickType::ShopBuy_Video, "Buy"},     {ClickType::Settings_Pause, "Pause"},
        {ClickType::FreeRewards, "Free"},      {ClickType::ShopPanalChanger, "Panel"},
        {static_cast<ClickType>(42), "Panel"},  // outside the enum: the clip it holds
    };
    VoiceId previous = kNoVoice;
    for (const auto& [kind, clip] : kinds) {
        Device().ClearRequests();
        m->OnClickSound(kind);
        EXPECT_EQ(Played(), std::vector<std::string>{clip}) << static_cast<int>(kind);
        // The first round has no earlier voice to check. Clearing the log does not matter here, as
        // the device is asked about the voice by its id.
        if (previous != kNoVoice) {
            EXPECT_FALSE(Device().IsPlaying(previous));
        }
        previous = Device().RequestsOf(AudioRequest::Kind::Play).back().voice;
    }
}

// The value 9 lies outside the enum and must replay the clip the channel already holds, so its row
// has to follow Defeat.
TEST(Audio_ManagerTest, MusicOfEachSituationAndAllFourGameplayTracks) {
    HeadlessEngine engine;
    Audio_Manager* m = MakeManager();
    engine.Step();
    const std::pair<BackGroundType, const char*> fixed[] = {{BackGroundType::MenuIntro, "Menu"},
                                                            {BackGroundType::Victory, "Victory"},
                                                            {BackGroundType::Defeat, "Defeat"},
                                                            {static_cast<BackGroundType>(9), "Defeat"}};
    for (const auto& [kind, clip] : fixed) {
        Device().ClearRequests();
        m->SetBackGround(kind);
        EXPECT_EQ(Played(), std::vector<std::string>{clip}) << static_cast<int>(kind);
        EXPECT_EQ(Device().PlayingCount(), 1);  // the last track was stopped
    }
    std::set<std::string> tracks;
    // The gameplay track is picked anew on each call, so the test collects names over many calls.
    // With even, independent picks, one given track would be missed 200 times with a chance of
    // 0.75 to the power 200, about 1e-25. The at(0) call throws if a request started nothing.
    for (int mission = 0; mission < 200; ++mission) {
        Device().ClearRequests();
        m->SetBackGround(BackGroundType::Gameplay);
        tracks.insert(Played().at(0));
    }
    EXPECT_EQ(tracks, (std::set<std::string>{"Game1", "Game2", "Game3", "Game4"}));
}

// Lines are tied to exact counts, not ranges: 2 plays the first and 4 the second, while 3 stays
// quiet. A null clip in the table stands for no sound, and 30 and 33 show that passing 25 does not
// by itself bring a line.
TEST(Audio_ManagerTest, KillStreakLinesByCount) {
    HeadlessEngine engine;
    Audio_Manager* m = MakeManager();
    engine.Step();
    const std::pair<int, const char*> counts[] = {
        {2, "Streak0"},  {4, "Streak1"},  {6, "Streak2"}, {8, "Streak3"}, {10, "Streak4"}, {14, "Streak5"},
        {18, "Streak6"}, {25, "Streak7"}, {1, nullptr},   {3, nullptr},   {30, nullptr},   {33, nullptr}};
    for (const auto& [count, clip] : counts) {
        Device().ClearRequests();
        m->PlaySoundZombieSpreeKill(count);
        if (clip) {
            EXPECT_EQ(Played(), std::vector<std::string>{clip}) << count;
        } else {
            EXPECT_TRUE(Played().empty()) << count;
        }
    }
    // From these counts on, some line is played but which one is left open, so the test looks for
    // the common prefix only. Calling rfind with position 0 can match nowhere but at the start,
    // making it a prefix test.
    for (int count : {35, 40, 100}) {
        Device().ClearRequests();
        m->PlaySoundZombieSpreeKill(count);
        ASSERT_EQ(Played().size(), 1u) << count;
        EXPECT_EQ(Played()[0].rfind("Streak", 0), 0u);
    }
}

// The third argument asks the call to give way to a voice already playing on the channel. No frame
// passes between the calls, so "First" is still sounding: the second call is dropped, clip and
// pitch included, and the third, which does not wait, restarts "First" at pitch 2.
TEST(Audio_ManagerTest, PlayClipWaitsForAPlayingChannelOnlyWhenAsked) {
    HeadlessEngine engine;
    Audio_Manager* m = MakeManager();
    engine.Step();
    m->PlaySound_Clip("ZombieSpreeKill", Clip("First"), true, 1.0f);
    m->PlaySound_Clip("ZombieSpreeKill", Clip("Second"), true, 1.5f);
    m->PlaySound_Clip("ZombieSpreeKill", nullptr, false, 2.0f);
    const std::vector<AudioRequest> plays = Device().RequestsOf(AudioRequest::Kind::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "First");
    EXPECT_EQ(plays[1].clip, "First");  // no clip given: the one it holds
    EXPECT_FLOAT_EQ(plays[1].pitch, 2.0f);
}

// The first manager must outlive the load of scene B and remain the shared instance, while the
// copy made by that scene disappears. Two frames are run after the load before looking, which
// leaves room for a removal that is not immediate.
TEST(Audio_ManagerTest, FirstManagerSurvivesSceneLoadsAndALaterCopyRemovesItself) {
    HeadlessEngine engine;
    engine.RegisterScene(0, "A", [] { MakeManager("First"); });
    engine.RegisterScene(1, "B", [] { MakeManager("Second"); });
    engine.LoadScene(0);
    engine.Step();
    Audio_Manager* first = Audio_Manager::instance.get();
    ASSERT_NE(first, nullptr);
    engine.LoadScene(1);
    engine.Step();
    engine.Step();
    EXPECT_EQ(Audio_Manager::instance.get(), first);
    EXPECT_NE(GameObject::Find("First"), nullptr);
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
}

TEST(Audio_ManagerTest, ButtonWithAClickKindPlaysItsClick) {
    HeadlessEngine engine;
    MakeManager();
    GameObject* go = GameObject::Create("Btn");
    auto* button = go->AddComponent<Button>();
    // The click component sits on the same object as the button, and its kind is set before the
    // first frame.
    go->AddComponent<Audio_OnClick>()->ClickSoundTypeIs = ClickType::ShopEquip;
    engine.Step();
    Device().ClearRequests();
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(Played(), std::vector<std::string>{"Equip"});
}

// Uses the game's own table instead of the small one above, so a channel or clip dropped from that
// setup is caught here.
TEST(Audio_ManagerTest, TheGamesTableHasEveryChannelAndClip) {
    HeadlessEngine engine;
    SoundSetup::BuildAudioManager();
    engine.Step();
    Audio_Manager* m = Audio_Manager::instance.get();
    ASSERT_NE(m, nullptr);
    for (const char* name : {"BackGround", "BtnClick", "ZombieSpreeKill"})
        EXPECT_NE(m->FindChannel(name), nullptr);
    for (const AudioClipPtr& c :
         {m->BackGroundMenuIntro, m->BackGroundNormal1, m->BackGroundNormal2, m->BackGroundNormal3,
          m->BackGroundNormal4, m->BackGroundVictory, m->BackGroundDefeat, m->BackBtnSound, m->PlayBtnSound,
          m->ShopSelectSound, m->ShopEquipSound, m->ShopBuy_VideoSound, m->Settings_PauseSound,
          m->FreeRewardsSound, m->ShopPanalChangerSound})
        EXPECT_NE(c, nullptr);
    // Eight entries are what the streak counts tested above need, since they reach up to index 7.
    ASSERT_EQ(m->OnSpreeKillAudio.size(), 8u);
    for (const AudioClipPtr& c : m->OnSpreeKillAudio) EXPECT_NE(c, nullptr);
    // Music sits under the clicks, which sit under full-level effects.
    EXPECT_LT(m->FindChannel("BackGround")->vloume, m->FindChannel("BtnClick")->vloume);
    EXPECT_LT(m->FindChannel("BtnClick")->vloume, 1.0f);
}

}  // namespace
