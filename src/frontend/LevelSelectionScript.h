#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class LevelSelectionDataSet;
class ScrollRect;

// The level map: a row of cards around the player's progress and a Play button that starts the current
// level. It sits outside the map's screen, so it starts with the menu scene whichever screen opens first,
// and its Play routine outlives the screen being closed.
class LevelSelectionScript : public Component {
    LS_COMPONENT(LevelSelectionScript)
public:
    std::vector<Ref<LevelSelectionDataSet>> AllLevelsShowing;
    int ActiveLevel = -1;
    int ToSetLevelNoStart = 1;
    std::string LevelLocked = "lock";
    std::string LevelCompelted = "check";
    std::string LevelActive = "play";
    // The row's scroll view, moved so the active card is in sight.
    Ref<ScrollRect> CardsScroll;

    void Start() override;
    void OnPlayBtn();
    // The card the view is moved to: the active one, else the last completed, else the first.
    int FocusCard() const;
    void ScrollToCard(int index);
    void DumpState(nlohmann::json& out) const override;

private:
    Routine PlayRoutine();
    void FillCards();
};

}  // namespace ls
