/*
 * Turns a list of timed rules into one opacity, flash, scale and offset per frame. The builder
 * calls append a rule and its start time at the same index; a cue sets that time, and Evaluate
 * rebuilds the whole result from the time elapsed since, so nothing accumulates between frames. A
 * negative start time marks an idle rule. Awake has to come before triggers or bools can have an
 * effect, because it finds the Animator they are read from.
 */
#include "platform/ui/UiAnimation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace ls {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Cubic ease, fast at first and slow at the end: 0.5 gives 1 - 0.125 = 0.875.
float EaseOut(float u) {
    const float v = 1.0f - u;
    return 1.0f - v * v * v;
}
// Rules with these cues wrap round for as long as Holding is true; the others run once and go
// idle.
bool Repeats(UiAnimation::Cue c) {
    return c == UiAnimation::Cue::Bool || c == UiAnimation::Cue::Always;
}
}  // namespace

const char* UiAnimation::EffectName(Effect e) {
    switch (e) {
        case Effect::Flash:
            return "Flash";
        case Effect::Pop:
            return "Pop";
        case Effect::PopIn:
            return "PopIn";
        case Effect::FadeIn:
            return "FadeIn";
        case Effect::SlideIn:
            return "SlideIn";
        case Effect::Pulse:
            return "Pulse";
    }
    return "";
}

UiAnimation& UiAnimation::Add(Rule r) {
    // Evaluate divides by the duration, so zero and negative ones are raised to a hundredth of a
    // second.
    r.duration = std::max(r.duration, 0.01f);
    rules_.push_back(std::move(r));
    // Keeps started_ as long as rules_, since one index reads both. A Shown rule added after
    // OnEnable stays idle until the next enabling.
    started_.push_back(-1.0);
    return *this;
}

UiAnimation& UiAnimation::OnTrigger(const std::string& trigger, Effect effect, float duration, float amount) {
    return Add({Cue::Trigger, trigger, effect, duration, amount, {0, 0}});
}

UiAnimation& UiAnimation::WhileBool(const std::string& name, Effect effect, float period, float amount) {
    return Add({Cue::Bool, name, effect, period, amount, {0, 0}});
}

UiAnimation& UiAnimation::OnShown(Effect effect, float duration, float amount, glm::vec2 from) {
    return Add({Cue::Shown, "", effect, duration, amount, from});
}

UiAnimation& UiAnimation::WhileEnabled(Effect effect, float period, float amount) {
    return Add({Cue::Always, "", effect, period, amount, {0, 0}});
}

void UiAnimation::Awake() {
    // Looked up once; an Animator added to the object later is not noticed.
    animator_ = gameObject()->GetComponent<Animator>();
    // Triggers fired before this element was first shown are past.
    if (Animator* a = animator_.get()) seenTriggers_ = a->TriggerSerial();
}

void UiAnimation::OnEnable() {
    const double now = Time::unscaledTime();
    for (size_t i = 0; i < rules_.size(); ++i)
        if (rules_[i].cue == Cue::Shown) started_[i] = now;
    // Shown after this frame's evaluation: what was left from the last showing must not be drawn.
    Evaluate(now);
}

void UiAnimation::LateUpdate() {
    Evaluate(Time::unscaledTime());
}

// Where there is an Animator, its enabled state decides an Always rule, not this component's.
// Without one a Bool rule never holds.
bool UiAnimation::Holding(const Rule& r) const {
    const Animator* a = animator_.get();
    if (r.cue == Cue::Bool) return a && a->enabled() && a->GetBool(r.name);
    if (r.cue == Cue::Always) return a ? a->enabled() : enabled();
    return false;
}

void UiAnimation::TakeCues(double now) {
    Animator* a = animator_.get();
    if (a && a->TriggerSerial() != seenTriggers_) {
        const auto& fired = a->TriggersFired();
        // The new triggers are the last ones in the list, and the cap keeps the start index from
        // wrapping below zero. With serial 12, 9 seen and 5 listed, k runs from 2 to 4. A trigger
        // fired again restarts its effect from the beginning.
        const uint64_t fresh = std::min<uint64_t>(a->TriggerSerial() - seenTriggers_, fired.size());
        seenTriggers_ = a->TriggerSerial();
        for (size_t k = fired.size() - static_cast<size_t>(fresh); k < fired.size(); ++k)
            for (size_t i = 0; i < rules_.size(); ++i)
                if (rules_[i].cue == Cue::Trigger && rules_[i].name == fired[k]) started_[i] = now;
    }
    for (size_t i = 0; i < rules_.size(); ++i) {
        if (!Repeats(rules_[i].cue)) continue;
        const bool hold = Holding(rules_[i]);
        // Only an idle rule is started; resetting the time each frame would hold the effect at its
        // first moment.
        if (hold && started_[i] < 0) started_[i] = now;
        if (!hold) started_[i] = -1.0;
    }
}

void UiAnimation::Evaluate(double now) {
    TakeCues(now);
    opacity_ = 1.0f;
    flash_ = 0.0f;
    scale_ = 1.0f;
    offset_ = {0, 0};
    for (size_t i = 0; i < rules_.size(); ++i) {
        if (started_[i] < 0) continue;
        const Rule& r = rules_[i];
        const float elapsed = static_cast<float>(std::max(now - started_[i], 0.0));
        float u = elapsed / r.duration;
        if (Repeats(r.cue)) {
            // Keeps the position within the period: 0.75 s at a period of 0.3 is 2.5 rounds, so
            // 0.5.
            u -= std::floor(u);
        } else if (u >= 1.0f) {
            // The one-shot effects reach their neutral value at u = 1, so dropping the rule here
            // causes no jump.
            started_[i] = -1.0;
            continue;
        }
        switch (r.effect) {
            case Effect::Flash: {
                // Full in the frame it starts, so even one frame of it is seen; then fading.
                const float v = 1.0f - u;
                flash_ = std::max(flash_, r.amount * v * v);
                break;
            }
            case Effect::Pop:
                // Half a sine wave: with amount 0.2 the scale peaks at 1.2 halfway through.
                scale_ *= 1.0f + r.amount * std::sin(kPi * u);
                break;
            case Effect::PopIn: {
                const float v = 1.0f - u;
                scale_ *= 1.0f + r.amount * v * v * v;
                // Opaque after the first quarter, while the scale is still settling.
                opacity_ *= std::min(1.0f, u * 4.0f);
                break;
            }
            case Effect::FadeIn:
                opacity_ *= u * u * (3.0f - 2.0f * u);
                break;
            case Effect::SlideIn: {
                const float e = EaseOut(u);
                // At u = 0.5 an eighth of the way is left, so 40 units have shrunk to 5.
                offset_ += r.from * (1.0f - e);
                opacity_ *= std::min(1.0f, u * 2.0f);
                break;
            }
            case Effect::Pulse:
                // The cosine term is zero at both ends of the period, so the wrap does not show.
                scale_ *= 1.0f + r.amount * 0.5f * (1.0f - std::cos(2.0f * kPi * u));
                break;
        }
    }
}

std::string UiAnimation::Playing() const {
    std::string names;
    for (size_t i = 0; i < rules_.size(); ++i)
        if (started_[i] >= 0) {
            if (!names.empty()) names += ' ';
            names += EffectName(rules_[i].effect);
        }
    return names;
}

void UiAnimation::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["playing"] = Playing();
    out["opacity"] = opacity_;
    out["flash"] = flash_;
    out["scale"] = scale_;
    out["offset"] = {offset_.x, offset_.y};
}

}  // namespace ls
