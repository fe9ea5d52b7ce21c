/*
 * Builds a banner as a coloured panel with two labels, then places it by rewriting its anchors.
 * Create leaves the object inactive, and its owner switches it on through SetVisible. The position
 * is kept in a field as well, which the state dump reports.
 */
#include "platform/ads/BannerAdView.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace ls {

using Ui::Anchor;

namespace {
// Every format other than SquareBanner gets the strip size.
glm::vec2 SizeOf(AdUnitFormat f) {
    // Canvas units on the 1280 x 720 reference: a leaderboard strip, or the medium rectangle.
    return f == AdUnitFormat::SquareBanner ? glm::vec2(300, 250) : glm::vec2(728, 90);
}
}  // namespace

BannerAdView* BannerAdView::Create(GameObject* parent, const std::string& name, AdUnitFormat format,
                                   const AdFill& fill, AdScreenPosition position) {
    Engine::Get().BeginBuild();
    const glm::vec2 size = SizeOf(format);
    Image* panel = Ui::Panel(parent, name, fill.color, Anchor::Bottom(), {0, 0}, size);
    // Drawn over the UI but not in its way: presses go to what lies under the banner.
    panel->raycastTarget = false;
    auto* view = panel->gameObject()->AddComponent<BannerAdView>();
    view->format = format;
    GameObject* g = panel->gameObject();
    const float fontSize = format == AdUnitFormat::SquareBanner ? 30.0f : 28.0f;
    // Labels are raycast targets of their own, so each is switched off like the panel; otherwise
    // the text would catch presses.
    Ui::Label(g, "Title", fill.title, fontSize, Anchor::Fill(), {0, 10}, {0, 0})->raycastTarget = false;
    Ui::Label(g, "TestAdLabel", "Test Ad", 18, Anchor::BottomRight(), {-8, 4}, {120, 24},
              Color(1, 1, 1, 0.8f))
        ->raycastTarget = false;
    g->SetActive(false);
    Engine::Get().EndBuild();
    // The panel was built at the bottom, so this moves it when the top is wanted.
    view->SetPosition(position);
    return view;
}

void BannerAdView::SetPosition(AdScreenPosition p) {
    position = p;
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const Anchor a = p == AdScreenPosition::Top ? Anchor::Top() : Anchor::Bottom();
    rt->anchorMin = a.min;
    rt->anchorMax = a.max;
    // Anchors and pivot change together: with the pivot on the same edge as the anchors, a zero
    // offset puts the banner flush against that edge.
    rt->pivot = a.pivot;
    rt->anchoredPosition = {0, 0};
}

void BannerAdView::SetVisible(bool visible) {
    gameObject()->SetActive(visible);
}

void BannerAdView::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["format"] = ToString(format);
    out["position"] = position == AdScreenPosition::Top ? "Top" : "Bottom";
}

}  // namespace ls
