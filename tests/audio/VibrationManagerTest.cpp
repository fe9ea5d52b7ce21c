/*
 * Runs the vibration manager and its settings panel on an in-process headless engine and reads
 * back what the haptics backend recorded. A manager made by MakeManager and, where needed, a panel
 * made by MakePanel are created first; an engine step then runs before their state is read. The
 * stored key, the library's own active flag and the components' CanVibrate are checked side by
 * side, because a switch has to reach all of them. The restart test shares one settings file
 * between three successive engines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/VibrationManager.h"
#include "audio/VibrationSettings.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/null/NullHapticsBackend.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "support/Process.h"

using namespace ls;

namespace {

// The cast is to a reference, so a backend of another type throws std::bad_cast and fails the test
// instead of handing back a null recorder.
NullHapticsBackend& Recorder() {
    return dynamic_cast<NullHapticsBackend&>(Haptics::Get().Backend());
}

struct Moment {
    const char* name;
    // A pointer to member function, so one loop can call the moments on whichever manager the test
    // made, as (m->*moment.call)().
    void (VibrationManager::*call)();
    HapticType type;
};

const Moment kMoments[] = {
    {"VibrateOnFire", &VibrationManager::VibrateOnFire, HapticType::MediumImpact},
    {"VibrateOnEnemyKilled", &VibrationManager::VibrateOnEnemyKilled, HapticType::Success},
    {"VibrateOnCiviKilled", &VibrationManager::VibrateOnCiviKilled, HapticType::RigidImpact},
    {"VibrateOnPlayerHurt", &VibrationManager::VibrateOnPlayerHurt, HapticType::HeavyImpact},
    {"VibrateOnExplotion", &VibrationManager::VibrateOnExplotion, HapticType::Failure},
};

struct Panel {
    VibrationSettings* settings;
    Button* on;
    Button* off;
};

// Both buttons and the hide flag are filled in before the caller's first Step, so the panel's
// first frame already sees them. The objects belong to the engine's scene; Panel just holds raw
// pointers that must not outlive the engine.
Panel MakePanel(bool hideUnusable) {
    GameObject* root = GameObject::Create("VibrationPanel");
    Panel p;
    p.on = GameObject::Create("OnBtn", &root->transform())->AddComponent<Button>();
    p.off = GameObject::Create("OffBtn", &root->transform())->AddComponent<Button>();
    p.settings = root->AddComponent<VibrationSettings>();
    p.settings->OnBtn = p.on;
    p.settings->OffBtn = p.off;
    p.settings->ShouldTurnOffObject = hideUnusable;
    return p;
}

VibrationManager* MakeManager() {
    return GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();
}

TEST(VibrationManagerTest, FirstRunStoresOnAndEveryMomentHasItsType) {
    HeadlessEngine engine;
    VibrationManager* m = MakeManager();
    engine.Step();
    // The fallback of -1 tells a missing key apart from a stored 0 or 1, so this passes only if
    // the first run really wrote the value.
    EXPECT_EQ(PlayerPrefs::GetInt("_$CanVibrate", -1), 1);
    EXPECT_TRUE(m->CanVibrate);
    EXPECT_TRUE(Haptics::HapticsActive());
    for (const Moment& moment : kMoments) {
        // Clearing before the call leaves Played with this moment's entries alone. Comparing with
        // a one-element list then catches a wrong type, a missing playback and a double one.
        Recorder().Clear();
        (m->*moment.call)();
        EXPECT_EQ(Recorder().Played(), std::vector<HapticType>{moment.type}) << moment.name;
    }
}

// The switch, not CanVibrate, decides: the library stays silent while it is off.
TEST(VibrationManagerTest, SwitchedOffNoMomentGivesFeedback) {
    HeadlessEngine engine;
    VibrationManager* m = MakeManager();
    engine.Step();
    m->SetHapticValue(false);
    EXPECT_FALSE(Haptics::HapticsActive());
    for (const Moment& moment : kMoments) (m->*moment.call)();
    // One check after the loop is enough: a playback from any of the five moments would have left
    // an entry.
    EXPECT_TRUE(Recorder().Played().empty());
}

class VibrationSwitchTest : public ::testing::TestWithParam<bool> {};

// Each block is one run of the game. The braces destroy the engine before the next block opens the
// same file, so a value can pass between runs through that file alone.
TEST_P(VibrationSwitchTest, OffAndOnAreStoredAndKeptAcrossARestart) {
    const bool hideUnusable = GetParam();
    const TempDir dir;
    const std::filesystem::path file = dir / "settings.db";
    {
        HeadlessEngine engine;
        // The store goes in before the manager and panel exist, so they read and write this file
        // from the start.
        engine.SetSettings(SettingsStore::Open(file));
        MakeManager();
        Panel p = MakePanel(hideUnusable);
        engine.Step();
        EXPECT_TRUE(p.settings->CanVibrate);
        EXPECT_FALSE(p.on->interactable);
        EXPECT_TRUE(p.off->interactable);
        ASSERT_TRUE(p.off->Click());
        EXPECT_EQ(PlayerPrefs::GetInt("_$CanVibrate", -1), 0);
        EXPECT_FALSE(Haptics::HapticsActive());  // at once, not on the next run
        EXPECT_TRUE(p.on->interactable);
        EXPECT_FALSE(p.off->interactable);
        // The button just used becomes the unusable one. With hideUnusable true its object goes
        // inactive; with false it stays visible and merely stops being interactable.
        EXPECT_EQ(p.off->gameObject()->activeSelf(), !hideUnusable);
        EXPECT_TRUE(p.on->gameObject()->activeSelf());
        engine.Step();
    }
    {
        HeadlessEngine engine;
        engine.SetSettings(SettingsStore::Open(file));
        VibrationManager* m = MakeManager();
        Panel p = MakePanel(hideUnusable);
        engine.Step();
        EXPECT_FALSE(m->CanVibrate);
        EXPECT_FALSE(Haptics::HapticsActive());
        EXPECT_FALSE(p.settings->CanVibrate);
        m->VibrateOnFire();
        EXPECT_TRUE(Recorder().Played().empty());
        ASSERT_TRUE(p.on->Click());
        EXPECT_EQ(PlayerPrefs::GetInt("_$CanVibrate", -1), 1);
        EXPECT_TRUE(Haptics::HapticsActive());
        m->VibrateOnFire();
        // The shot fired while the switch was off left no entry, so a count of 1 proves that the
        // second call alone played.
        EXPECT_EQ(Recorder().Count(HapticType::MediumImpact), 1);
        engine.Step();
    }
    {
        // No panel is made in this run, so the manager has to restore the switched-on state by
        // itself.
        HeadlessEngine engine;
        engine.SetSettings(SettingsStore::Open(file));
        VibrationManager* m = MakeManager();
        engine.Step();
        EXPECT_TRUE(m->CanVibrate);
        EXPECT_TRUE(Haptics::HapticsActive());
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, VibrationSwitchTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "HidesUnusable" : "GreysUnusable"; });

TEST(VibrationManagerTest, OnlyTheFirstManagerRegisters) {
    HeadlessEngine engine;
    VibrationManager* first = MakeManager();
    MakeManager();
    engine.Step();
    EXPECT_EQ(VibrationManager::instance.get(), first);
}

}  // namespace
