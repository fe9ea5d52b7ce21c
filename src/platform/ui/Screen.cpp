/*
 * Keeps the screen's size, density and safe area in one file-wide state that the layout code
 * reads.
 */
#include "platform/ui/Screen.h"

namespace ls {

namespace {
int g_w = 1280, g_h = 720;
float g_dpi = 96.0f;
bool g_safeSet = false;
Rect g_safe;
}  // namespace

int Screen::sleepTimeout = -2;  // the system setting

int Screen::width() {
    return g_w;
}
int Screen::height() {
    return g_h;
}
float Screen::dpi() {
    return g_dpi;
}
Rect Screen::safeArea() {
    return g_safeSet ? g_safe : Rect{0, 0, static_cast<float>(g_w), static_cast<float>(g_h)};
}
void Screen::SetSize(int w, int h, float dpi) {
    // At least one pixel each way; a zero height would make the canvas scale zero, and
    // RectTransform::Size() divides by it.
    g_w = w > 0 ? w : 1;
    g_h = h > 0 ? h : 1;
    g_dpi = dpi;
}
void Screen::SetSafeArea(const Rect& r) {
    g_safe = r;
    // An empty rectangle brings back the whole screen.
    g_safeSet = r.width > 0 && r.height > 0;
}

}  // namespace ls
