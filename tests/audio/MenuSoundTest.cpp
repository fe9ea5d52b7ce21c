// The menus' music and clicks, and the settings panel's sliders and vibration switch reaching the sound and
// vibration managers, through the whole front end in-process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/Audio_Manager.h"
#include "audio/VibrationManager.h"
#include "frontend/FrontEndFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/Slider.h"

using namespace ls;

namespace {

// Throws std::bad_cast if the running device is not the recording one.
NullAudioDevice& Device() {
    return dynamic_cast<NullAudioDevice&>(AudioSystem::Get().Device());
}

// Filtering by group keeps a click apart from music that may start in the same stretch of the log.
std::vector<std::string> Played(std::string_view group) {
    std::vector<std::string> out;
    for (const AudioRequest& r : Device().RequestsOf(AudioRequest::Kind::Play))
        if (r.group == group) out.push_back(r.clip);
    return out;
}

using MenuSound = FrontEndFixture;

TEST_F(MenuSound, MenuMusicPlaysAndEachButtonClicksWithItsKind) {
    Launch();
    ToMenu();
    ASSERT_NE(Audio_Manager::instance.get(), nullptr);
    // The log has not been cleared since launch, so this also proves that the menu music was
    // started once and not restarted on the way to the menu.
    EXPECT_EQ(Played("Music"), std::vector<std::string>{"MusicMenu"});

    const struct {
        const char* path;
        const char* clip;
    } clicks[] = {
        {"MenuCanvas/Screens/MainMenuScreen/PlayBtn", "ClickConfirm"},
        {"MenuCanvas/Screens/LevelsScreen/BackBtn", "ClickBack"},
        {"MenuCanvas/Screens/MainMenuScreen/SettingsBtn", "Click"},
    };
    // The rows are a walk through the menus and depend on their order: Play leads to the level
    // screen, whose Back button returns to the main menu, where Settings is pressed. The short run
    // after each click lets the screens change before the next one.
    for (const auto& c : clicks) {
        Device().ClearRequests();
        ASSERT_TRUE(game->Click(c.path)) << c.path;
        EXPECT_EQ(Played("Sfx"), std::vector<std::string>{c.clip}) << c.path;
        game->Run(0.1);
    }
}

TEST_F(MenuSound, SettingsSlidersSetTheMixerAndTheSwitchTheHaptics) {
    Launch();
    ToMenu();
    ASSERT_TRUE(game->Click("MenuCanvas/Screens/MainMenuScreen/SettingsBtn"));
    game->Run(0.1);
    auto* music = Get<Slider>("MenuCanvas/Overlays/Settings/SettingsPanel/Box/MusicSlider");
    auto* sfx = Get<Slider>("MenuCanvas/Overlays/Settings/SettingsPanel/Box/SfxSlider");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sfx, nullptr);
    // Setting the value stands in for a drag. Half level must arrive as 20 * log10(0.5), about
    // -6.02 dB, in the mixer, and as plain 0.5 in the manager and the preference; zero must
    // silence the effects group completely.
    music->SetValue(0.5f);
    sfx->SetValue(0.0f);
    float db = 0;
    ASSERT_TRUE(AudioSystem::Get().Mixer().GetFloat("MusicVolume", &db));
    EXPECT_NEAR(db, -6.02f, 0.01f);
    EXPECT_EQ(AudioSystem::Get().Mixer().GroupGain(AudioMixer::kSfxGroup), 0.0f);
    EXPECT_FLOAT_EQ(Audio_Manager::instance->MusicSliderValue, 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("_Music", -1.0f), 0.5f);

    ASSERT_TRUE(game->Click("MenuCanvas/Overlays/Settings/SettingsPanel/Box/VibrationOffBtn"));
    EXPECT_FALSE(VibrationManager::instance->CanVibrate);
    EXPECT_FALSE(Haptics::HapticsActive());
    // The fallback of -1 tells a stored 0 apart from a preference that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("_$CanVibrate", -1), 0);
}

}  // namespace
