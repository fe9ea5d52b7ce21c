#include "ads/AdsScript.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

namespace ls {

void AdsScript::Awake() {
    Instance.TryRegister(this);
}

void AdsScript::ShowRewardedVideo(VideoType type, const std::string& EventText) {
    videoType = type;
    EventTextToSend = EventText;
    ++requests;
}

void AdsScript::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["videoType"] = static_cast<int>(videoType);
    out["EventTextToSend"] = EventTextToSend;
    out["requests"] = requests;
}

}  // namespace ls
