/*
 * Works the settings panel inside the running game: the tests click its buttons and move its
 * sliders, then compare what it shows with what PlayerPrefs holds. Open launches the game, goes to
 * the main menu, notes the settings keys and only then opens the panel, so a later difference can
 * be put down to the panel. The last test reaches a panel from the pause screen instead and
 * watches the time scale.
 */
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "audio/Audio_Manager.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/SettingsMenuHandler.h"
#include "platform/core/Time.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace ls;

namespace {

const char* kPanel = "MenuCanvas/Overlays/Settings/SettingsPanel/Box/";

// The snapshot and the checks for unchanged values both walk this list, so a key missing here is
// not watched.
const char* kKeys[] = {"_Music", "_Sound", "_IniAudioPref", "_$CanVibrate", "AimSensitivity"};

// What the store holds under a key, NaN included, as text.
std::string StoredText(const char* key) {
    // Both the int and the float reading go into the text, so a change seen by either one shows.
    // NaN is spelled out because it never equals itself as a float, while two texts saying nan do
    // compare equal.
    if (!PlayerPrefs::HasKey(key)) return "(absent)";
    const float f = PlayerPrefs::GetFloat(key, -12345.0f);
    return std::to_string(PlayerPrefs::GetInt(key, -12345)) + "/" +
           (std::isnan(f) ? "nan" : std::to_string(f));
}

struct SettingsMenu : FrontEndFixture {
    SettingsMenuHandler* settings = nullptr;
    std::map<std::string, std::string> before;  // the settings keys just before the panel opened
    void Open(const std::function<void()>& prefs = {}) {
        Launch(prefs);
        ToMenu();
        // Taken after the launch and the way to the menu, so keys written during start-up are not
        // blamed on opening the panel.
        for (const char* k : kKeys) before[k] = StoredText(k);
        ASSERT_TRUE(game->Click("MenuCanvas/Screens/MainMenuScreen/SettingsBtn"));
        settings = Get<SettingsMenuHandler>("MenuCanvas/Overlays/Settings");
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->IsOpen());
    }
    // Widgets are looked up by path on every call, so no pointer is carried over from a game that
    // TearDown has ended.
    Slider* Slide(const std::string& name) const { return Get<Slider>(kPanel + name); }
    Button* Btn(const std::string& name) const { return Get<Button>(kPanel + name); }
    std::string TextOf(const std::string& name) const { return Get<Text>(kPanel + name)->text; }
};

TEST_F(SettingsMenu, FirstRunShowsFullLevelsAndOpeningStoresNothing) {
    Open();
    EXPECT_EQ(Slide("MusicSlider")->value(), 1.0f);
    EXPECT_EQ(Slide("SfxSlider")->value(), 1.0f);
    EXPECT_EQ(Slide("SensitivitySlider")->value(), 1.0f);
    EXPECT_EQ(TextOf("MusicValue"), "100%");
    EXPECT_FALSE(Btn("VibrationOnBtn")->interactable) << "vibration is on by default";
    EXPECT_TRUE(Btn("VibrationOffBtn")->interactable);
    // Gives the open panel some frames, so a write made by an update and not by the opening itself
    // is caught as well.
    game->Run(0.2);
    for (const char* key : kKeys) EXPECT_EQ(StoredText(key), before[key]) << key;
    EXPECT_FALSE(PlayerPrefs::HasKey("AimSensitivity")) << "no one stores a sensitivity not chosen";
}

TEST_F(SettingsMenu, StoredValuesItCannotShowAreShownSaneAndLeftAsTheyAre) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float stored;
        float shown;
    };
    // Levels are shown within 0 to 1: 2.5 appears as 1 and -1 as 0. NaN has no place in that order
    // and appears as the full level, 1.
    for (const Case c :
         {Case{0.3f, 0.3f}, Case{0.0f, 0.0f}, Case{2.5f, 1.0f}, Case{-1.0f, 0.0f}, Case{nan, 1.0f}}) {
        Open([&] {
            // Sets the flag that the panel itself stores along with the levels, so the seeded
            // values count as already chosen.
            PlayerPrefs::SetInt("_IniAudioPref", 1);
            PlayerPrefs::SetFloat("_Music", c.stored);
            PlayerPrefs::SetFloat("_Sound", c.stored);
        });
        EXPECT_FLOAT_EQ(Slide("MusicSlider")->value(), c.shown) << c.stored;
        EXPECT_FLOAT_EQ(Slide("SfxSlider")->value(), c.shown) << c.stored;
        game->Run(0.2);
        for (const char* key : kKeys)
            EXPECT_EQ(StoredText(key), before[key]) << key << " rewritten by showing it";
        // Each case needs a launch of its own. The closing SetUp leaves a live fixture behind for
        // the next case, and after the last one for the TearDown that the test framework calls.
        TearDown();
        SetUp();
    }
}

TEST_F(SettingsMenu, MovingASliderStoresBothLevelsWithTheFirstRunFlag) {
    Open();
    Slide("MusicSlider")->SetValue(0.25f);
    // Stored levels lie within 0 to 1, so a reading of -1 here would mean that the key is missing.
    EXPECT_EQ(PlayerPrefs::GetFloat("_Music", -1), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetFloat("_Sound", -1), 1.0f) << "the other level as shown";
    EXPECT_EQ(PlayerPrefs::GetInt("_IniAudioPref", 0), 1);
    EXPECT_EQ(TextOf("MusicValue"), "25%");
    ASSERT_TRUE(Audio_Manager::instance);
    EXPECT_EQ(Audio_Manager::instance->MusicSliderValue, 0.25f) << "the level reaches the sound manager";
    Slide("SfxSlider")->SetValue(0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("_Sound", -1), 0.0f) << "a slider at 0 is kept as 0, silence";
    EXPECT_EQ(PlayerPrefs::GetFloat("_Music", -1), 0.25f);
    // Out of the slider's range is held to it.
    Slide("SfxSlider")->SetValue(7.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("_Sound", -1), 1.0f);
}

TEST_F(SettingsMenu, VibrationSwitchStoresAndSwitchesTheHapticsAtOnce) {
    Open();
    ASSERT_TRUE(Haptics::HapticsActive());
    ASSERT_TRUE(game->Click(std::string(kPanel) + "VibrationOffBtn"));
    EXPECT_EQ(PlayerPrefs::GetInt("_$CanVibrate", -1), 0);
    EXPECT_FALSE(Haptics::HapticsActive());
    // The button of the current choice is the disabled one, so these two flags are how the panel
    // shows the state.
    EXPECT_TRUE(Btn("VibrationOnBtn")->interactable);
    EXPECT_FALSE(Btn("VibrationOffBtn")->interactable);
    EXPECT_FALSE(game->Click(std::string(kPanel) + "VibrationOffBtn")) << "only the other choice is usable";
    ASSERT_TRUE(game->Click(std::string(kPanel) + "VibrationOnBtn"));
    EXPECT_EQ(PlayerPrefs::GetInt("_$CanVibrate", -1), 1);
    EXPECT_TRUE(Haptics::HapticsActive());
}

TEST_F(SettingsMenu, AimSensitivityIsTheStoredFloatTheInputReads) {
    struct Case {
        float stored;
        float shown;
    };
    // The two ends are treated differently: 50 is cut to the top of the range, 5, while 0 and -3
    // are not raised to a minimum but shown as the default, 1. The stored number stays as it was
    // in each case.
    for (const Case c : {Case{2.0f, 2.0f}, Case{50.0f, 5.0f}, Case{0.0f, 1.0f}, Case{-3.0f, 1.0f}}) {
        Open([&] { PlayerPrefs::SetFloat("AimSensitivity", c.stored); });
        EXPECT_FLOAT_EQ(Slide("SensitivitySlider")->value(), c.shown) << c.stored;
        EXPECT_EQ(PlayerPrefs::GetFloat("AimSensitivity", -9), c.stored);
        TearDown();
        SetUp();
    }
    Open();
    Slide("SensitivitySlider")->SetValue(2.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("AimSensitivity", -1), 2.5f);
    EXPECT_EQ(TextOf("SensitivityValue"), "2.5x");
}

TEST_F(SettingsMenu, BackClosesThePanelOverTheMainMenu) {
    Open();
    ASSERT_TRUE(game->Click(std::string(kPanel) + "CloseBtn"));
    EXPECT_FALSE(settings->IsOpen());
    // The panel lies over the menu and is not a screen in its own right, so closing it has to
    // leave the menu as the open one.
    EXPECT_EQ(OpenScreenName(), "MainMenuScreen");
}

TEST_F(SettingsMenu, ThePauseScreenOpensTheSamePanelAndTimeStaysStopped) {
    // Open cannot be used here, as it goes by way of the main menu. This launch waits for the
    // mission's pause button instead.
    direct = true;
    Launch();
    RunUntil([this] { return game->Active("PlayerHudCanves/PauseBtn"); });
    ASSERT_TRUE(game->Click("PlayerHudCanves/PauseBtn"));
    ASSERT_TRUE(game->Click("ScreensCanvas/PauseScreen/SettingsBtn"));
    // A different handler from the one in the main menu, found under its own path, yet its switch
    // writes the same vibration key.
    auto* pauseSettings = Get<SettingsMenuHandler>("ScreensCanvas/PauseScreen/Settings");
    ASSERT_NE(pauseSettings, nullptr);
    EXPECT_TRUE(pauseSettings->IsOpen());
    // Running on with the panel open shows that nothing in it starts time again. The scale returns
    // to 1 only with the resume button.
    game->Run(0.5);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    ASSERT_TRUE(game->Click("ScreensCanvas/PauseScreen/Settings/SettingsPanel/Box/VibrationOffBtn"));
    EXPECT_EQ(PlayerPrefs::GetInt("_$CanVibrate", -1), 0);
    ASSERT_TRUE(game->Click("ScreensCanvas/PauseScreen/Settings/SettingsPanel/Box/CloseBtn"));
    EXPECT_TRUE(game->Active("ScreensCanvas/PauseScreen"));
    EXPECT_TRUE(game->Click("ScreensCanvas/PauseScreen/ResumeBtn"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
