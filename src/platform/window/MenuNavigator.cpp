/*
 * Moves a focus among the controls a pointer could press. Move, Activate and Back each build the
 * list of targets afresh through Reachable, which applies the hit test PointerRouter uses, because
 * panels may have opened or closed since the last call. The focused element's own colour is kept
 * in original_ while it is tinted, so the old tint has to be undone before a new one is applied;
 * Focus does this by calling ClearFocus first. Focus changes and slider steps are reported to
 * InputActions before they take effect.
 */
#include "platform/window/MenuNavigator.h"

#include <cmath>
#include <limits>

#include "platform/replay/InputActions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/window/PointerRouter.h"

namespace ls {

// Gives the tinted image its own colour back.
MenuNavigator::~MenuNavigator() {
    ClearFocus();
}

std::vector<MenuNavigator::Target> MenuNavigator::Reachable() const {
    const std::vector<UiItem> items = UiWalker::Collect(engine_);
    std::vector<Target> out;
    for (const UiItem& item : items) {
        if (!item.groupsInteractable || !item.blocksRaycasts || item.dimmed) continue;
        Target t;
        t.go = item.go;
        t.button = item.go->GetComponent<Button>();
        // A button wins over a slider on the same object.
        t.slider = t.button ? nullptr : item.go->GetComponent<Slider>();
        if (t.button && !t.button->IsInteractable()) continue;
        if (t.slider && (!t.slider->interactable || !t.slider->isActiveAndEnabled())) continue;
        if (!t.button && !t.slider) continue;
        t.centre = item.rect.center();
        if (item.clipped && !item.clip.Contains(t.centre)) continue;
        // Only what a press on its centre would reach: a panel drawn over it hides it from the focus too.
        const UiHit hit = HitTestUi(items, t.centre);
        // For a slider t.button is null, so the hit must have found no button and this very
        // slider.
        if (hit.button.get() != t.button || (t.slider && hit.slider.get() != t.slider)) continue;
        out.push_back(t);
    }
    return out;
}

bool MenuNavigator::FocusStillReachable(const std::vector<Target>& all, Target& out) const {
    GameObject* f = focused_.get();
    if (!f) return false;
    for (const Target& t : all)
        if (t.go == f) {
            out = t;
            return true;
        }
    return false;
}

void MenuNavigator::ClearFocus() {
    // The tint is game state (the dump shows it), so a recording carries every change of focus.
    if (focused_) InputActions::Notify("focus", "");
    // An element without an Image is focused but has no tint to undo.
    if (Image* img = tinted_.get()) img->color = original_;
    tinted_.reset();
    focused_.reset();
}

// Focuses without asking whether a pointer could reach `go`. Only `go` is filled in, as Focus
// reads nothing else of the target.
void MenuNavigator::FocusObject(GameObject* go) {
    if (!go) {
        ClearFocus();
        return;
    }
    Target t;
    t.go = go;
    Focus(t);
}

void MenuNavigator::Focus(const Target& t) {
    // Must come before original_ is read: focusing the same element twice would otherwise save the
    // lightened colour as its own.
    ClearFocus();
    InputActions::Notify("focus", t.go->Path());
    focused_ = Ref<GameObject>(t.go);
    if (Image* img = t.go->GetComponent<Image>()) {
        tinted_ = Ref<Image>(img);
        original_ = img->color;
        const float k = kHighlight;
        // Each channel goes 0.35 of the way to 1, so 0.2 becomes 0.2 + 0.8 * 0.35 = 0.48. Alpha
        // stays.
        img->color = Color(original_.r + (1 - original_.r) * k, original_.g + (1 - original_.g) * k,
                           original_.b + (1 - original_.b) * k, original_.a);
    }
}

void MenuNavigator::Move(glm::vec2 dir) {
    const std::vector<Target> all = Reachable();
    if (all.empty()) {
        ClearFocus();
        return;
    }
    Target current;
    if (!FocusStillReachable(all, current)) {
        // The element nearest the screen's centre; on a tie the one drawn later (usually the one to go on).
        const glm::vec2 mid{static_cast<float>(Screen::width()) * 0.5f,
                            static_cast<float>(Screen::height()) * 0.5f};
        const Target* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (const Target& t : all) {
            const float d = glm::distance(t.centre, mid);
            // Within half a pixel counts as a tie. The smaller distance is kept so the tolerance
            // cannot creep: of 100.0, 100.4 and 100.8 the second wins, and the third is measured
            // against 100.0 and loses.
            if (d <= bestDistance + 0.5f) {
                best = &t;
                bestDistance = std::min(d, bestDistance);
            }
        }
        Focus(*best);
        return;
    }
    // Only a push at least as much sideways as up or down steps the slider; a steeper one moves
    // the focus on.
    if (current.slider && dir.x != 0 && std::abs(dir.x) >= std::abs(dir.y)) {
        Slider* s = current.slider;
        const float v = s->value() + (dir.x > 0 ? 1.0f : -1.0f) * (s->maxValue - s->minValue) / 20.0f;
        InputActions::Notify("slide", InputActions::Number(v) + " " + s->gameObject()->Path());
        s->SetValue(v);
        return;
    }
    const glm::vec2 d = glm::normalize(dir);
    const Target* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Target& t : all) {
        if (t.go == current.go) continue;
        const glm::vec2 v = t.centre - current.centre;
        const float along = glm::dot(v, d);
        // A candidate must lie more than a pixel ahead. Distance off the line counts double:
        // moving right, an element at (100, 0) scores 100 and beats a nearer one at (60, 30) with
        // 60 + 2 * 30 = 120.
        if (along <= 1.0f) continue;
        const float across = std::abs(v.x * d.y - v.y * d.x);
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    // With nothing ahead the focus stays; it does not wrap round.
    if (best) Focus(*best);
}

bool MenuNavigator::Activate() {
    const std::vector<Target> all = Reachable();
    Target current;
    // `current` is a copy, so its button can still be clicked after ClearFocus.
    if (!FocusStillReachable(all, current) || !current.button) return false;
    ClearFocus();  // the click usually changes the screen; the next move finds a new focus
    return current.button->ClickAsInput();
}

bool MenuNavigator::Back() {
    // If several qualify, the one drawn first is clicked.
    for (const Target& t : Reachable())
        if (t.button && (t.go->name == "BackBtn" || t.go->name == "CloseBtn" || t.go->name == "NoBtn")) {
            ClearFocus();
            return t.button->ClickAsInput();
        }
    return false;
}

// Tells what has the focus even if something covers it now.
Button* MenuNavigator::FocusedButton() const {
    GameObject* f = focused_.get();
    return f ? f->GetComponent<Button>() : nullptr;
}

Slider* MenuNavigator::FocusedSlider() const {
    GameObject* f = focused_.get();
    return f ? f->GetComponent<Slider>() : nullptr;
}

}  // namespace ls
