/*
 * Base fixture that boots the game in-process from the splash and lets a test steer what the
 * services answer. SetUp installs the URL recorder and the service hooks, and a test then calls
 * Launch or LaunchFresh, which creates the game. RunUntil and ToMenu advance it frame by frame,
 * and the remaining helpers look up screens and components.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frontend/MenuItemSet.h"
#include "frontend/MenuManager.h"
#include "frontend/ServicesLink.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/settings/PlayerPrefs.h"
#include "support/GameHarness.h"

// The whole game in-process from the splash, with the ad and analytics services replaced by hooks the
// test controls and a recorder in place of the browser.
struct FrontEndFixture : ::testing::Test {
    std::unique_ptr<GameHarness> game;
    // Not owned: the recorder belongs to Application and must not be used after TearDown replaces
    // it.
    ls::RecordingUrlOpener* opened = nullptr;
    // The hooks capture the fixture and read these fields at the moment of the call, so a test can
    // change an answer before a launch or halfway through one.
    int servicesStatus = ls::ServicesLink::kSuccessfull;
    std::vector<ls::ServicesLink::Step> steps;
    std::optional<bool> direct = false;
    int interstitials = 0, gameStarts = 0;

    static ls::ServicesConfig::Links Links() {
        return {"https://example.org/rate", "https://example.org/more", "https://example.org/privacy"};
    }

    void SetUp() override {
        auto rec = std::make_unique<ls::RecordingUrlOpener>();
        opened = rec.get();
        ls::Application::SetUrlOpener(std::move(rec));
        ls::ServicesLink::Hooks h;
        h.start = [] {};
        h.allInitialized = [this] { return servicesStatus; };
        h.steps = [this] { return steps; };
        h.directGameplay = [this] { return direct; };
        h.gameStartEvent = [this] { ++gameStarts; };
        h.showAdmobAds = [this] {
            ++interstitials;
            return true;
        };
        ls::ServicesLink::SetHooks(std::move(h));
    }
    // The game goes first, while the hooks it may still call are in place. IsLoadedFromSplash is
    // static and outlives the game, so it is cleared by hand for the next test.
    void TearDown() override {
        game.reset();
        ls::ServicesLink::ResetHooks();
        ls::Application::SetUrlOpener(nullptr);
        ls::MenuManager::IsLoadedFromSplash = false;
    }

    // A launch with these stored settings on top of a played game's (level 1, consent given unless
    // `consent` is false).
    void Launch(const std::function<void()>& prefs = {}, bool consent = true) {
        game = std::make_unique<GameHarness>(
            false,
            [&] {
                // Consent is written before the test's own settings, so prefs can still override
                // it.
                if (consent) ls::PlayerPrefs::SetInt("_PrivacyPolicy", 1);
                if (prefs) prefs();
            },
            Links());
    }
    // A first launch: nothing stored at all.
    void LaunchFresh() { game = std::make_unique<GameHarness>(false, std::function<void()>{}, Links()); }

    // The limit is in simulated seconds at 60 frames each, so 20 allows about 1200 steps. Reaching
    // it is not reported; callers must check the condition themselves. If done already holds, no
    // frame runs.
    void RunUntil(const std::function<bool()>& done, double limit = 20.0) {
        for (double t = 0; t < limit && !done(); t += 1.0 / 60.0) game->engine.Step();
    }
    void ToMenu() {
        RunUntil([this] { return game->engine.IsSceneLoaded(1) && ls::MenuManager::instance; });
        game->Run(0.1);
        // A fatal assertion leaves just this function, so the calling test goes on after a failure
        // here.
        ASSERT_TRUE(game->engine.IsSceneLoaded(1));
    }
    ls::MenuItemSet* OpenScreen() const {
        return ls::MenuManager::instance ? ls::MenuManager::instance->OpenScreen() : nullptr;
    }
    std::string OpenScreenName() const {
        ls::MenuItemSet* s = OpenScreen();
        return s ? s->gameObject()->name : "(none)";
    }
    template <class T>
    T* Get(const std::string& path) const {
        // Gives nullptr both for a missing object and for one without the component.
        ls::GameObject* g = ls::GameObject::Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
};
