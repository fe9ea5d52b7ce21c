#pragma once
#include <string>

#include "ads/VideoType.h"
#include "platform/core/Component.h"
#include "platform/core/Instance.h"

namespace ls {

// Where screens ask for a rewarded video. Until the ad services are part of the game nothing registers
// an instance, so callers that test for one grant nothing.
class AdsScript : public Component {
    LS_COMPONENT(AdsScript)
public:
    static inline Current<AdsScript> Instance;

    VideoType videoType = VideoType::ShopItemReward;
    std::string EventTextToSend;
    int requests = 0;

    void Awake() override;
    // Records what was asked for; showing the video belongs to the ad services.
    void ShowRewardedVideo(VideoType type, const std::string& EventText);
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
