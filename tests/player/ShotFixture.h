/*
 * Builds a small shooting scene by hand, then gives tests the means to place targets, aim, run
 * frames and look up what a shot left behind. SetUp creates and wires everything between
 * BeginBuild and EndBuild, sets the mission counters, runs one frame and only then selects the
 * weapon. The muzzle flash and the spawn points hang under the eye, so one turn of the eye re-aims
 * them all. Lookups walk the live object tree afresh on each call, so their results hold only
 * until objects are destroyed.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/FigureTemplates.h"
#include "actors/GameLayers.h"
#include "actors/OneShotSound.h"
#include "mission/GameManager.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/video/Camera.h"
#include "player/FiringManager.h"
#include "player/LayerAndTagCheckerManager.h"
#include "player/PlayerScenarioSteps.h"
#include "player/WeaponsScript.h"
#include "player/effects/ImpactTemplates.h"
#include "player/effects/ShotTemplates.h"
#include "player/effects/SlowMoBulletTemplate.h"

// A weapon on a bare camera at eye height looking down +Z, a firing manager, the impact manager and a
// mission manager whose own start of play is kept out of the way. Targets are built per test in front.
struct ShotFixture : ::testing::Test {
    ls::HeadlessEngine engine;
    ls::GameManager* gm = nullptr;
    ls::FiringManager* firing = nullptr;
    ls::WeaponsScript* weapon = nullptr;
    ls::LayerAndTagCheckerManager* impacts = nullptr;
    ls::GameObject* eye = nullptr;
    ls::AudioClipPtr clip = ls::AudioClip::Create("TestShot", std::vector<float>(4800, 0.0f));  // 0.1 s

    static constexpr float kEyeHeight = 1.5f;

    void SetUp() override {
        ls::Debug::ClearHistory();
        // A fixed seed makes random draws repeat from run to run.
        ls::Random::InitState(11);
        ls::GameLayers::RegisterNames();
        engine.BeginBuild();
        gm = ls::GameObject::Create("GameManager")->AddComponent<ls::GameManager>();
        eye = ls::GameObject::Create("Eye");
        eye->transform().SetLocalPosition({0, kEyeHeight, 0});
        auto* cam = eye->AddComponent<ls::Camera>();
        ls::GameObject* fm = ls::GameObject::Create("FiringManager");
        firing = fm->AddComponent<ls::FiringManager>();
        firing->PlayerCamera = cam;
        firing->SlowMoBulletPrefab = ls::SlowMoBulletPrefab();
        weapon = ls::GameObject::Create("Weapon0", &fm->transform())->AddComponent<ls::WeaponsScript>();
        // Without scatter the shot goes exactly where the eye looks, so a test can work out the
        // hit point.
        weapon->inaccuracy = 0.0f;
        weapon->range = 300.0f;
        weapon->mask = ls::GameLayers::ShotMask;
        weapon->alertRange = 6.0f;
        weapon->MuzzleFlash =
            ls::BuildMuzzleFlash("MuzzleFlash", &eye->transform(), {0.1f, -0.1f, 0.6f}, glm::vec3(0.1f));
        // Local to the eye: before any aiming, this spot is at (0.1, 1.4, 0.5) in the world.
        weapon->BulletSpawnTransform = Point("BulletSpawn", {0.1f, -0.1f, 0.5f});
        ls::GameObject* shellAt = Point("ShellSpawn", {0.1f, -0.1f, 0.2f});
        // A yaw of 90 degrees turns the point's forward axis from +Z to +X, sideways to the view.
        shellAt->transform().SetLocalRotation(ls::Quat::Euler(0, 90, 0));
        weapon->ShellSpawnTransform = shellAt;
        weapon->ShellObject = ls::ShellPrefab();
        // Scaled by the mass, so force divided by mass stays 2.5 whatever the shell weighs.
        weapon->ShellThrowForce = ls::kShellMass * 2.5f;
        weapon->AudioSourcePrefab = ls::OneShotSound::Template();
        weapon->FireSounds = {clip};
        firing->AllWeapons = {weapon};
        impacts = ls::GameObject::Create("LayerAndTagCheckerManager")
                      ->AddComponent<ls::LayerAndTagCheckerManager>();
        impacts->Impacts = ls::BuildImpactsData();
        engine.EndBuild();
        // Must come before the first Step, or the manager's start of play could run and disturb
        // the counters set below.
        gm->SetEnabled(false);  // the tests set the counters themselves
        gm->NumberOfBullets = 10;
        // With three left, one kill does not end the mission; a test of the last shot lowers this
        // to 1.
        gm->TotalEnemiesLeft = 3;
        engine.Step();
        firing->SelectWeapon(0);
    }
    // The time scale is global, so a slow-motion shot would otherwise slow the next test too.
    void TearDown() override { ls::Time::SetTimeScale(1.0f); }

    ls::GameObject* Point(const std::string& name, const glm::vec3& local) {
        ls::GameObject* g = ls::GameObject::Create(name, &eye->transform());
        g->transform().SetLocalPosition(local);
        return g;
    }
    // A static box; `size` in world units.
    ls::GameObject* Block(const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                          const std::string& tag = "Untagged", int layer = ls::GameLayers::Default) {
        ls::GameObject* g = ls::GameObject::Create(name);
        g->transform().SetLocalPosition(centre);
        g->tag = tag;
        g->layer = layer;
        // The size goes on the collider and the scale stays 1: centre z 10 with depth 0.2 puts the
        // near face at 9.9.
        g->AddComponent<ls::BoxCollider>()->SetSize(size);
        return g;
    }
    // A figure or prop standing at `feet`, facing the camera; its set-up runs on the frame after.
    ls::GameObject* Spawn(const ls::Prefab& p, const glm::vec3& feet) {
        ls::GameObject* g = engine.Instantiate(p, feet, ls::Quat::Euler(0, 180, 0));
        engine.Step();
        return g;
    }
    void AimAt(const glm::vec3& p) { eye->transform().LookAt(p); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }

    // Live objects named `name`, inactive ones included.
    static std::vector<ls::GameObject*> Named(const std::string& name) {
        std::vector<ls::GameObject*> out;
        for (ls::GameObject* root : ls::Engine::Get().RootObjects()) Collect(root->transform(), name, out);
        return out;
    }
    // Null means none or several, so a duplicate fails the lookup just as a missing object does.
    static ls::GameObject* Only(const std::string& name) {
        auto all = Named(name);
        return all.size() == 1 ? all[0] : nullptr;
    }
    // Every live object whose name starts with "BloodPool_".
    static int Pools() {
        int n = 0;
        for (const char* name : {"BloodPool_0", "BloodPool_1", "BloodPool_2"})
            n += static_cast<int>(Named(name).size());
        return n;
    }

private:
    static void Collect(ls::Transform& t, const std::string& name, std::vector<ls::GameObject*>& out) {
        ls::GameObject* g = t.gameObject();
        // Skips the whole subtree: an object marked for destruction can still be in the tree.
        if (g->IsBeingDestroyed()) return;
        if (g->name == name) out.push_back(g);
        // Goes on below a match too, so nested objects of the same name are each listed, parent
        // first.
        for (ls::Transform* ch : t.children()) Collect(*ch, name, out);
    }
};
