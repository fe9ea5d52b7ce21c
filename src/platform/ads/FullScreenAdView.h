#pragma once
#include <functional>
#include <string>

#include "platform/ads/AdNetworkTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class Button;
class Text;

// The on-screen creative of an interstitial or a rewarded video: its title and colour, "Test Ad", a
// countdown and a close button. The countdown runs on real time, so a paused game does not hold it.
// A rewarded ad reports its reward once, when the countdown has run out; closing earlier gives nothing.
// An interstitial can be closed once `closableAfter` seconds have passed.
class FullScreenAdView : public Component {
    LS_COMPONENT(FullScreenAdView)
public:
    static constexpr float kInterstitialClosableAfter = 3.0f;

    // Builds the view under `parent` (the ads canvas) for this fill.
    static FullScreenAdView* Create(GameObject* parent, AdUnitFormat format, const AdFill& fill);

    AdUnitFormat format = AdUnitFormat::Interstitial;
    float remaining = 0;
    float closableAfter = 0;
    float shownFor = 0;
    bool rewardGiven = false;
    bool closed = false;
    std::function<void(const AdReward&)> onReward;
    std::function<void()> onClosed;

    void Update() override;
    void Close();
    void DumpState(nlohmann::json& out) const override;

private:
    AdReward reward_;
    Ref<Text> countdown_;
    Ref<Button> close_;
    void Refresh();
};

}  // namespace ls
