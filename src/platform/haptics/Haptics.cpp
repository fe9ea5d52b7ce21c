/*
 * Routes haptic requests from a static call to the one backend that the module owns, and passes
 * that backend the frame time. Haptic checks the switch before Play; OnFrameEnd does not, so a
 * rhythm under way runs on after switching off.
 */
#include "platform/haptics/Haptics.h"

#include "platform/core/Time.h"
#include "platform/haptics/null/NullHapticsBackend.h"

namespace ls {

const char* HapticTypeName(HapticType t) {
    switch (t) {
        case HapticType::MediumImpact:
            return "MediumImpact";
        case HapticType::HeavyImpact:
            return "HeavyImpact";
        case HapticType::RigidImpact:
            return "RigidImpact";
        case HapticType::Success:
            return "Success";
        case HapticType::Failure:
            return "Failure";
    }
    return "?";
}

Haptics::Haptics(std::unique_ptr<HapticsBackend> backend) {
    SetBackend(std::move(backend));
}
Haptics::~Haptics() = default;

Haptics& Haptics::Get() {
    return Engine::Get().RequireModule<Haptics>("Haptics");
}

void Haptics::SetHapticsActive(bool active) {
    Get().active_ = active;
}
bool Haptics::HapticsActive() {
    return Get().active_;
}

void Haptics::Haptic(HapticType type) {
    Haptics& h = Get();
    if (h.active_) h.backend_->Play(type);
}

void Haptics::SetBackend(std::unique_ptr<HapticsBackend> backend) {
    // A null argument becomes the recorder, since Haptic and OnFrameEnd use backend_ unchecked.
    backend_ = backend ? std::move(backend) : std::make_unique<NullHapticsBackend>();
}

void Haptics::OnFrameEnd() {
    backend_->Update(Time::unscaledDeltaTime());
}

}  // namespace ls
