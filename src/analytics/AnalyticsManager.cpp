/*
 * Turns game reports into events for the analytics services and keeps the state of the level being
 * played. A level start opens a pending level and runs the timer; the matching end reports the
 * elapsed time, then resets both, so starts and ends go out in pairs. The pending flag is static
 * and shared by every manager, while the level number and timer belong to the instance. Ad revenue
 * goes to the attribution service alone, and leaving the game closes a pending level before the
 * events are flushed.
 */
#include "analytics/AnalyticsManager.h"

#include "analytics/AttributionAnalytics.h"
#include "analytics/EventAnalytics.h"
#include "analytics/ProgressionAnalytics.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace ls {

namespace {

// One line per entry for the debug log, text without quotes: level 3 of type normal gives "level
// :- 3" and "level_type :- normal".
std::string Lines(const nlohmann::ordered_json& data) {
    std::string out;
    for (const auto& [key, value] : data.items())
        out += key + " :- " + (value.is_string() ? value.get<std::string>() : value.dump()) + "\n";
    return out;
}

const char* ResultText(MissionOverValue v) {
    switch (v) {
        case MissionOverValue::Win:
            return "win";
        case MissionOverValue::lose:
            return "lose";
        case MissionOverValue::leave:
            return "leave";
    }
    return "";
}

}  // namespace

void AnalyticsManager::Start() {
    // Every manager clears the pending start, a duplicate too, before it goes.
    LevelStartEventIsSent = false;
    // A duplicate destroys its whole game object, so anything else attached to it goes as well.
    if (!IsCurrent()) {
        Destroy(gameObject());
        return;
    }
    DontDestroyOnLoad(gameObject());
}

void AnalyticsManager::Update() {
    // Scaled time is added, so a time scale of 0 adds nothing to the reported level time.
    if (StartTimer) timer += Time::deltaTime();
}

void AnalyticsManager::OnDestroy() {
    // The kept manager goes only when the game ends.
    if (WasCurrent()) OnApplicationQuit();
}

void AnalyticsManager::SendEvent(const std::string& name, const nlohmann::ordered_json& data) {
    if (!EventAnalytics::Available()) return;
    EventAnalytics::LogEvent(name, data);
}

void AnalyticsManager::SendLevelStart(int levelno, const std::string& LevelType) {
    // A second start while a level is pending is ignored and keeps the first level's number and
    // running time.
    if (LevelStartEventIsSent) return;
    StartTimer = true;
    currentLevel = levelno;
    nlohmann::ordered_json data = {{"level", levelno}, {"level_type", LevelType}};
    SendEvent("level_start", data);
    ProgressionAnalytics::NewProgressionEvent(ProgressionAnalytics::ProgressionStatus::Start,
                                              "Start_Level_" + std::to_string(levelno));
    LevelStartEventIsSent = true;
    Debug::Log("Level_Started: \n" + Lines(data));
}

void AnalyticsManager::SendLevelEnd(MissionOverValue value, const std::string& LevelType) {
    // An end without a pending start is dropped, which also makes a repeated end harmless.
    if (!LevelStartEventIsSent) return;
    StartTimer = false;
    // The record is built before the resets below, and the cast drops the fraction: 12.9 seconds
    // are reported as 12.
    nlohmann::ordered_json data = {{"level", currentLevel},
                                   {"result", ResultText(value)},
                                   {"time", static_cast<int>(timer)},
                                   {"level_type", LevelType}};
    SendEvent("level_finish", data);
    // Leaving a level sends only level_finish; the progression service gets an event for a win or
    // a loss.
    if (value == MissionOverValue::lose)
        ProgressionAnalytics::NewProgressionEvent(ProgressionAnalytics::ProgressionStatus::Fail,
                                                  "Lose_Level_" + std::to_string(currentLevel));
    else if (value == MissionOverValue::Win)
        ProgressionAnalytics::NewProgressionEvent(ProgressionAnalytics::ProgressionStatus::Complete,
                                                  "Win_Level_" + std::to_string(currentLevel));
    LevelStartEventIsSent = false;
    currentLevel = 0;
    // SendLevelStart resumes the timer without clearing it, so the next level counts from the 0
    // set here.
    timer = 0;
    Debug::Log("Level_Finished : \n" + Lines(data));
}

void AnalyticsManager::SendRewardedVideoEvent(const std::string& type) {
    SendEvent("rewarded_video", {{"videotype", type}});
    Debug::Log("Rewarded Video Type: " + type);
}

void AnalyticsManager::SendAdsEvent(AdsType adsType, AdsCall adsCall) {
    // The network is the key and the stage its value, as in {"mediation": "Impression"}.
    SendEvent("ads_intersitial", {{adsType == AdsType::Mediation ? "mediation" : "admob",
                                   adsCall == AdsCall::ShowCall ? "Call" : "Impression"}});
}

void AnalyticsManager::SendErrorsEvent(const std::string& error) {
    SendEvent("all_try_catch_erros", {{"errors", error}});
    Debug::Log("All Try Catch Errors: " + error);
}

void AnalyticsManager::PaidEventAdmob(const AdValue& admobAd, AdFormat format) {
    // The value comes in millionths of a currency unit: 2500 micros become 0.0025.
    const float revenue = static_cast<float>(admobAd.valueMicros) / 1000000.0f;
    AttributionAnalytics::AdRevenue record;
    record.monetizationNetwork = "simple_admob";
    record.mediationNetwork = AttributionAnalytics::MediationNetwork::GoogleAdMob;
    record.revenue = static_cast<double>(revenue);
    record.currency = "USD";
    record.extra = {{"ad_format", "admob_" + AdFormatValue(format)}};
    AttributionAnalytics::LogAdRevenue(record);
    AttributionAnalytics::SendEvent("Ads_Impression", {});
}

void AnalyticsManager::PaidEventMediation(const MaxAdInfo& maxAd, AdFormat format) {
    AttributionAnalytics::AdRevenue record;
    record.monetizationNetwork = maxAd.NetworkName;
    record.mediationNetwork = AttributionAnalytics::MediationNetwork::ApplovinMax;
    // Revenue is passed on as given, with no division by a million as in PaidEventAdmob.
    record.revenue = maxAd.Revenue;
    record.currency = "USD";
    record.extra = {{"ad_unit_name", maxAd.AdUnitIdentifier},
                    {"ad_format", "applovin_" + AdFormatValue(format)}};
    AttributionAnalytics::LogAdRevenue(record);
    AttributionAnalytics::SendEvent("Ads_Impression", {});
}

void AnalyticsManager::GameStartEvent() {
    ProgressionAnalytics::NewDesignEvent("Game_Started");
}

void AnalyticsManager::OnApplicationPause(bool) {
    // Flushes on both pausing and resuming; a pending level stays open, since the player may come
    // back to it.
    EventAnalytics::Flush();
}

void AnalyticsManager::OnApplicationQuit() {
    // Runs again from OnDestroy after a quit, yet the level is reported once because SendLevelEnd
    // clears the flag.
    if (LevelStartEventIsSent) SendLevelEnd(MissionOverValue::leave, "normal");
    EventAnalytics::Flush();
}

void AnalyticsManager::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["LevelStartEventIsSent"] = LevelStartEventIsSent;
    out["currentLevel"] = currentLevel;
    out["timer"] = timer;
    out["StartTimer"] = StartTimer;
}

}  // namespace ls
