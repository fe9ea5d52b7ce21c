#include "frontend/GameLinks.h"

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"

namespace ls {

// The address is read when the link is used, so a value set after start-up counts.
void GameLinks::OpenLink_MoreGames() {
    Application::OpenURL(MoreGames);
}

void GameLinks::OpenLink_PrivacyPolicy() {
    Application::OpenURL(PrivacyPolicy);
}

void GameLinks::OpenLink_RateUs() {
    Application::OpenURL(RateUs);
}

void GameLinks::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["RateUs"] = RateUs;
    out["MoreGames"] = MoreGames;
    out["PrivacyPolicy"] = PrivacyPolicy;
}

}  // namespace ls
