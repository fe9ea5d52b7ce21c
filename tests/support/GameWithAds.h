#pragma once
#include <functional>
#include <memory>

#include "ads/AdsSetup.h"
#include "ads/AdsWorld.h"
#include "platform/ads/FullScreenAdView.h"
#include "support/GameHarness.h"

// Every unit of both networks set to a short test name the scripted ad servers answer.
inline void UseTestAdUnits() {
    ls::AdSettings& a = ls::CurrentAdSettings();
    a.interstitial = {"int-h", "int-m", "int-l"};
    a.rewarded = {"rew-h", "rew-m", "rew-l"};
    a.banner = {"ban-h", "ban-m", "ban-l"};
    a.squareBanner = {"sq-h", "sq-m", "sq-l"};
    a.appOpen = "open";
    a.mediationInterstitial = "med-int";
    a.mediationRewarded = "med-rew";
    a.mediationBanner = "med-ban";
}

// The whole game in-process with both ad networks served by scripted ad servers that always fill.
struct GameWithAds {
    std::shared_ptr<ScriptedFillSource::Shared> primary = std::make_shared<ScriptedFillSource::Shared>();
    std::shared_ptr<ScriptedFillSource::Shared> mediation = std::make_shared<ScriptedFillSource::Shared>();
    std::unique_ptr<GameHarness> game;

    ~GameWithAds() { ls::CurrentAdSettings() = ls::AdSettings{}; }

    // `prefs` seeds the stored settings; the game runs until the services are up.
    void Start(const std::function<void()>& prefs) {
        UseTestAdUnits();
        ls::RemoteValues::IsAdShowing = false;
        ls::AdReporting::Clear();
        game = std::make_unique<GameHarness>(true, prefs);
        ls::AdNetworks::Install(
            game->engine,
            std::make_unique<ls::ServedAdNetwork>("Primary", std::make_unique<ScriptedFillSource>(primary)),
            std::make_unique<ls::ServedAdNetwork>("Mediation",
                                                  std::make_unique<ScriptedFillSource>(mediation)));
        game->Run(6.0);
    }
    // The full-screen ad on screen, if any.
    ls::FullScreenAdView* Ad() const {
        ls::GameObject* g = ls::GameObject::Find("AdsCanvas/FullScreenAd");
        return g && !g->IsBeingDestroyed() ? g->GetComponent<ls::FullScreenAdView>() : nullptr;
    }
    // Plays the ad on screen to its end.
    void Watch() {
        if (ls::FullScreenAdView* ad = Ad()) game->Run(ad->remaining + 0.7);
    }
};
