#pragma once
#include <string>

#include "ads/AdTypes.h"
#include "ads/RemoteValues.h"
#include "ads/VideoType.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ls {

// The one entry point for showing ads. Applies the review switch and hands every request to
// RemoteValues; talks to no network itself.
class AdsScript : public Singleton<AdsScript> {
    LS_COMPONENT(AdsScript)
public:
    static inline Current<AdsScript>& Instance = current;

    // The stored level number's key.
    std::string LevelKey = "_Level";

    void Awake() override;
    void ShowAppOpen();
    void ShowBanner(RemoteValues::BannerType bannerType, BannerPosition adPosition);
    void ShowIntersitial();
    void ShowAdmobIntersitial();
    void ShowRewardedVideo(VideoType type, const std::string& EventTextToSend);
};

}  // namespace ls
