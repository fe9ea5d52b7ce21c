/*
 * Splits one window or door piece into several thin boxes laid out in the opening's own axes. A
 * local helper copies the source piece, then overrides name, place, size and colour, so fields it
 * leaves alone carry over. Any non-empty opening other than "window" takes the door branch.
 */
#include "mission/content/OpeningFrames.h"

#include <algorithm>

namespace ls {

namespace {

// Frame width and how far each layer stands out from the opening's own face, in metres.
constexpr float kFrame = 0.09f, kPaneOut = 0.02f, kTransom = 0.07f;

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

Color Shade(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1};
}

}  // namespace

std::vector<MapPiece> OpeningFrames::Dress(const MapPiece& o, const Color& sky) {
    if (o.opening.empty()) return {o};
    const glm::vec3 s = o.size;
    auto part = [&](const char* suffix, glm::vec3 local, glm::vec3 size, const Color& c) {
        MapPiece p = o;
        p.name = o.name + "_" + suffix;
        p.opening.clear();
        // The offset is in the opening's own axes, so it is rotated before being added to the
        // world position.
        p.position = o.position + o.rotation * local;
        p.size = size;
        p.color = c;
        p.collider = false;
        p.trigger = false;
        p.variation = 0;
        p.tiled = 0;
        p.water.reset();
        return p;
    };
    std::vector<MapPiece> out;
    if (o.opening == "window") {
        out.push_back(part("Frame", {0, 0, 0}, {s.x + 2 * kFrame, s.y + 2 * kFrame, s.z}, o.frameColor));
        // Two equal panes leave the transom gap, where the frame behind shows. With s.y = 1.27
        // each pane is 0.6 high and centred at ±0.335, so the upper one spans 0.035 to 0.635.
        const float pane = (s.y - kTransom) * 0.5f;
        const float z = kPaneOut;
        // The upper pane catches the sky, the lower one looks into the dark room.
        out.push_back(
            part("PaneUpper", {0, (kTransom + pane) * 0.5f, z}, {s.x, pane, s.z}, Mix(o.color, sky, 0.38f)));
        out.push_back(
            part("PaneLower", {0, -(kTransom + pane) * 0.5f, z}, {s.x, pane, s.z}, Shade(o.color, 0.8f)));
    } else {
        // Raised by half the extra height, so the frame grows only upwards and its bottom stays
        // level with the door's.
        out.push_back(
            part("Frame", {0, kFrame * 0.5f, 0}, {s.x + 2 * kFrame, s.y + kFrame, s.z}, o.frameColor));
        MapPiece leaf = part("Leaf", {0, 0, kPaneOut}, s, o.color);
        leaf.variation = o.variation;
        out.push_back(leaf);
        out.push_back(part("Handle", {s.x * 0.5f - 0.14f, -0.05f * s.y, kPaneOut + s.z * 0.5f + 0.02f},
                           {0.1f, 0.05f, 0.05f}, Color{0.78f, 0.7f, 0.42f, 1}));
        out.push_back(part("Step", {0, -s.y * 0.5f + 0.06f, 0.2f}, {s.x + 0.5f, 0.12f, 0.4f},
                           Shade(o.frameColor, 0.75f)));
    }
    return out;
}

}  // namespace ls
