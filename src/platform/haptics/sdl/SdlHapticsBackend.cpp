/*
 * Plays rumble rhythms pulse by pulse against the frame clock. Play picks the pattern and starts
 * its first pulse, or turns to the camera shake when no motor is available; Update counts
 * pulseLeft_ down and starts the pulses that follow. A null pattern_ means that nothing is
 * playing.
 */
#include "platform/haptics/sdl/SdlHapticsBackend.h"

#include <SDL.h>

#include <algorithm>

#include "platform/haptics/CameraShake.h"

namespace ls {

SdlHapticsBackend::SdlHapticsBackend(std::unique_ptr<Rumbler> rumbler) : rumbler_(std::move(rumbler)) {}

void SdlHapticsBackend::Play(HapticType type) {
    const HapticPattern& p = PatternFor(type);
    if (!rumbler_ || !rumbler_->Available()) {
        CameraShake::Get().Request(p.shakeDegrees, p.shakeSeconds);
        return;
    }
    // A new request cuts the running rhythm short: the latest moment is the one to feel.
    pattern_ = &p;
    pulse_ = 0;
    StartPulse();
}

void SdlHapticsBackend::StartPulse() {
    // Needs pattern_ set and pulse_ in range; Play relies on each pattern having at least one
    // pulse.
    const RumblePulse& r = pattern_->pulses[pulse_];
    rumbler_->Rumble(r.low, r.high, r.ms);
    pulseLeft_ = (r.ms + r.gapMs) / 1000.0;
}

void SdlHapticsBackend::Update(double realDelta) {
    if (!pattern_) return;
    pulseLeft_ -= realDelta;
    while (pattern_ && pulseLeft_ <= 0) {
        if (++pulse_ >= pattern_->pulses.size()) {
            pattern_ = nullptr;
            break;
        }
        // The overshoot shortens the next wait, so late frames do not stretch the rhythm: in
        // success, 0.13 s against 0.12 leaves -0.01, and the second pulse gets 0.07 instead of
        // 0.08.
        const double carry = pulseLeft_;
        StartPulse();
        pulseLeft_ += carry;
    }
}

namespace {

// Uses the first game controller that is open (the window opens them as they are plugged in).
class SdlRumbler : public Rumbler {
public:
    bool Available() override { return Current() != nullptr; }
    void Rumble(float low, float high, int ms) override {
        if (SDL_GameController* c = Current()) {
            auto motor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
            SDL_GameControllerRumble(c, motor(low), motor(high), static_cast<Uint32>(ms));
        }
    }

private:
    static SDL_GameController* Current() {
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
            // Null for a controller that is not open, so the search moves on.
            if (SDL_GameController* c = SDL_GameControllerFromInstanceID(id)) return c;
        }
        return nullptr;
    }
};

}  // namespace

std::unique_ptr<Rumbler> MakeSdlRumbler() {
    return std::make_unique<SdlRumbler>();
}

}  // namespace ls
