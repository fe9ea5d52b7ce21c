#pragma once
#include <memory>

#include "platform/core/Engine.h"

namespace ls {

// The five kinds of haptic feedback the game asks for.
enum class HapticType { MediumImpact, HeavyImpact, RigidImpact, Success, Failure };

const char* HapticTypeName(HapticType t);

// Where haptic requests end up: a recorder headless, gamepad rumble (or a camera shake) in the window.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual const char* Name() const = 0;
    virtual void Play(HapticType type) = 0;
    // Called once a frame with the real seconds since the last frame, for patterns that run over time.
    virtual void Update(double realDelta) {}
};

// The haptics library: a global on/off switch and the five haptic types. One per engine; headless it
// records, in the window it rumbles.
class Haptics : public EngineModule {
public:
    explicit Haptics(std::unique_ptr<HapticsBackend> backend = nullptr);  // null: the recorder
    ~Haptics() override;

    static Haptics& Get();
    // The global switch; while off, requests produce no feedback at all.
    static void SetHapticsActive(bool active);
    static bool HapticsActive();
    static void Haptic(HapticType type);

    void SetBackend(std::unique_ptr<HapticsBackend> backend);
    HapticsBackend& Backend() { return *backend_; }
    void OnFrameEnd() override;

private:
    std::unique_ptr<HapticsBackend> backend_;
    bool active_ = true;
};

}  // namespace ls
