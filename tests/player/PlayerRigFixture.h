#pragma once
#include <gtest/gtest.h>

#include <string>

#include "mission/GameManager.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/UiFactory.h"
#include "player/AimControllerManager.h"
#include "player/ControllerManager.h"
#include "player/FiringManager.h"
#include "player/InputControlManager.h"
#include "player/PlayerRig.h"
#include "player/WeaponsCameraRotation.h"
#include "player/WeaponsScript.h"

// The player rig as the controller scene builds it, with a mission manager whose own start of play is
// kept out of the way, and the fire button and edges of the touch-input kit at hand.
struct PlayerRigFixture : ::testing::Test {
    ls::HeadlessEngine engine;
    ls::GameObject* controls = nullptr;
    ls::GameObject* hud = nullptr;
    ls::GameManager* gm = nullptr;
    ls::PlayerRigParts parts;
    ls::ControllerManager* cm = nullptr;
    ls::InputControlManager* input = nullptr;
    ls::WeaponsCameraRotation* rig = nullptr;
    ls::FiringManager* firing = nullptr;

    void SetUp() override {
        ls::Debug::ClearHistory();
        engine.BeginBuild();
        controls = ls::Ui::Canvas("ControllerCanves", 10);
        hud = ls::Ui::Canvas("PlayerHudCanves", 20);
        gm = ls::GameObject::Create("GameManager")->AddComponent<ls::GameManager>();
        parts = ls::BuildPlayerRig(controls, hud);
        engine.EndBuild();
        gm->SetEnabled(false);  // no start of play after a second: the tests drive the player themselves
        cm = parts.controller.get();
        input = cm->myInputControlManager.get();
        rig = ls::AimControllerManager::instance->WeaponsCameraRotationScript.get();
        firing = ls::FiringManager::instance.get();
        ASSERT_TRUE(cm && input && rig && firing);
    }

    ls::TouchInput& kit() { return ls::TouchInput::Get(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    void Press() {
        kit().FeedButton("Fire1", true);
        engine.Step();
    }
    void Release() {
        kit().FeedButton("Fire1", false);
        engine.Step();
    }
    // Shows the player and turns the input on, as the start of a mission does.
    void StartPlay() {
        cm->PlayerGfxBase->SetActive(true);
        firing->SelectWeapon(0);
        cm->SetHealth(cm->MaxHealth, false);
        cm->StartUpGamePlay();
        engine.Step();
    }
    // Shots any weapon of the rig has fired.
    int ShotsFired() const {
        size_t n = 0;
        for (auto& w : firing->AllWeapons)
            if (w) n += w->ShotRays().size();
        return static_cast<int>(n);
    }
    static int LinesContaining(const std::string& fragment) {
        int n = 0;
        for (const std::string& line : ls::Debug::History())
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }
};
