#pragma once
#include <gtest/gtest.h>

#include "mission/ControllerScene.h"
#include "mission/content/GameContent.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Time.h"
#include "platform/ui/Screen.h"
#include "platform/video/Camera.h"
#include "player/AimControllerManager.h"
#include "player/ControllerManager.h"
#include "player/WeaponsCameraRotation.h"

// A shipped map's mission in testing mode, with the player set up at its post (the start screen is still
// up): what the player sees from there.
struct PostFixture : ::testing::Test {
    ls::HeadlessEngine engine;
    ls::ControllerManager* cm = nullptr;
    ls::WeaponsCameraRotation* rig = nullptr;

    void SetUp() override {
        ls::Screen::SetSize(1280, 720);
        ls::Application::SetContentPath(LONGSHOT_CONTENT_DIR);
        ls::InstallContent(engine);
        engine.RegisterScene(2, "Controller", ls::BuildControllerScene);
    }
    void TearDown() override {
        ls::SetTestingMode(false, 0);
        ls::Time::SetTimeScale(1.0f);
        ls::RenderSettings::Reset();
    }
    // Scene 3 is the River, 4 the Town.
    void Load(int scene, int layout) {
        ls::SetTestingMode(true, layout);
        engine.LoadScene(scene);
        engine.StepFor(1.6);
        cm = ls::ControllerManager::instance.get();
        ASSERT_TRUE(cm && ls::AimControllerManager::instance);
        cm->DontTakeDamage = true;
        rig = ls::AimControllerManager::instance->WeaponsCameraRotationScript.get();
        ASSERT_TRUE(rig);
    }
};
