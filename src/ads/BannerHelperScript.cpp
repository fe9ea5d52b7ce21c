/*
 * Passes a screen's banner wishes on to AdsScript: enabling the component sends one type and
 * position, disabling it sends another pair. When no AdsScript exists, the request is dropped
 * without a log line.
 */
#include "ads/BannerHelperScript.h"

#include "ads/AdsScript.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace ls {

void BannerHelperScript::OnEnable() {
    Send(OnEnableBannerType, OnEnablebannerPosition);
}

void BannerHelperScript::OnDisable() {
    Send(OnDisableBannerType, OnDisablebannerPosition);
}

void BannerHelperScript::Send(RemoteValues::BannerType type, BannerPosition position) {
    if (!AdsScript::Instance) return;
    Debug::Log("<color=yellow>Banner Call Send By " + gameObject()->name +
               " , With Value : " + std::to_string(static_cast<int>(type)) + "</color>");
    AdsScript::Instance->ShowBanner(type, position);
}

}  // namespace ls
