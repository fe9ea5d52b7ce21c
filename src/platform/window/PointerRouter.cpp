/*
 * Turns mouse, finger, gamepad and key events into clicks, slider and scroll changes, and aim and
 * fire input. Press tests the UI once and fixes the pointer's mode, and later moves keep to it
 * wherever the pointer goes, except that a drag begun on a button may turn into a scroll. Release
 * clicks if the mode is still that of a button, then clears the pointer. All sources of fire meet
 * in FeedFire, which passes on only changes of their combined state. EndFrame reports the screen
 * edge an aiming pointer is at.
 */
#include "platform/window/PointerRouter.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/replay/InputActions.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace ls {

namespace {

// Tells whether an element stops a pointer at all. Types are compared exactly, so a class derived
// from Image or Text does not count. A graphic with raycastTarget off does not end the search, as
// another component may still take the hit.
bool TakesHits(const GameObject* go) {
    for (const auto& c : go->Components()) {
        if (!c->enabled()) continue;
        // Through a plain reference: typeid of the smart pointer's *c would run a call inside typeid.
        const Component& component = *c;
        const std::type_info& t = typeid(component);
        if (t == typeid(Image) || t == typeid(Text)) {
            if (static_cast<const Graphic&>(*c).raycastTarget) return true;
        } else if (t == typeid(Slider) || t == typeid(ScrollRect)) {
            return true;
        }
    }
    return false;
}

const UiItem* ItemOf(const std::vector<UiItem>& items, const GameObject* go) {
    for (const UiItem& i : items)
        if (i.go == go) return &i;
    return nullptr;
}

}  // namespace

// Goes from the topmost element down and stops at the first that takes hits, even if no control is
// found above it in the hierarchy. That is how a plain panel shields what lies beneath it.
UiHit HitTestUi(const std::vector<UiItem>& items, glm::vec2 p) {
    UiHit hit;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->blocksRaycasts || !it->rect.Contains(p)) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        if (!TakesHits(it->go)) continue;
        hit.target = it->go;
        // The nearest button, slider and scroll view above the element, each within the same canvas.
        for (const Transform* t = &it->go->transform(); t; t = t->parent()) {
            GameObject* g = t->gameObject();
            // Whichever of button and slider is met first on the way up rules out the other, and
            // on one object the button wins. The scroll view is looked for separately, so a button
            // inside one yields both and Move can turn its press into a scroll.
            if (!hit.button && !hit.slider)
                if (auto* b = g->GetComponent<Button>(); b && b->enabled()) hit.button = b;
            if (!hit.button && !hit.slider)
                if (auto* s = g->GetComponent<Slider>(); s && s->enabled()) {
                    hit.slider = s;
                    // Without an item on screen the rectangle keeps its default.
                    if (const UiItem* si = ItemOf(items, g)) hit.sliderRect = si->rect;
                }
            if (!hit.scroll)
                if (auto* s = g->GetComponent<ScrollRect>(); s && s->enabled()) {
                    hit.scroll = s;
                    if (const UiItem* si = ItemOf(items, g)) hit.scrollRect = si->rect;
                }
        }
        break;
    }
    return hit;
}

float PointerRouter::Sensitivity() {
    // A missing entry gives -1 and so falls under "not set" below.
    const float s = PlayerPrefs::GetFloat("AimSensitivity", -1.0f);
    // The file is the player's to edit: nonsense (NaN, infinity, zero or less) means "not set", and a
    // real choice is kept where the aim can still be steered.
    if (!std::isfinite(s) || s <= 0) return 1.0f;
    return std::clamp(s, kMinSensitivity, kMaxSensitivity);
}

// A position outside the screen is at no edge. With an edgeFraction of 0.05 and a width of 1000,
// the left strip reaches to x = 50 and the right one starts at 950.
TouchInput::Edge PointerRouter::EdgeAt(glm::vec2 pos) const {
    const float strip = static_cast<float>(Screen::width()) * config.edgeFraction;
    if (pos.x < 0 || pos.x > static_cast<float>(Screen::width()) || pos.y < 0 ||
        pos.y > static_cast<float>(Screen::height()))
        return TouchInput::Edge::None;
    if (pos.x <= strip) return TouchInput::Edge::Left;
    if (pos.x >= static_cast<float>(Screen::width()) - strip) return TouchInput::Edge::Right;
    return TouchInput::Edge::None;
}

bool PointerRouter::SceneFireArea(Rect& out) const {
    // The first match in drawing order counts; `out` is untouched when there is none.
    for (const UiItem& i : UiWalker::Collect(engine_))
        if (i.go->name == "FireControl") {
            out = i.rect;
            return true;
        }
    return false;
}

Rect PointerRouter::FireArea() const {
    Rect r;
    if (SceneFireArea(r)) return r;
    // Without such an element, a square in the bottom right corner: on 1280 by 720 it is 216
    // pixels wide and starts at x = 1064.
    const float side = static_cast<float>(Screen::height()) * 0.3f;
    return {static_cast<float>(Screen::width()) - side, 0, side, side};
}

void PointerRouter::Aim(glm::vec2 px) {
    if (px == glm::vec2(0)) return;
    // Scaled to a screen 720 pixels high, so a drag over the same share of the height turns
    // equally far at any resolution: at 1440 each pixel counts half.
    const float k =
        config.axisPerPixel * 720.0f / static_cast<float>(std::max(Screen::height(), 1)) * Sensitivity();
    input_.FeedAxis("Mouse X", px.x * k);
    input_.FeedAxis("Mouse Y", px.y * k);
}

// Fire is held while any source holds it, so letting go of one does not end it while another is
// down. Call this after each change to a pointer's fire flag, padFire_ or keyFire_.
void PointerRouter::FeedFire() {
    bool held = padFire_ || keyFire_;
    for (const Pointer& p : mouse_) held = held || p.fire;
    for (const auto& [id, p] : fingers_) held = held || p.fire;
    if (held != fireHeld_) {
        fireHeld_ = held;
        input_.FeedButton("Fire1", held);
    }
}

// Uses the rectangle found at the press and only the horizontal position, clamped at both ends. At
// x = 150 on a slider from 100 to 300 with values 0 to 10, t is 0.25 and the value 2.5.
void PointerRouter::SlideTo(Pointer& p, glm::vec2 pos) {
    Slider* s = p.hit.slider.get();
    const Rect& r = p.hit.sliderRect;
    if (!s || !s->interactable || r.width <= 0) return;
    const float t = std::clamp((pos.x - r.x) / r.width, 0.0f, 1.0f);
    const float v = s->minValue + (s->maxValue - s->minValue) * t;
    InputActions::Notify("slide", InputActions::Number(v) + " " + s->gameObject()->Path());
    s->SetValue(v);
}

// Only the part of the content that overhangs the view can scroll: 1000 pixels in a view of 400
// leave 600, so a drag of 60 upwards lowers the position by 0.1. An axis whose content fits is
// left alone, which also avoids dividing by zero.
void PointerRouter::ScrollBy(const UiHit& hit, glm::vec2 px) {
    ScrollRect* s = hit.scroll.get();
    if (!s) return;
    RectTransform* content = s->content.get();
    if (!content) return;
    const Rect c = content->ScreenRect();
    const Rect& v = hit.scrollRect;
    // Dragging the content up shows what is below it, which is a smaller vertical position.
    if (s->vertical && c.height > v.height)
        s->normalizedPosition.y =
            std::clamp(s->normalizedPosition.y - px.y / (c.height - v.height), 0.0f, 1.0f);
    if (s->horizontal && c.width > v.width)
        s->normalizedPosition.x =
            std::clamp(s->normalizedPosition.x - px.x / (c.width - v.width), 0.0f, 1.0f);
    InputActions::Notify("scroll", InputActions::Number(s->normalizedPosition.x) + " " +
                                       InputActions::Number(s->normalizedPosition.y) + " " +
                                       s->gameObject()->Path());
}

void PointerRouter::Press(Pointer& p, glm::vec2 pos, bool fireOnAim, bool aimOnly) {
    // Starts from a blank pointer, so nothing of an earlier press with the same button or finger
    // remains. If that one was firing, the FeedFire at the end notices.
    p = Pointer{};
    p.pos = p.start = pos;
    p.hit = HitTestUi(UiWalker::Collect(engine_), pos);
    if (p.hit.button)
        p.mode = Mode::UiButton;
    else if (p.hit.slider) {
        p.mode = Mode::UiSlider;
        // The slider jumps to the pointer at once, before any drag.
        SlideTo(p, pos);
    } else if (p.hit.scroll)
        p.mode = Mode::UiScroll;
    else if (aimOnly || !fireOnAim)
        p.mode = Mode::Aim;
    else {
        p.mode = Mode::AimFire;
        p.fire = true;
    }
    FeedFire();
}

void PointerRouter::Move(Pointer& p, glm::vec2 pos, glm::vec2 delta) {
    p.pos = pos;
    switch (p.mode) {
        case Mode::UiButton:
            if (p.hit.scroll && glm::distance(pos, p.start) > config.dragToScroll) {
                p.mode = Mode::UiScroll;
                // Scrolls by the whole way since the press, so the content catches up with the
                // pointer; later moves add only their delta. The new mode also means the release
                // no longer clicks.
                ScrollBy(p.hit, pos - p.start);
            }
            break;
        case Mode::UiSlider:
            SlideTo(p, pos);
            break;
        case Mode::UiScroll:
            ScrollBy(p.hit, delta);
            break;
        case Mode::Aim:
        case Mode::AimFire:
            Aim(delta);
            break;
        case Mode::None:
            break;
    }
}

void PointerRouter::Release(Pointer& p, glm::vec2 pos) {
    if (p.mode == Mode::UiButton) {
        // A click needs the release over the same button it started on.
        const UiHit now = HitTestUi(UiWalker::Collect(engine_), pos);
        Button* b = p.hit.button.get();
        if (b && now.button.get() == b) b->ClickAsInput();
    }
    // Cleared before FeedFire, so that a shot held by this pointer ends.
    p = Pointer{};
    FeedFire();
}

void PointerRouter::MouseDown(MouseButton b, glm::vec2 pos) {
    hover_ = pos;
    Pointer& p = mouse_[static_cast<int>(b)];
    if (b == MouseButton::Middle) return;
    // The left button aims and fires, the right one only aims; over the UI both go to the control
    // instead.
    Press(p, pos, b == MouseButton::Left, b == MouseButton::Right);
    // Only the left button clicks; a right press on a button is just swallowed.
    if (b == MouseButton::Right && p.mode == Mode::UiButton) p.mode = Mode::None;
}

void PointerRouter::MouseUp(MouseButton b, glm::vec2 pos) {
    hover_ = pos;
    Release(mouse_[static_cast<int>(b)], pos);
}

void PointerRouter::MouseMove(glm::vec2 pos, glm::vec2 delta) {
    hover_ = pos;
    for (Pointer& p : mouse_)
        if (p.mode != Mode::None) {
            Move(p, pos, delta);
            // Two held buttons dragging must not aim twice.
            if (p.mode == Mode::Aim || p.mode == Mode::AimFire) break;
        }
}

void PointerRouter::MouseLeft() {
    // Without a hover position EndFrame has no mouse edge to report.
    hover_.reset();
}

void PointerRouter::Wheel(glm::vec2 pos, float notches) {
    UiHit hit = HitTestUi(UiWalker::Collect(engine_), pos);
    // A notch counts as a drag of 60 pixels. A positive one drags the content down, which raises
    // the vertical position towards 1, the top.
    ScrollBy(hit, {0, -notches * 60.0f});
}

void PointerRouter::FingerDown(int64_t id, glm::vec2 pos) {
    touchUsed_ = true;
    input_.NoteTouch();
    Pointer& p = fingers_[id];
    const bool onFire = FireArea().Contains(pos);
    // A finger in the fire area aims and fires, elsewhere it only aims. Press looks at the UI
    // first, so a button lying in that area still works as a button.
    Press(p, pos, onFire, !onFire);
}

void PointerRouter::FingerMove(int64_t id, glm::vec2 pos, glm::vec2 delta) {
    // A finger that was never pressed, or is already up, is ignored.
    auto it = fingers_.find(id);
    if (it != fingers_.end()) Move(it->second, pos, delta);
}

void PointerRouter::FingerUp(int64_t id, glm::vec2 pos) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Release(it->second, pos);
    fingers_.erase(it);
    FeedFire();
}

void PointerRouter::Gamepad(glm::vec2 stick, float trigger, float dt) {
    // A dead zone, then a curve that keeps small deflections fine for the scope.
    auto shape = [](float v) {
        const float a = std::abs(v);
        if (a < 0.15f) return 0.0f;
        // Measured from the rim of the dead zone, so the output starts at 0 there without a jump
        // and still reaches 1. A deflection of 0.575 gives t = 0.5 and an output of 0.25; copysign
        // restores the direction.
        const float t = (a - 0.15f) / 0.85f;
        return std::copysign(t * t, v);
    };
    const glm::vec2 s{shape(stick.x), shape(stick.y)};
    if (s != glm::vec2(0)) {
        // A held stick is a speed, so it is multiplied by the frame's time, while a drag in Aim is
        // a distance already.
        const float k = config.stickDegreesPerSecond * dt * Sensitivity();
        input_.FeedAxis("Mouse X", s.x * k);
        input_.FeedAxis("Mouse Y", s.y * k);
    }
    // Set anew on each call, so the trigger's release is noticed only if calls go on after it.
    padFire_ = trigger > 0.45f;
    FeedFire();
}

void PointerRouter::Keys(glm::vec2 arrows, bool fire, float dt) {
    if (arrows != glm::vec2(0)) {
        const float k = config.keyDegreesPerSecond * dt * Sensitivity();
        input_.FeedAxis("Mouse X", arrows.x * k);
        input_.FeedAxis("Mouse Y", arrows.y * k);
    }
    keyFire_ = fire;
    FeedFire();
}

void PointerRouter::EndFrame() {
    // Fingers come first; the mouse is asked only when no aiming finger is at an edge.
    TouchInput::Edge edge = TouchInput::Edge::None;
    for (const auto& [id, p] : fingers_)
        if (p.mode == Mode::Aim || p.mode == Mode::AimFire)
            if (TouchInput::Edge e = EdgeAt(p.pos); e != TouchInput::Edge::None) edge = e;
    // A mouse turns at the edge only while it drags there: a pointer merely resting near the side (or
    // reaching for a button there) must not spin the view.
    if (edge == TouchInput::Edge::None && hover_)
        for (const Pointer& p : mouse_)
            if (p.mode == Mode::Aim || p.mode == Mode::AimFire)
                if (TouchInput::Edge e = EdgeAt(*hover_); e != TouchInput::Edge::None) edge = e;
    // Fed even when it is None, so the last edge does not linger.
    input_.FeedEdge(edge);
}

}  // namespace ls
