#pragma once
#include <memory>

#include "platform/haptics/HapticPattern.h"
#include "platform/haptics/Haptics.h"

namespace ls {

// A rumble motor pair, if one is plugged in.
class Rumbler {
public:
    virtual ~Rumbler() = default;
    virtual bool Available() = 0;
    virtual void Rumble(float low, float high, int ms) = 0;
};

// Haptics in the window: plays each type's rhythm on the gamepad; without a gamepad it asks for a short
// camera shake instead.
class SdlHapticsBackend : public HapticsBackend {
public:
    explicit SdlHapticsBackend(std::unique_ptr<Rumbler> rumbler);
    const char* Name() const override { return "sdl"; }
    void Play(HapticType type) override;
    void Update(double realDelta) override;
    bool Playing() const { return pattern_ != nullptr; }

private:
    void StartPulse();

    std::unique_ptr<Rumbler> rumbler_;
    const HapticPattern* pattern_ = nullptr;
    size_t pulse_ = 0;
    double pulseLeft_ = 0;  // seconds until the next pulse starts
};

// The rumble of the window's current gamepad.
std::unique_ptr<Rumbler> MakeSdlRumbler();

}  // namespace ls
