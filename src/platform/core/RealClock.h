#pragma once
#include <cstdint>

#include "platform/core/Clock.h"

namespace ls {

// The wall clock, paced to the target frame rate.
class RealClock : public Clock {
public:
    double NextFrame(int targetFrameRate) override;

private:
    int64_t lastNs_ = 0;
};

}  // namespace ls
