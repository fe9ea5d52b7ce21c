#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdFillSource.h"
#include "platform/ads/AdNetworkSdk.h"
#include "platform/core/Object.h"

namespace ls {

class BannerAdView;
class FullScreenAdView;
class GameObject;

// A network whose start-up and fills come from the ad server; its ads are real screens of the game's
// UI: full-screen views and banners on the kept "AdsCanvas". `name` names its banner objects
// ("<name>Banner", "<name>SquareBanner") and nothing else, so unit identifiers never reach a dump or log.
class ServedAdNetwork : public AdNetworkSdk {
public:
    ServedAdNetwork(std::string name, std::unique_ptr<AdFillSource> source);
    ~ServedAdNetwork() override;

    void Initialize(const std::string& sdkKey, std::function<void(const std::string& error)> done) override;
    bool IsInitialized() const override { return initialized_; }
    void Load(AdUnitFormat format, const std::string& unit, AdEvents events) override;
    bool IsReady(const std::string& unit) const override;
    bool Show(const std::string& unit) override;
    void Destroy(const std::string& unit) override;
    void SetBannerVisible(const std::string& unit, bool visible) override;
    void SetBannerPosition(const std::string& unit, AdScreenPosition position) override;
    bool FullScreenShowing() const override;
    // Runs the answers that are due without a server round trip; called at the start of a frame.
    void Flush();

    static constexpr const char* kCanvasName = "AdsCanvas";
    static constexpr int kCanvasOrder = 200;  // over every game screen and the loading overlay

private:
    struct Unit {
        AdUnitFormat format = AdUnitFormat::Interstitial;
        AdEvents events;
        uint64_t serial = 0;  // answers for an older load are dropped
        bool loaded = false;
        AdFill fill;
        Ref<BannerAdView> banner;
        AdScreenPosition position = AdScreenPosition::Bottom;
        bool visible = false;
        bool paid = false;  // a banner's fill pays once, when it is first on screen
    };
    GameObject* Canvas();
    void Answer(const std::string& unit, uint64_t serial, AdFillSource::Fill fill);
    void PayBannerIfSeen(Unit& u);

    std::string name_;
    std::unique_ptr<AdFillSource> source_;
    std::map<std::string, Unit> units_;
    std::vector<std::function<void()>> deferred_;
    uint64_t nextSerial_ = 1;
    bool initialized_ = false;
    bool initializing_ = false;
    Ref<FullScreenAdView> showing_;
    Ref<GameObject> canvas_;
};

}  // namespace ls
