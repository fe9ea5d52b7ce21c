/*
 * Lays out the level map around the current level and starts that level from the Play button.
 * Start picks the row's first number, fills the cards and then scrolls, in that order, because the
 * choice of the card to scroll to reads the states the filling has set. Play closes the menu,
 * shows the loading overlay and activates the level after a pause.
 */
#include "frontend/LevelSelectionScript.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "frontend/LevelSelectionDataSet.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MenuManager.h"
#include "frontend/ServicesLink.h"
#include "mission/MissionDataHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "progress/GameDataHandler.h"

namespace ls {

void LevelSelectionScript::Start() {
    LoadingScreen::SetActive(false, 0);
    ActiveLevel = GameDataHandler::instance ? GameDataHandler::instance->CurrentLevelNumber : 1;
    // From level 11 on the row starts at the ten below: level 27 gives 20, and level 30 gives 30,
    // with the active card first. Up to level 10 the preset start is kept.
    if (ActiveLevel >= 11) ToSetLevelNoStart = (ActiveLevel / 10) * 10;
    FillCards();
    ScrollToCard(FocusCard());
}

void LevelSelectionScript::FillCards() {
    // Near the top of the number range the row starts early enough that no card's number overflows.
    const int cards = static_cast<int>(AllLevelsShowing.size());
    // With 12 cards the start is held at INT_MAX - 11, so the last card shows INT_MAX itself.
    if (cards > 0 && ToSetLevelNoStart > INT_MAX - (cards - 1)) ToSetLevelNoStart = INT_MAX - (cards - 1);
    for (int i = 0; i < cards; ++i) {
        LevelSelectionDataSet* card = AllLevelsShowing[static_cast<size_t>(i)].get();
        // An empty slot still uses up its number, so the cards after it keep theirs.
        if (!card) continue;
        // With a start of 20 and level 27 active, card 7 is active, cards 0 to 6 are completed,
        // and card 6 (level 26) is the last completed.
        const int n = i + ToSetLevelNoStart;
        if (n == ActiveLevel)
            card->SetLevelData(n, LevelActive, LevelSelectType::Active, false);
        else if (n < ActiveLevel)
            card->SetLevelData(n, LevelCompelted, LevelSelectType::Completed, n == ActiveLevel - 1);
        else
            card->SetLevelData(n, LevelLocked, LevelSelectType::Locked, false);
    }
}

int LevelSelectionScript::FocusCard() const {
    int lastCompleted = -1;
    for (size_t i = 0; i < AllLevelsShowing.size(); ++i)
        if (const LevelSelectionDataSet* c = AllLevelsShowing[i].get()) {
            if (c->levelSelectType == LevelSelectType::Active) return static_cast<int>(i);
            if (c->levelSelectType == LevelSelectType::Completed) lastCompleted = static_cast<int>(i);
        }
    // When no card is active or completed, -1 becomes 0, the first card. An empty row gives 0 too,
    // which ScrollToCard turns away.
    return std::max(lastCompleted, 0);
}

void LevelSelectionScript::ScrollToCard(int index) {
    ScrollRect* scroll = CardsScroll.get();
    if (!scroll || index < 0 || static_cast<size_t>(index) >= AllLevelsShowing.size()) return;
    LevelSelectionDataSet* card = AllLevelsShowing[static_cast<size_t>(index)].get();
    RectTransform* content = scroll->content.get();
    auto* viewport = scroll->gameObject()->GetComponent<RectTransform>();
    auto* cardRect = card ? card->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (!content || !viewport || !cardRect) return;
    // Sizes in canvas units: the row's content is wider than the view when there are many cards.
    const float contentWidth = content->Size().x;
    const float viewWidth = viewport->Size().x;
    const float extent = contentWidth - viewWidth;
    // The whole row fits in the view, so there is nothing to scroll, and the division below must
    // not see a zero extent.
    if (extent <= 0) {
        scroll->normalizedPosition.x = 0;
        return;
    }
    // The anchored position is where the pivot sits, so the distance from pivot to middle is
    // added. At x 900, with pivot 0 and width 200, the centre is 1000.
    const float centre = cardRect->anchoredPosition.x + (0.5f - cardRect->pivot.x) * cardRect->sizeDelta.x;
    // Puts the card's centre in the middle of the view: centre 1000, view 800 and content 2000
    // give (1000 - 400) / 1200 = 0.5. The clamp stops cards near either end from scrolling past
    // the row.
    scroll->normalizedPosition.x = std::clamp((centre - viewWidth * 0.5f) / extent, 0.0f, 1.0f);
}

void LevelSelectionScript::OnPlayBtn() {
    const int level = GameDataHandler::instance ? GameDataHandler::instance->CurrentLevelNumber : 1;
    // Ads come before levels 5, 10, 15 and so on.
    if (level >= 2 && level % 5 == 0) ServicesLink::ShowAdmobAds();
    StartCoroutine(PlayRoutine());
}

Routine LevelSelectionScript::PlayRoutine() {
    if (MenuManager::instance) MenuManager::instance->OpenMenu(MenuItemType::Empty);
    LoadingScreen::SetActive(true, 0);
    // The overlay stays up for three seconds of real time before the level is activated.
    co_await WaitForSecondsRealtime(3.0f);
    if (MissionDataHandler::instance) MissionDataHandler::instance->ActivateLevel();
}

void LevelSelectionScript::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["ActiveLevel"] = ActiveLevel;
    out["ToSetLevelNoStart"] = ToSetLevelNoStart;
    out["cards"] = AllLevelsShowing.size();
}

}  // namespace ls
