#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Screen.h"

namespace ls {

class Canvas;

// One UI element as it is on screen this frame, in drawing order (later ones are on top).
struct UiItem {
    GameObject* go = nullptr;
    Rect rect;  // screen pixels, y up, scrolling applied
    Rect clip;  // the scroll views it is inside, intersected
    bool clipped = false;
    float alpha = 1;  // the canvas groups and animations above it and on it, multiplied
    float flash = 0;  // how far its own graphic is raised towards opaque (a UiAnimation flash)
    bool groupsInteractable = true;
    bool blocksRaycasts = true;
    bool dimmed = false;  // part of a button that cannot be clicked now
    float scale = 1;      // canvas units to pixels, animated growth included
    int canvas = 0;       // the position of its canvas in drawing order
    // Turned in the plane of the screen by its own and its parents' rotations about their pivots: a point p
    // of `rect` is drawn at R(turn) p + turnOffset. Hit tests go by `rect` alone.
    float turn = 0;  // radians, counter-clockwise
    glm::vec2 turnOffset{0, 0};
    bool Turned() const { return turn != 0 || turnOffset != glm::vec2(0, 0); }
    glm::vec2 Turn(glm::vec2 p) const;
};

// Walks every active canvas, lowest sorting order first (ties in creation order), and its elements in
// hierarchy order. Both the renderer and the pointer use it, so what is clicked is what is drawn.
class UiWalker {
public:
    static std::vector<UiItem> Collect(const Engine& engine);
    // The same from canvases found already (in creation order), saving a walk over the whole scene.
    static std::vector<UiItem> Collect(std::vector<Canvas*> canvases);
    // Where a scroll view's content is moved by its normalized position, in pixels.
    static glm::vec2 ScrollOffset(const Rect& viewport, const Rect& content, const glm::vec2& normalized,
                                  bool horizontal, bool vertical);
    static Rect Intersect(const Rect& a, const Rect& b);
};

}  // namespace ls
