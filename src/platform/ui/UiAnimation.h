#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class Animator;

// Timed looks of a UI element: a flash of its own graphic, a scale pop, a fade or slide in, a pulse. Each
// rule names what starts it: a trigger of the Animator on the same object, one of that Animator's bools
// (repeating while it is true), the element being shown, or nothing (repeating while the Animator, or this
// component when there is none, is enabled). The result is worked out after all updates on the unscaled
// clock, so a paused game's screens still move and a headless run has the same values as the window; the
// UI walker applies it to the element and everything under it, and the scene dump shows it.
class UiAnimation : public Component {
    LS_COMPONENT(UiAnimation)
public:
    enum class Effect {
        Flash,    // the element's own graphic goes to `amount` opacity at once and fades back
        Pop,      // grows by `amount` and settles back
        PopIn,    // appears `amount` larger and fading in, then settles to its size
        FadeIn,   // from transparent
        SlideIn,  // from `from` canvas units away, fading in
        Pulse,    // grows by `amount` and back, once per `duration`
    };
    enum class Cue { Trigger, Bool, Shown, Always };
    struct Rule {
        Cue cue = Cue::Shown;
        std::string name;  // the trigger or bool
        Effect effect = Effect::FadeIn;
        float duration = 0.3f;  // seconds; the period of a repeating one
        float amount = 1.0f;
        glm::vec2 from{0.0f};
    };

    UiAnimation& OnTrigger(const std::string& trigger, Effect effect, float duration, float amount = 1.0f);
    UiAnimation& WhileBool(const std::string& name, Effect effect, float period, float amount = 1.0f);
    UiAnimation& OnShown(Effect effect, float duration, float amount = 1.0f, glm::vec2 from = {0, 0});
    UiAnimation& WhileEnabled(Effect effect, float period, float amount = 1.0f);
    const std::vector<Rule>& Rules() const { return rules_; }

    // This frame's result; nothing running leaves the element as it is.
    float opacity() const { return opacity_; }    // multiplies the element and what is under it
    float flash() const { return flash_; }        // raises the element's own graphic towards `amount`
    float scale() const { return scale_; }        // about the element's centre, what is under it included
    glm::vec2 offset() const { return offset_; }  // canvas units
    // The effects running now, by name ("" when none).
    std::string Playing() const;

    // Works the result out for `now` seconds of the unscaled clock.
    void Evaluate(double now);
    static const char* EffectName(Effect e);

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void DumpState(nlohmann::json& out) const override;

private:
    UiAnimation& Add(Rule r);
    void TakeCues(double now);
    bool Holding(const Rule& r) const;

    std::vector<Rule> rules_;
    std::vector<double> started_;  // per rule; negative when not running
    Ref<Animator> animator_;
    uint64_t seenTriggers_ = 0;
    float opacity_ = 1.0f, flash_ = 0.0f, scale_ = 1.0f;
    glm::vec2 offset_{0.0f};
};

}  // namespace ls
