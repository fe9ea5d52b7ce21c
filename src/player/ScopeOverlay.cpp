#include "player/ScopeOverlay.h"

#include <string>

#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace ls {

namespace {
using Ui::Anchor;

const Color kBlack{0, 0, 0, 1};
const Color kInk{0.02f, 0.02f, 0.02f, 0.95f};  // the reticle's lines

Image* Flat(GameObject* parent, const std::string& name, const Color& c, Anchor a, glm::vec2 pos,
            glm::vec2 size, float corner = 0) {
    Image* i = Ui::Panel(parent, name, c, a, pos, size);
    i->raycastTarget = false;
    i->cornerRadius = corner;
    return i;
}
}  // namespace

ScopeOverlay ScopeOverlay::Build() {
    constexpr float R = kLensDiameter * 0.5f;
    // The masks reach a little under the lens picture, so no seam shows where they meet.
    constexpr float kOverlap = 10.0f;
    ScopeOverlay s;
    // A canvas of its own under the touch controls and the HUD, so the counters, the health bar, the fire
    // control and the aim dot stay readable over the black beyond the lens.
    GameObject* canvas = Ui::Canvas("ScopeCanves", kSortingOrder);
    s.root = Ui::Node(canvas, "ScopeBaseObject");
    GameObject* scope = s.root;
    Flat(scope, "ScopeMaskLeft", kBlack, Anchor{{0, 0}, {0.5f, 1}, {0.5f, 0.5f}}, {-(R - kOverlap) * 0.5f, 0},
         {-(R - kOverlap), 0});
    Flat(scope, "ScopeMaskRight", kBlack, Anchor{{0.5f, 0}, {1, 1}, {0.5f, 0.5f}}, {(R - kOverlap) * 0.5f, 0},
         {-(R - kOverlap), 0});
    Flat(scope, "ScopeMaskTop", kBlack, Anchor::Top(), {0, kOverlap}, {kLensDiameter, 2 * kOverlap});
    Flat(scope, "ScopeMaskBottom", kBlack, Anchor::Bottom(), {0, -kOverlap}, {kLensDiameter, 2 * kOverlap});
    Ui::Panel(scope, "ScopeLens", kBlack, Anchor::Centre(), {0, 0}, {kLensDiameter, kLensDiameter},
              "scopelens")
        ->raycastTarget = false;

    // Mil-dot reticle: fine cross through the whole lens, thick posts from the rim to 5 mils off centre.
    GameObject* ret = Ui::Node(scope, "Reticle", Anchor::Centre(), {0, 0}, {kLensDiameter, kLensDiameter});
    Flat(ret, "CrossHorizontal", kInk, Anchor::Centre(), {0, 0}, {kLensDiameter, 2});
    Flat(ret, "CrossVertical", kInk, Anchor::Centre(), {0, 0}, {2, kLensDiameter});
    const float postStart = kMil * (kDotsPerArm + 1.0f);
    const float postLength = R - postStart;
    const float thick = 9.0f;
    Flat(ret, "PostLeft", kInk, Anchor::Centre(), {-(postStart + postLength * 0.5f), 0}, {postLength, thick});
    Flat(ret, "PostRight", kInk, Anchor::Centre(), {postStart + postLength * 0.5f, 0}, {postLength, thick});
    Flat(ret, "PostBottom", kInk, Anchor::Centre(), {0, -(postStart + postLength * 0.5f)},
         {thick, postLength});
    Flat(ret, "PostTop", kInk, Anchor::Centre(), {0, postStart + postLength * 0.5f},
         {thick * 0.6f, postLength});
    const glm::vec2 arms[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const char* armNames[4] = {"Right", "Left", "Up", "Down"};
    for (int a = 0; a < 4; ++a)
        for (int i = 1; i <= kDotsPerArm; ++i)
            Flat(ret, std::string("MilDot") + armNames[a] + std::to_string(i), kInk, Anchor::Centre(),
                 arms[a] * (kMil * static_cast<float>(i)), {7, 7}, 3.5f);
    // Range marks between the lower dots, for holding over at distance.
    for (int i = 0; i < kDotsPerArm; ++i)
        Flat(ret, "RangeMark" + std::to_string(i + 1), kInk, Anchor::Centre(),
             {0, -(kMil * (static_cast<float>(i) + 0.5f))}, {i % 2 ? 14.0f : 9.0f, 2});

    // The graduated ring inside the rim; it turns as the zoom steps (the controller's rotater).
    GameObject* ring =
        Ui::Node(scope, "ScopeRotater", Anchor::Centre(), {0, 0}, {kLensDiameter, kLensDiameter});
    for (int i = 0; i < kRingTicks; ++i) {
        GameObject* spoke = Ui::Node(ring, "Tick" + std::to_string(i), Anchor::Fill());
        spoke->transform().SetLocalRotation(Quat::Euler(0, 0, 360.0f * static_cast<float>(i) / kRingTicks));
        const bool major = i % 3 == 0;
        Flat(spoke, "Mark", Color(0.85f, 0.85f, 0.8f, major ? 0.55f : 0.3f), Anchor::Top(), {0, -(R * 0.06f)},
             {major ? 4.0f : 2.0f, major ? 22.0f : 12.0f});
    }
    s.rotater = ring->GetComponent<RectTransform>();
    scope->SetActive(false);
    return s;
}

}  // namespace ls
