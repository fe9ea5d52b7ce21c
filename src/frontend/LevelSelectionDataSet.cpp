/*
 * Puts one level card into its locked, active or completed look. SetLevelData stores the level's
 * number, picture and state, switches every optional part off, and then turns on just what the
 * state needs, so a card can be set again from any earlier state.
 */
#include "frontend/LevelSelectionDataSet.h"

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ls {

namespace {
void ShowAll(const std::vector<Ref<GameObject>>& items, bool on) {
    for (const Ref<GameObject>& g : items)
        if (GameObject* o = g.get()) o->SetActive(on);
}
void Enable(const Ref<Animator>& a, bool on) {
    if (Animator* x = a.get()) x->SetEnabled(on);
}
}  // namespace

void LevelSelectionDataSet::SetLevelData(int LevelNoX, const std::string& LevelShow,
                                         LevelSelectType LevelSelectTypeX, bool LastCompleted) {
    LevelNo = LevelNoX;
    Text* number = LevelNoText.get();
    // The text is written for a locked card as well, but its object stays hidden below.
    if (number) number->text = std::to_string(LevelNoX);
    if (Image* img = LevelShowBaseImage.get()) img->sprite = LevelShow;
    levelSelectType = LevelSelectTypeX;

    // Everything goes off first; without this, a card that changes from completed to active would
    // keep its stars.
    Enable(LevelBaseAnimator, false);
    if (number) number->gameObject()->SetActive(false);
    ShowAll(GoldStars, false);
    Enable(LevelStarsAnimator, false);
    ShowAll(ActiveShowCaseObjects, false);

    switch (LevelSelectTypeX) {
        case LevelSelectType::Completed:
            if (number) number->gameObject()->SetActive(true);
            ShowAll(GoldStars, true);
            // The stars move only on the card the caller marks as last completed; other completed
            // cards show them still.
            Enable(LevelStarsAnimator, LastCompleted);
            break;
        case LevelSelectType::Active:
            Enable(LevelBaseAnimator, true);
            if (number) number->gameObject()->SetActive(true);
            ShowAll(ActiveShowCaseObjects, true);
            break;
        // The locked look is the cleared card with its picture.
        case LevelSelectType::Locked:
            break;
    }
}

void LevelSelectionDataSet::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    static const char* names[] = {"Locked", "Active", "Completed"};
    // The order must match the values of LevelSelectType: 0, 1, 2.
    out["levelSelectType"] = names[static_cast<int>(levelSelectType)];
    out["LevelNo"] = LevelNo;
}

}  // namespace ls
