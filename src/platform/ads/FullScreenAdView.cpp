/*
 * Runs one full-screen ad from opening to closing. Create builds the widgets and starting times,
 * Update advances the clock and grants the reward, and Refresh copies the timing into the
 * countdown text and close button. The owner sets onReward and onClosed after Create returns.
 * Closing ends the updates, so a reward not yet given is lost.
 */
#include "platform/ads/FullScreenAdView.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace ls {

using Ui::Anchor;

FullScreenAdView* FullScreenAdView::Create(GameObject* parent, AdUnitFormat format, const AdFill& fill) {
    Engine::Get().BeginBuild();
    Image* back = Ui::Panel(parent, "FullScreenAd", fill.color);
    // The backdrop is a button without listeners, so a press anywhere belongs to the ad, not the game.
    back->gameObject()->AddComponent<Button>();
    auto* view = back->gameObject()->AddComponent<FullScreenAdView>();
    view->format = format;
    // A negative duration counts as zero, in which case a rewarded ad pays on its first Update.
    view->remaining = std::max(0.0f, fill.seconds);
    // Zero makes a rewarded ad closable from the start, because shownFor also begins at zero.
    view->closableAfter = format == AdUnitFormat::Rewarded ? 0.0f : kInterstitialClosableAfter;
    view->reward_ = fill.reward;
    GameObject* g = back->gameObject();
    Ui::Label(g, "Title", fill.title, 72, Anchor::Centre(), {0, 120}, {1100, 100})->bold = true;
    Ui::Label(g, "TestAdLabel", "Test Ad", 40, Anchor::Centre(), {0, 20}, {600, 60}, Color(1, 1, 1, 0.85f));
    Ui::Label(g, "Kind", format == AdUnitFormat::Rewarded ? "Rewarded Video" : "Interstitial", 30,
              Anchor::Centre(), {0, -40}, {600, 44}, Color(1, 1, 1, 0.7f));
    view->countdown_ = Ui::Label(g, "Countdown", "", 48, Anchor::Centre(), {0, -120}, {600, 70});
    view->close_ = Ui::MakeButton(g, "CloseBtn", "X", Anchor::TopRight(), {-20, -20}, {90, 90},
                                  Color(0.1f, 0.1f, 0.1f, 0.85f));
    Engine::Get().EndBuild();
    view->close_->AddListener([view] { view->Close(); });
    // Fills in the countdown and button state now, so they are right before the first Update.
    view->Refresh();
    return view;
}

void FullScreenAdView::Update() {
    if (closed) return;
    const float dt = Time::unscaledDeltaTime();
    shownFor += dt;
    remaining = std::max(0.0f, remaining - dt);
    if (remaining <= 0.0f && format == AdUnitFormat::Rewarded && !rewardGiven) {
        // Set before the callback, so the reward cannot be reported twice even if the handler
        // re-enters this view.
        rewardGiven = true;
        if (onReward) onReward(reward_);
    }
    Refresh();
}

void FullScreenAdView::Refresh() {
    if (Text* t = countdown_.get()) {
        // Rounded up, so 4.2 seconds left reads "5" and "1" stays until the time has run out.
        if (remaining > 0.0f)
            t->text = std::to_string(static_cast<int>(std::ceil(remaining)));
        else
            t->text = format == AdUnitFormat::Rewarded ? "Reward earned" : "";
    }
    if (Button* b = close_.get()) b->interactable = shownFor >= closableAfter;
}

// Does not check closableAfter itself: the waiting time is enforced only by the button's
// interactable flag. Repeated calls do nothing, so onClosed runs at most once.
void FullScreenAdView::Close() {
    if (closed) return;
    closed = true;
    Destroy(gameObject());
    if (onClosed) onClosed();
}

void FullScreenAdView::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["format"] = ToString(format);
    out["remaining"] = remaining;
    out["rewardGiven"] = rewardGiven;
    out["closable"] = shownFor >= closableAfter;
}

}  // namespace ls
