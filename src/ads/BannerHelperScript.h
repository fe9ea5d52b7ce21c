#pragma once
#include "ads/RemoteValues.h"
#include "platform/core/Component.h"

namespace ls {

// Lets a screen ask for its banner when it appears, and for another banner state when it goes away.
class BannerHelperScript : public Component {
    LS_COMPONENT(BannerHelperScript)
public:
    RemoteValues::BannerType OnEnableBannerType = RemoteValues::BannerType::NONE;
    BannerPosition OnEnablebannerPosition = BannerPosition::BottomCenter;
    RemoteValues::BannerType OnDisableBannerType = RemoteValues::BannerType::NONE;
    BannerPosition OnDisablebannerPosition = BannerPosition::BottomCenter;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Send(RemoteValues::BannerType type, BannerPosition position);
};

}  // namespace ls
