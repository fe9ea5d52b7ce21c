/*
 * Flattens the object trees under the canvases into a list of UiItems, each with its final
 * rectangle, turn, clip, alpha and input flags. Collect finds the outermost canvases, sorts them
 * by sortingOrder and walks each tree with Walk::Visit, which adds a parent ahead of its children.
 * What a parent hands down travels by value, so a change reaches its descendants but not its
 * siblings. Scrolling is the exception: a scroll rect stores its content's shift in a map, and
 * Visit picks it up on reaching that content.
 */
#include "platform/video/gl/UiWalker.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiAnimation.h"
#include "platform/video/SceneCollector.h"

namespace ls {

namespace {

// Matches the dynamic type itself, so a class derived from T is passed over. Gives the first live
// match, or null.
template <class T>
T* Exact(const GameObject* go) {
    for (const auto& c : go->Components()) {
        const Component& component = *c;
        if (typeid(component) == typeid(T) && c->IsAlive()) return static_cast<T*>(c.get());
    }
    return nullptr;
}

void FindCanvases(GameObject* go, std::vector<Canvas*>& out) {
    if (!go->activeSelf()) return;
    if (Canvas* c = SceneCollector::CanvasOn(go)) {
        out.push_back(c);
        return;  // a canvas inside a canvas is part of it
    }
    for (Transform* ch : go->transform().children()) FindCanvases(ch->gameObject(), out);
}

// Where an element's animations put the screen: p -> s * p + t.
struct Place {
    float s = 1;
    glm::vec2 t{0, 0};
    Rect Apply(const Rect& r) const { return {s * r.x + t.x, s * r.y + t.y, s * r.width, s * r.height}; }
};

// A turn of the screen plane: p -> R(angle) p + offset.
struct PlaneTurn {
    // In radians.
    float angle = 0;
    glm::vec2 offset{0, 0};
};

glm::vec2 Rotated(glm::vec2 p, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// The element's own turn about the screen's normal, from its local rotation.
float TurnOf(const Transform& t) {
    const glm::vec3 x = t.localRotation() * glm::vec3(1, 0, 0);
    // The x axis points along the normal here, so its direction in the plane would be mere
    // rounding noise.
    if (std::abs(x.x) < 1e-6f && std::abs(x.y) < 1e-6f) return 0;
    return std::atan2(x.y, x.x);
}

// One Walk serves all canvases of a Collect call, which sets scale and canvas before each tree.
struct Walk {
    std::vector<UiItem>& out;
    std::unordered_map<const GameObject*, glm::vec2> contentShift;
    float scale = 1;
    int canvas = 0;

    void Visit(GameObject* go, glm::vec2 offset, float alpha, bool interactable, bool blocks, bool dimmed,
               const Rect* clip, Place place, PlaneTurn turn) {
        if (!go->activeSelf()) return;
        // Added to the offset that is handed down, so the whole subtree of the content scrolls
        // with it.
        if (auto it = contentShift.find(go); it != contentShift.end()) offset += it->second;
        // Alphas multiply, 0.5 inside 0.5 giving 0.25, while a flag once switched off by a parent
        // can't be switched on again further down.
        if (auto* g = Exact<CanvasGroup>(go); g && g->enabled()) {
            alpha *= g->alpha;
            interactable = interactable && g->interactable;
            blocks = blocks && g->blocksRaycasts;
        }
        const UiAnimation* anim = Exact<UiAnimation>(go);
        if (anim && !anim->enabled()) anim = nullptr;
        if (anim) alpha *= anim->opacity();
        // Handed down too, so a label inside a disabled button dims with it.
        if (auto* b = Exact<Button>(go); b && b->enabled() && (!b->interactable || !interactable))
            dimmed = true;
        // A local copy, which a scroll rect can narrow for its children without touching its
        // siblings. The pointer passed down stays valid because this call outlives theirs.
        Rect clipRect = clip ? *clip : Rect{};
        bool clipped = clip != nullptr;
        if (auto* rt = Exact<RectTransform>(go)) {
            Rect r = rt->ScreenRect();
            r.x += offset.x;
            r.y += offset.y;
            if (anim) {
                // Grown about its centre as placed so far, then moved; its children go with it.
                const glm::vec2 c = place.Apply(r).center();
                const float k = anim->scale();
                place.s *= k;
                // The centre c must be taken before place changes. With k = 1.2, c = 100 and no
                // earlier place, t is -0.2 * 100 = -20: 100 stays at 1.2 * 100 - 20 = 100, and 110
                // moves to 112.
                place.t = k * place.t + (1.0f - k) * c + anim->offset() * scale;
            }
            UiItem item;
            item.go = go;
            item.rect = place.Apply(r);
            if (const float a = TurnOf(go->transform()); std::abs(a) > 1e-6f) {
                // Turned about its pivot, then with everything its parents turn.
                const glm::vec2 c{item.rect.x + rt->pivot.x * item.rect.width,
                                  item.rect.y + rt->pivot.y * item.rect.height};
                // Uses the parents' angle, so it must come before the angle is increased. For a
                // pivot at (10, 0), a quarter turn and unturned parents, the offset is (10, 0) -
                // (0, 10) = (10, -10), which brings the turned pivot back to (10, 0).
                turn.offset += Rotated(c - Rotated(c, a), turn.angle);
                turn.angle += a;
            }
            item.turn = turn.angle;
            item.turnOffset = turn.offset;
            item.flash = anim ? anim->flash() : 0.0f;
            // Still the clip from above: a scroll rect's own area is added below, for its
            // children.
            item.clip = clipRect;
            item.clipped = clipped;
            item.alpha = alpha;
            item.groupsInteractable = interactable;
            item.blocksRaycasts = blocks;
            item.dimmed = dimmed;
            item.scale = scale * place.s;
            item.canvas = canvas;
            out.push_back(item);
            if (auto* sr = Exact<ScrollRect>(go); sr && sr->enabled()) {
                clipRect = clipped ? UiWalker::Intersect(clipRect, item.rect) : item.rect;
                clipped = true;
                if (RectTransform* content = sr->content.get()) {
                    Rect cr = content->ScreenRect();
                    cr.x += offset.x;
                    cr.y += offset.y;
                    // Has to be stored before the children are visited. Both rectangles leave out
                    // the animations' place, which Visit applies after the shift.
                    contentShift[content->gameObject()] =
                        UiWalker::ScrollOffset(r, cr, sr->normalizedPosition, sr->horizontal, sr->vertical);
                }
            }
        }
        // Also reached without a RectTransform: such an object adds no item, but its children are
        // still walked.
        for (Transform* ch : go->transform().children())
            Visit(ch->gameObject(), offset, alpha, interactable, blocks, dimmed,
                  clipped ? &clipRect : nullptr, place, turn);
    }
};

}  // namespace

// Takes a point of the unturned rect to where it shows on screen.
glm::vec2 UiItem::Turn(glm::vec2 p) const {
    return Rotated(p, turn) + turnOffset;
}

// Rectangles that don't meet give zero size, not a negative one: spans 0..10 and 20..30 give x0 =
// 20, x1 = 10 and width 0.
Rect UiWalker::Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Gives the shift to add to the content, not its new position. Content smaller than the viewport
// has an extent of 0, so it stays at the left or top edge whatever n says.
glm::vec2 UiWalker::ScrollOffset(const Rect& viewport, const Rect& content, const glm::vec2& n,
                                 bool horizontal, bool vertical) {
    glm::vec2 shift{0, 0};
    if (horizontal) {
        const float extent = std::max(0.0f, content.width - viewport.width);
        const float left = viewport.x - std::clamp(n.x, 0.0f, 1.0f) * extent;
        shift.x = left - content.x;
    }
    if (vertical) {
        // 1 shows the top of the content, 0 its bottom.
        const float extent = std::max(0.0f, content.height - viewport.height);
        // For a viewport 0..100 and content 0..300 the extent is 200: n.y = 1 puts the top at 100,
        // a shift of -200, and n.y = 0 puts it at 300, a shift of 0.
        const float top = viewport.y + viewport.height + (1.0f - std::clamp(n.y, 0.0f, 1.0f)) * extent;
        shift.y = top - (content.y + content.height);
    }
    return shift;
}

std::vector<UiItem> UiWalker::Collect(const Engine& engine) {
    std::vector<Canvas*> canvases;
    for (GameObject* root : engine.RootObjects()) FindCanvases(root, canvases);
    return Collect(std::move(canvases));
}

std::vector<UiItem> UiWalker::Collect(std::vector<Canvas*> canvases) {
    // Stable, so canvases with equal sortingOrder keep the order they came in.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiItem> out;
    Walk w{out, {}};
    for (size_t i = 0; i < canvases.size(); ++i) {
        w.scale = canvases[i]->ScaleFactor();
        // The index in sorted order, not in the list passed in.
        w.canvas = static_cast<int>(i);
        w.Visit(canvases[i]->gameObject(), {0, 0}, 1.0f, true, true, false, nullptr, Place{}, PlaneTurn{});
    }
    return out;
}

}  // namespace ls
