#pragma once
#include <string>

#include "ads/VideoType.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ls {

// Remembers what a rewarded video was asked for and, when a network reports the reward, grants it
// through the screen that asked.
class OnRewardedComplete : public Singleton<OnRewardedComplete> {
    LS_COMPONENT(OnRewardedComplete)
public:
    static inline Current<OnRewardedComplete>& instance = current;

    VideoType videoType = VideoType::ShopItemReward;
    std::string EventTextToSend;
    // A video for the recorded request is on screen and its reward not yet given. A reward without one
    // (no video was shown, a second callback of the same video, a late timed call) grants nothing.
    bool RewardPending = false;
    int RewardsGranted = 0;

    void Awake() override;
    void Record(VideoType type, const std::string& text);
    // A network put a rewarded video for the recorded request on screen.
    void VideoShown();
    void GiveReward();
    void DumpState(nlohmann::json& out) const override;

private:
    void Grant();
};

}  // namespace ls
