#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/net/ServicesConfig.h"

namespace ls {

// The three web addresses of the game: rate-us page, more-games page and privacy policy. One lives in
// each scene that offers them; it is not kept across scene loads.
class GameLinks : public Singleton<GameLinks> {
    LS_COMPONENT(GameLinks)
public:
    static inline Current<GameLinks>& Instance = current;

    // The addresses of the services file; every new GameLinks starts with them.
    static inline ServicesConfig::Links Configured;

    std::string RateUs = Configured.rateUs;
    std::string MoreGames = Configured.moreGames;
    std::string PrivacyPolicy = Configured.privacyPolicy;

    void OpenLink_MoreGames();
    void OpenLink_PrivacyPolicy();
    void OpenLink_RateUs();
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
