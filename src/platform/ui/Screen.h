#pragma once
#include <glm/glm.hpp>

namespace ls {

// The screen the UI is laid out on: its size in pixels and the safe area inside it.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner, y up
    bool Contains(const glm::vec2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

struct Screen {
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
    static void SetSize(int width, int height, float dpi = 96.0f);
    static void SetSafeArea(const Rect& r);  // default: the whole screen
    // Screen-sleep timeout in seconds; -1 never sleeps.
    static int sleepTimeout;
    static constexpr int NeverSleep = -1;
};

}  // namespace ls
