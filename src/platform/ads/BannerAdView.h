#pragma once
#include "platform/ads/AdNetworkTypes.h"
#include "platform/core/Component.h"

namespace ls {

// A banner or square banner drawn over the UI at the top or bottom centre of the safe area. It is built
// hidden; the network shows it when the game asks.
class BannerAdView : public Component {
    LS_COMPONENT(BannerAdView)
public:
    static BannerAdView* Create(GameObject* parent, const std::string& name, AdUnitFormat format,
                                const AdFill& fill, AdScreenPosition position);

    AdUnitFormat format = AdUnitFormat::Banner;
    AdScreenPosition position = AdScreenPosition::Bottom;

    void SetPosition(AdScreenPosition p);
    void SetVisible(bool visible);
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
