#pragma once
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "frontend/GameSetup.h"
#include "mission/GameManager.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/runner/Scenario.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "player/PlayerScenarioSteps.h"

// The whole game in-process on the fixed-step clock, with in-memory stored settings.
struct GameHarness {
    ls::HeadlessEngine engine;

    // `prefs` runs before the game starts, to seed the stored settings (e.g. the level).
    explicit GameHarness(bool directPlay = true, const std::function<void()>& prefs = {},
                         const ls::ServicesConfig::Links& links = {}) {
        engine.SetSettings(ls::SettingsStore::OpenInMemory());
        if (prefs) {
            ls::PlayerPrefs::SetInt("IniSystemsValues", 1);
            ls::PlayerPrefs::SetInt("Gold_", 10000);
            ls::PlayerPrefs::SetInt("_Level", 1);
            ls::PlayerPrefs::SetInt("Bullets_", 7);
            prefs();
        }
        ls::GameOptions options;
        options.directPlay = directPlay;
        options.links = links;
        ls::InstallGame(engine, options);
    }
    void Run(double seconds) { engine.StepFor(seconds); }
    ls::GameManager* gm() const { return ls::GameManager::instance.get(); }
    // Clicks a button by path; false when it is missing or not clickable.
    bool Click(const std::string& path) {
        ls::GameObject* g = ls::GameObject::Find(path);
        ls::Button* b = g ? g->GetComponent<ls::Button>() : nullptr;
        return b && b->Click();
    }
    bool Active(const std::string& path) const {
        ls::GameObject* g = ls::GameObject::Find(path);
        return g && g->activeInHierarchy();
    }
};

// Carries out scenario steps in-process, through the runner's own loop.
inline void RunSteps(GameHarness& game, const std::string& steps) {
    ls::RegisterPlayerScenarioSteps();
    std::istringstream in(steps);
    const ls::Scenario s = ls::Scenario::Parse(in, "inline");
    ls::ScenarioRunner::Run(game.engine, &s);
}
