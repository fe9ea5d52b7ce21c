/*
 * Drives the ad test panel: a coroutine begun in Start brings the ad services up and then reveals
 * the ad button, while Update copies the current service states into the text fields on every
 * frame. Button methods hand their request to whichever singleton handles it and do nothing when
 * that singleton is absent. The two paths share only RemoteValues, so the texts show progress
 * while the coroutine is still waiting.
 */
#include "diagnostics/TestAdsScript.h"

#include <cstdio>
#include <sstream>

#include "ads/AB_testing_Script.h"
#include "ads/AdMobAds.h"
#include "ads/AdsManager.h"
#include "ads/AdsScript.h"
#include "ads/RemoteValues.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace ls {

namespace {
// Does nothing when the reference is empty, so a scene may leave out text fields it does not use.
void Set(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->text = s;
}
}  // namespace

void TestAdsScript::Start() {
    StartCoroutine(StartServices());
}

Routine TestAdsScript::StartServices() {
    // A stored value other than 0 ends the routine here, so neither the start-up nor the reveal of
    // the button happens.
    if (PlayerPrefs::GetInt(SceneIsSwitched, 0) != 0) co_return;
    PlayerPrefs::SetInt(SceneIsSwitched, 0);
    if (!RemoteValues::Instance) co_return;
    // Reached from a running game the services are up or starting already; a second start would
    // restart them under the game.
    if (RemoteValues::Instance->AllSDKInitialized == InitializationProcess::None)
        RemoteValues::Instance->StartMediationPlugin();
    // The instance is looked up again on each check because the wait can span many frames. Until
    // the state reads Successfull the button is left as it was.
    co_await WaitUntil([] {
        return RemoteValues::Instance &&
               RemoteValues::Instance->AllSDKInitialized == InitializationProcess::Successfull;
    });
    if (GameObject* g = AdsButtonObject.get()) g->SetActive(true);
}

void TestAdsScript::Update() {
    if (RemoteValues* rv = RemoteValues::Instance.get()) {
        Set(InitializationText, rv->SDkStatus());
        Set(GAValuesText, rv->GAValuesText());
        Set(AdsStatus, rv->AdsStatus());
    }
    std::ostringstream ping;
    // A stream drops trailing zeros: 23.5 shows as "23.5", where std::to_string would give
    // "23.500000".
    ping << CheckingPing;
    Set(PingText, ping.str());
    if (AB_testing_Script* ab = AB_testing_Script::I.get()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(ab->AdTimeExtra));
        Set(TimeText, buf);
    }
}

void TestAdsScript::ShowAppOpen() {
    if (AdsScript::Instance) AdsScript::Instance->ShowAppOpen();
}

void TestAdsScript::ShowBanner() {
    if (AdsScript::Instance)
        AdsScript::Instance->ShowBanner(RemoteValues::BannerType::SimpleBanner, BannerPosition::BottomCenter);
}

void TestAdsScript::ShowSqaureBanner() {
    if (AdsScript::Instance)
        AdsScript::Instance->ShowBanner(RemoteValues::BannerType::SqaureBanner, BannerPosition::BottomCenter);
}

void TestAdsScript::HideBanner() {
    // There is no separate hide call: asking for the NONE type stands for no banner.
    if (AdsScript::Instance)
        AdsScript::Instance->ShowBanner(RemoteValues::BannerType::NONE, BannerPosition::BottomCenter);
}

void TestAdsScript::AdmobIntersitial() {
    if (RemoteValues::Instance && RemoteValues::Instance->AdmobManager)
        RemoteValues::Instance->AdmobManager->ShowInterstitial();
}

void TestAdsScript::MAXIntersitial() {
    if (RemoteValues::Instance && RemoteValues::Instance->AdManager)
        RemoteValues::Instance->AdManager->ShowInterstitial();
}

void TestAdsScript::GAValueIntersitiaModeTest() {
    if (AdsScript::Instance) AdsScript::Instance->ShowIntersitial();
}

void TestAdsScript::GAValueIntersitialTimeTest() {
    if (AB_testing_Script::I) AB_testing_Script::I->ShowAdOnMissionCompleteSenario();
}

void TestAdsScript::AdmobVideo() {
    if (RemoteValues::Instance && RemoteValues::Instance->AdmobManager)
        RemoteValues::Instance->AdmobManager->ShowRewardBasedVideo();
}

void TestAdsScript::MAXVideo() {
    if (RemoteValues::Instance && RemoteValues::Instance->AdManager)
        RemoteValues::Instance->AdManager->ShowRewardedAd();
}

void TestAdsScript::ShowRewarded() {}

void TestAdsScript::ShowPingText(bool, const Ping& p) {
    Set(PingText, std::to_string(static_cast<long long>(p.time())));
}

}  // namespace ls
