/*
 * Turns the start-up phase and the services' statuses into one progress figure and one status
 * line. Each Update works both out afresh, keeps them for the accessors and DumpState, then copies
 * them to the bar and the text if those are set.
 */
#include "frontend/SplashProgress.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "frontend/GameStater.h"
#include "frontend/ServicesLink.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ls {

void SplashProgress::Update() {
    const GameStater* s = Stater.get();
    // With no stater the phase counts as Starting.
    const GameStater::Phase phase = s ? s->phase() : GameStater::Phase::Starting;
    const std::vector<ServicesLink::Step> steps = ServicesLink::Steps();
    int done = 0;
    std::string waiting, failed;
    for (const ServicesLink::Step& step : steps) {
        // A failed service counts as done, so it cannot hold the bar back. Only the first
        // unfinished one is named as waiting.
        if (step.status == ServicesLink::kSuccessfull || step.status == ServicesLink::kFailed) ++done;
        if (step.status == ServicesLink::kFailed)
            failed += (failed.empty() ? "" : ", ") + step.name;
        else if (step.status != ServicesLink::kSuccessfull && waiting.empty())
            waiting = step.name;
    }
    // No steps counts as complete, which also avoids dividing by zero.
    const float services = steps.empty() ? 1.0f : static_cast<float>(done) / static_cast<float>(steps.size());
    switch (phase) {
        case GameStater::Phase::Starting:
            progress_ = 0.1f + 0.1f * services;
            status_ = "STARTING";
            break;
        case GameStater::Phase::Consent:
            progress_ = 0.2f + 0.1f * services;
            status_ = "WAITING FOR YOUR CONSENT";
            break;
        case GameStater::Phase::WaitingForServices:
            // The phases' bands meet at 0.2 and 0.3. Here two of four services done gives 0.3 +
            // 0.6 * 0.5 = 0.6.
            progress_ = 0.3f + 0.6f * services;
            status_ = waiting.empty() ? "SERVICES READY" : "STARTING " + waiting;
            break;
        case GameStater::Phase::Leaving:
            progress_ = 1.0f;
            status_ = "LOADING";
            break;
    }
    if (!failed.empty()) status_ += "  -  NOT AVAILABLE: " + failed;
    if (Image* f = Fill.get()) f->fillAmount = std::clamp(progress_, 0.0f, 1.0f);
    if (Text* t = StatusText.get()) t->text = status_;
}

void SplashProgress::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["progress"] = progress_;
    out["status"] = status_;
}

}  // namespace ls
