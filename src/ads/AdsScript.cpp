/*
 * Filters ad requests by the review switch and forwards them to RemoteValues. Interstitial
 * requests also restart the countdown in AB_testing_Script, and rewarded ones first record what
 * the reward is for.
 */
#include "ads/AdsScript.h"

#include "ads/AB_testing_Script.h"
#include "ads/OnRewardedComplete.h"
#include "platform/core/Engine.h"

namespace ls {

namespace {
// RemoteValues when it exists and the review switch is off.
RemoteValues* Serving() {
    RemoteValues* rv = RemoteValues::Instance.get();
    return rv && !rv->ReviewBool ? rv : nullptr;
}
void RestartCountdown() {
    if (AB_testing_Script::I) AB_testing_Script::I->RestartCountdown();
}
}  // namespace

void AdsScript::Awake() {
    // A duplicate removes its whole game object, along with the other components on it.
    if (!IsCurrent()) Destroy(gameObject());
}

void AdsScript::ShowAppOpen() {
    if (RemoteValues* rv = Serving()) rv->ShowAppOpen();
}

void AdsScript::ShowBanner(RemoteValues::BannerType bannerType, BannerPosition adPosition) {
    RemoteValues* rv = RemoteValues::Instance.get();
    if (!rv) return;
    // Under review every banner is hidden.
    rv->ShowBanner(rv->ReviewBool ? RemoteValues::BannerType::NONE : bannerType, adPosition);
}

void AdsScript::ShowIntersitial() {
    RemoteValues* rv = Serving();
    if (!rv) return;
    rv->ShowInterstitial();
    // Restarted after the request whether or not an ad appeared, since no result is looked at.
    RestartCountdown();
}

void AdsScript::ShowAdmobIntersitial() {
    RemoteValues* rv = Serving();
    if (!rv) return;
    rv->ShowAdmobInterstital();
    RestartCountdown();
}

void AdsScript::ShowRewardedVideo(VideoType type, const std::string& EventTextToSend) {
    RemoteValues* rv = Serving();
    if (!rv || !OnRewardedComplete::instance) return;
    // Recorded before the show, so that the type and event text are in place when the reward
    // arrives.
    OnRewardedComplete::instance->Record(type, EventTextToSend);
    rv->ShowRewardedVideo();
}

}  // namespace ls
