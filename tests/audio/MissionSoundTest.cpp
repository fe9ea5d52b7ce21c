// The mission's sounds and haptics, heard through the headless recorders while a barrel is shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/enemies/EnemyAi.h"
#include "audio/Audio_Manager.h"
#include "audio/VibrationManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/null/NullHapticsBackend.h"
#include "player/ControllerManager.h"
#include "player/FiringManager.h"
#include "player/WeaponsScript.h"
#include "support/GameHarness.h"

using namespace ls;

namespace {

// Both recorders are reached by reference casts, which throw if the harness runs with another
// device or backend.
ls::NullAudioDevice& Device() {
    return dynamic_cast<NullAudioDevice&>(AudioSystem::Get().Device());
}

NullHapticsBackend& Recorder() {
    return dynamic_cast<NullHapticsBackend&>(Haptics::Get().Backend());
}

// Matches by prefix, so "RifleShot" also takes in "RifleShotDistant", the enemies' shots. A test
// that means the player's shot has to clear the log shortly before firing.
std::vector<AudioRequest> PlaysOf(std::string_view prefix) {
    std::vector<AudioRequest> out;
    for (const AudioRequest& r : Device().RequestsOf(AudioRequest::Kind::Play))
        if (r.clip.rfind(prefix, 0) == 0) out.push_back(r);
    return out;
}

// Level 6 has a barrel among its enemies; `vibration` is the stored switch (-1: never set).
GameHarness StartMission(int vibration) {
    // The preferences are set in a callback handed to the harness, not after it returns, because
    // the mission reads them as it starts. A negative value writes nothing, which leaves the
    // switch truly unset.
    return GameHarness(true, [vibration] {
        PlayerPrefs::SetInt("_Level", 6);
        if (vibration >= 0) PlayerPrefs::SetInt("_$CanVibrate", vibration);
    });
}

// The trigger is held for 20 frames and then released, and the last second gives the blast time to
// play out. One test expects exactly one shot from this hold.
const char* kShootTheBarrel = "wait 5.5\naim-at Barrel1\nfire-down\nframes 20\nfire-up\nwait 1\n";

TEST(MissionSound, GameplayMusicShotAndBlastArePlacedAndTheMomentsVibrate) {
    GameHarness game = StartMission(-1);
    game.Run(5.0);
    const std::vector<AudioRequest> music = PlaysOf("MusicGameplay");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].group, "Music");
    EXPECT_TRUE(music[0].loop);
    EXPECT_FALSE(music[0].position.has_value());
    // Copied now because the barrel object is gone by the time its blast is checked.
    const glm::vec3 barrel = GameObject::Find("Barrel1")->transform().position();

    // Both logs are emptied so that the counts below cover the shot and its results, not the start
    // of the mission.
    Device().ClearRequests();
    Recorder().Clear();
    RunSteps(game, kShootTheBarrel);
    ASSERT_EQ(GameObject::Find("Barrel1"), nullptr) << "the barrel did not blow";

    const std::vector<AudioRequest> blast = PlaysOf("Explosion");
    ASSERT_EQ(blast.size(), 1u);
    EXPECT_EQ(blast[0].group, "Sfx");
    ASSERT_TRUE(blast[0].position.has_value());
    EXPECT_LT(glm::distance(*blast[0].position, barrel), 2.0f);
    const std::vector<AudioRequest> shot = PlaysOf("RifleShot");
    ASSERT_FALSE(shot.empty());
    ASSERT_TRUE(shot[0].position.has_value());
    // The shot sounds at the muzzle, by the ears; the ears are the camera's.
    const Transform& camera = GameObject::FindWithTag("MainCamera")->transform();
    const GameObject* muzzle = FiringManager::instance->SelectedWeapon->BulletSpawnTransform.get();
    ASSERT_NE(muzzle, nullptr);
    EXPECT_LT(glm::distance(*shot[0].position, muzzle->transform().position()), 0.05f);
    EXPECT_LT(glm::distance(*shot[0].position, camera.position()), 4.0f);
    EXPECT_LT(glm::distance(Device().Listener().position, camera.position()), 0.01f);
    // For unit vectors a dot product of 0.999 is an angle of about 2.6 degrees, so the listener
    // must face where the camera does.
    EXPECT_GT(glm::dot(Device().Listener().forward, camera.forward()), 0.999f);

    // The switch was never set for this run, so finding 1 shows that vibration starts out on and
    // that this is stored.
    EXPECT_EQ(PlayerPrefs::GetInt("_$CanVibrate", -1), 1);
    EXPECT_EQ(Recorder().Count(HapticType::MediumImpact), 1);  // the one shot
    EXPECT_EQ(Recorder().Count(HapticType::Failure), 1);       // the one blast
    const int dropped = GameManager::instance->TotalKills;
    EXPECT_GT(dropped, 0) << "the blast dropped nobody";
    // One success pulse is expected per kill, so the count is taken from the game instead of being
    // fixed here.
    EXPECT_EQ(Recorder().Count(HapticType::Success), dropped);
}

// The same steps with the switch stored as 0. The haptics log is not cleared, so it must have
// stayed empty since the mission began, while the single explosion proves that the shot really
// happened.
TEST(MissionSound, WithVibrationStoredOffTheSameShotGivesNoFeedback) {
    GameHarness game = StartMission(0);
    RunSteps(game, kShootTheBarrel);
    ASSERT_EQ(GameObject::Find("Barrel1"), nullptr);
    ASSERT_NE(VibrationManager::instance.get(), nullptr);
    EXPECT_FALSE(VibrationManager::instance->CanVibrate);
    EXPECT_FALSE(Haptics::HapticsActive());
    EXPECT_TRUE(Recorder().Played().empty());
    EXPECT_EQ(PlaysOf("Explosion").size(), 1u);  // the game otherwise behaves the same
    EXPECT_EQ(PlayerPrefs::GetInt("_$CanVibrate", -1), 0);
}

}  // namespace

// Enemies that shoot back are heard from where they stand, once per bullet; calm ones stay quiet.
TEST(MissionSound, AlertedEnemiesShotsAreHeardFromTheirGuns) {
    // The first stretch runs with nobody alerted and must hold no enemy shot, so those counted
    // later come after the alert.
    GameHarness game = StartMission(-1);
    game.Run(5.5);
    EXPECT_TRUE(PlaysOf("RifleShotDistant").empty()) << "a calm enemy fired";
    GameObject* enemy = GameObject::Find("Enemy1");
    ASSERT_NE(enemy, nullptr);
    EnemyAi* ai = enemy->GetComponent<EnemyAi>();
    ASSERT_NE(ai, nullptr);
    // Keeps the player from being hurt during ten seconds under fire, which could otherwise cut
    // the mission short.
    ControllerManager::instance->DontTakeDamage = true;
    ai->SetEnemyAlert(true);
    game.Run(10.0);  // at least two shots at 2.5 to 4.5 s apart

    const std::vector<AudioRequest> shots = PlaysOf("RifleShotDistant");
    // With gaps of at most 4.5 seconds, two shots fit into 9 of the 10 seconds even in the slowest
    // case.
    ASSERT_GE(shots.size(), 2u) << "ten seconds of an alerted enemy gave fewer than two heard shots";
    const Transform* muzzle = enemy->transform().Find("GunHolder/MuzzleFlash");
    ASSERT_NE(muzzle, nullptr);
    for (const AudioRequest& s : shots) {
        EXPECT_EQ(s.group, "Sfx");
        ASSERT_TRUE(s.position.has_value());
        // The muzzle's position is read after the run, while each shot was placed when it was
        // fired, so half a metre is left for the enemy's movement in between.
        EXPECT_LT(glm::distance(*s.position, muzzle->position()), 0.5f);
    }
}
