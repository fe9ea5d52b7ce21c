#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "analytics/AnalyticsTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ls {

// The game's one reporting facade: level, reward, ad and error reports turned into the events of the
// four analytics services. Kept across scene loads; the first one registers, later copies remove
// themselves.
class AnalyticsManager : public Singleton<AnalyticsManager, SlotRule::FirstStart> {
    LS_COMPONENT(AnalyticsManager)
public:
    static inline Current<AnalyticsManager>& Instance = current;
    static inline bool LevelStartEventIsSent = false;

    bool IsLevelFinsishEventSent = false;
    int currentLevel = 0;
    float timer = 0;
    bool StartTimer = false;

    void SendLevelStart(int levelno, const std::string& LevelType);
    void SendLevelEnd(MissionOverValue value, const std::string& LevelType);
    void SendRewardedVideoEvent(const std::string& type);
    void SendAdsEvent(AdsType adsType, AdsCall adsCall);
    void SendErrorsEvent(const std::string& error);
    void PaidEventAdmob(const AdValue& admobAd, AdFormat format);
    void PaidEventMediation(const MaxAdInfo& maxAd, AdFormat format);
    void GameStartEvent();
    void SendEvent(const std::string& name, const nlohmann::ordered_json& data);

    // The app going to the background or coming back.
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
