/*
 * Fills the menu header with the gold balance and connects its three buttons to the game's links.
 * Start runs the set-up once and picks the menu music; later calls to StartUpHeader refresh the
 * balance only.
 */
#include "frontend/HeaderManager.h"

#include <nlohmann/json.hpp>
#include <string>

#include "audio/Audio_Manager.h"
#include "frontend/GameLinks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/GameDataHandler.h"

namespace ls {

void HeaderManager::Start() {
    StartUpHeader();
    if (Audio_Manager::instance) Audio_Manager::instance->SetBackGround(BackGroundType::MenuIntro);
}

void HeaderManager::StartUpHeader() {
    SetCashTextValues();
    // Listeners go on once, however often the header is started up again.
    if (listening_) return;
    listening_ = true;
    // A button missing from the scene is skipped, and the others still get their listeners.
    auto bind = [](const Ref<Button>& b, void (GameLinks::*open)()) {
        if (Button* x = b.get())
            x->AddListener([open] {
                // The links object is looked up at each click rather than kept, so it may appear
                // after the header or be gone by then.
                if (GameLinks* links = GameLinks::Instance.get()) (links->*open)();
            });
    };
    bind(headerUiItems.BtnMoreGames, &GameLinks::OpenLink_MoreGames);
    bind(headerUiItems.BtnPrivacyPolicy, &GameLinks::OpenLink_PrivacyPolicy);
    bind(headerUiItems.BtnRateUs, &GameLinks::OpenLink_RateUs);
}

void HeaderManager::SetCashTextValues() {
    // Without a data handler the header shows 0.
    const int gold = GameDataHandler::instance ? GameDataHandler::instance->GetGoldValue() : 0;
    for (const Ref<Text>& t : headerUiItems.HeaderCashText)
        if (Text* x = t.get()) x->text = std::to_string(gold);
}

void HeaderManager::SetHeaderBase(bool Value) {
    if (GameObject* h = headerUiItems.HeaderBase.get()) h->SetActive(Value);
}

void HeaderManager::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["HeaderShown"] = headerUiItems.HeaderBase && headerUiItems.HeaderBase->activeSelf();
}

}  // namespace ls
