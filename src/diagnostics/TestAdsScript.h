#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ping/Ping.h"

namespace ls {

class Text;

// The ad test panel: starts the ad and analytics services by itself, shows their live states, and has one
// button per ad action. Reached only from the ad test scene, never from the game's menus.
class TestAdsScript : public Component {
    LS_COMPONENT(TestAdsScript)
public:
    static inline float CheckingPing =
        0.0f;  // milliseconds; written when a ping of the connection check ends
    static constexpr const char* SceneIsSwitched = "SceneIsSwitched";

    Ref<GameObject> AdsButtonObject;
    Ref<Text> InitializationText;
    Ref<Text> GAValuesText;
    Ref<Text> AdsStatus;
    Ref<Text> PingText;
    Ref<Text> TimeText;

    void Start() override;
    void Update() override;

    void ShowAppOpen();
    void ShowBanner();
    void ShowSqaureBanner();
    void HideBanner();
    void AdmobIntersitial();
    void MAXIntersitial();
    void GAValueIntersitiaModeTest();
    void GAValueIntersitialTimeTest();
    void AdmobVideo();
    void MAXVideo();
    void ShowRewarded();
    // In the shape of the connection check's callback.
    void ShowPingText(bool value, const Ping& p);

private:
    Routine StartServices();
};

}  // namespace ls
