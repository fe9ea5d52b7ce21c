/*
 * Keeps a record per ad unit and turns the fill source's answers into banners and full-screen
 * views. Load creates a fresh record with its own serial and requests a fill; Answer matches the
 * reply to that record, stores it and fires the events. Banners are created as soon as their fill
 * arrives, while a full-screen ad waits for Show. Handlers may call back into the network and
 * replace or erase records, so events are copied and records looked up again around such calls.
 */
#include "platform/ads/ServedAdNetwork.h"

#include "platform/ads/BannerAdView.h"
#include "platform/ads/FullScreenAdView.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"

namespace ls {

std::string ToString(AdUnitFormat f) {
    switch (f) {
        case AdUnitFormat::Banner:
            return "Banner";
        case AdUnitFormat::SquareBanner:
            return "SquareBanner";
        case AdUnitFormat::Interstitial:
            return "Interstitial";
        case AdUnitFormat::Rewarded:
            return "Rewarded";
        case AdUnitFormat::AppOpen:
            return "AppOpen";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

ServedAdNetwork::ServedAdNetwork(std::string name, std::unique_ptr<AdFillSource> source)
    : name_(std::move(name)), source_(std::move(source)) {}

ServedAdNetwork::~ServedAdNetwork() {
    // The callbacks given to the source capture this network, so they must be dropped before it
    // goes away.
    if (source_) source_->CancelAll();
}

void ServedAdNetwork::Initialize(const std::string& sdkKey, std::function<void(const std::string&)> done) {
    if (initialized_ || initializing_) {
        if (done && initialized_) done("");
        return;
    }
    initializing_ = true;
    source_->Start(sdkKey, [this, done](const std::string& error) {
        initializing_ = false;
        // A failed start leaves both flags false, so Initialize can be called again to retry.
        initialized_ = error.empty();
        if (done) done(error);
    });
}

void ServedAdNetwork::Load(AdUnitFormat format, const std::string& unit, AdEvents events) {
    // Removes the old record with its banner, so a reload also forgets visibility and position:
    // the new banner starts hidden at the bottom unless told otherwise before its fill arrives.
    Destroy(unit);
    Unit& u = units_[unit];
    u.format = format;
    u.events = std::move(events);
    // Serials are never reused. If a unit is loaded as 1 and again as 2, the late answer for 1
    // finds serial 2 and is ignored.
    u.serial = nextSerial_++;
    if (!initialized_) {
        // Reported later, like every answer, so a caller never sees its handler run inside Load.
        const uint64_t serial = u.serial;
        deferred_.push_back([this, unit, serial] {
            Answer(unit, serial, AdError{-1, "The network is not started", ""});
        });
        return;
    }
    const uint64_t serial = u.serial;
    source_->RequestFill(format, unit, [this, unit, serial](AdFillSource::Fill fill) {
        Answer(unit, serial, std::move(fill));
    });
}

void ServedAdNetwork::Answer(const std::string& unit, uint64_t serial, AdFillSource::Fill fill) {
    auto it = units_.find(unit);
    if (it == units_.end() || it->second.serial != serial) return;
    Unit& u = it->second;
    if (auto* error = std::get_if<AdError>(&fill)) {
        u.loaded = false;
        // A copy: the handler may load the unit again, which replaces `u`.
        if (auto handler = u.events.failedToLoad) handler(*error);
        return;
    }
    u.fill = std::get<AdFill>(fill);
    u.loaded = true;
    if (u.format == AdUnitFormat::Banner || u.format == AdUnitFormat::SquareBanner) {
        const std::string objectName = name_ + (u.format == AdUnitFormat::Banner ? "Banner" : "SquareBanner");
        u.banner = BannerAdView::Create(Canvas(), objectName, u.format, u.fill, u.position);
        // Applies a visibility requested while the fill was still on its way.
        u.banner->SetVisible(u.visible);
    }
    const AdEvents events = u.events;  // the handlers may load the unit again, which replaces `u`
    if (events.loaded) events.loaded();
    // The loaded handler may have destroyed or reloaded the unit, so `u` cannot be trusted here;
    // only the same load may be paid.
    it = units_.find(unit);
    if (it != units_.end() && it->second.serial == serial) PayBannerIfSeen(it->second);
}

// An impression is what a banner is paid for: the first time its fill is on screen.
void ServedAdNetwork::PayBannerIfSeen(Unit& u) {
    if (!u.banner || !u.loaded || !u.visible || u.paid) return;
    // Marked before the handler runs, so showing the banner again from inside it does not pay
    // twice.
    u.paid = true;
    const AdEvents events = u.events;
    const AdFill fill = u.fill;
    if (events.paid) events.paid(fill.value, fill);
}

void ServedAdNetwork::Flush() {
    source_->Poll();
    std::vector<std::function<void()>> due;
    // Swapped out first, because an answer may call Load and queue another. That one waits for the
    // next Flush instead of changing the list being walked.
    due.swap(deferred_);
    for (auto& fn : due) fn();
}

bool ServedAdNetwork::IsReady(const std::string& unit) const {
    auto it = units_.find(unit);
    return it != units_.end() && it->second.loaded;
}

bool ServedAdNetwork::Show(const std::string& unit) {
    auto it = units_.find(unit);
    if (it == units_.end() || !it->second.loaded) return false;
    Unit& u = it->second;
    if (u.format == AdUnitFormat::Banner || u.format == AdUnitFormat::SquareBanner) return false;
    if (showing_) {
        if (u.events.failedToShow) u.events.failedToShow(AdError{3, "Another ad is on screen", ""});
        // True because the unit does hold an ad; the failure goes through the event, and the ad
        // stays loaded for a later try.
        return true;
    }
    // A full-screen ad is used up by showing it.
    u.loaded = false;
    // The view's callbacks keep their own copy, so reloading or destroying the unit while its ad
    // is on screen does not affect the reward and closed events.
    AdEvents events = u.events;
    const AdFill fill = u.fill;
    FullScreenAdView* view = FullScreenAdView::Create(Canvas(), u.format, fill);
    showing_ = view;
    view->onReward = [events](const AdReward& r) {
        if (events.rewarded) events.rewarded(r);
    };
    view->onClosed = [this, events] {
        // Cleared before the closed event, so the handler can show the next ad at once.
        showing_.reset();
        if (events.closed) events.closed();
    };
    if (events.opened) events.opened();
    if (events.paid) events.paid(fill.value, fill);
    return true;
}

void ServedAdNetwork::Destroy(const std::string& unit) {
    auto it = units_.find(unit);
    if (it == units_.end()) return;
    // The qualifier is needed because the member Destroy hides the free function that removes
    // objects.
    if (BannerAdView* b = it->second.banner.get()) ls::Destroy(b->gameObject());
    units_.erase(it);
}

void ServedAdNetwork::SetBannerVisible(const std::string& unit, bool visible) {
    auto it = units_.find(unit);
    if (it == units_.end()) return;
    // Remembered even when no banner exists yet; Answer applies it later. An unknown unit is
    // ignored, so this has effect only after Load.
    it->second.visible = visible;
    if (BannerAdView* b = it->second.banner.get()) b->SetVisible(visible);
    PayBannerIfSeen(it->second);
}

void ServedAdNetwork::SetBannerPosition(const std::string& unit, AdScreenPosition position) {
    auto it = units_.find(unit);
    if (it == units_.end()) return;
    it->second.position = position;
    if (BannerAdView* b = it->second.banner.get()) b->SetPosition(position);
}

bool ServedAdNetwork::FullScreenShowing() const {
    return static_cast<bool>(showing_.get());
}

GameObject* ServedAdNetwork::Canvas() {
    if (GameObject* c = canvas_.get()) return c;
    // Found by name, so several networks share one canvas. One already being destroyed is
    // replaced, and the new one is kept across scene loads.
    GameObject* c = GameObject::Find(kCanvasName);
    if (!c || c->IsBeingDestroyed()) {
        c = Ui::Canvas(kCanvasName, kCanvasOrder);
        DontDestroyOnLoad(c);
    }
    canvas_ = c;
    return c;
}

}  // namespace ls
