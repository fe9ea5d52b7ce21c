#pragma once
#include <vector>

#include "platform/haptics/Haptics.h"

namespace ls {

// Headless haptics: remembers every request it was given, in order.
class NullHapticsBackend : public HapticsBackend {
public:
    const char* Name() const override { return "null"; }
    void Play(HapticType type) override { played_.push_back(type); }
    const std::vector<HapticType>& Played() const { return played_; }
    int Count(HapticType type) const;
    void Clear() { played_.clear(); }

private:
    std::vector<HapticType> played_;
};

}  // namespace ls
