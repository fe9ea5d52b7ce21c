#pragma once
#include "platform/core/Clock.h"

namespace ls {

// Fixed steps of simulated real time: deterministic and as fast as the machine goes.
class FixedClock : public Clock {
public:
    explicit FixedClock(double step = 1.0 / 60.0) : step_(step) {}
    double NextFrame(int) override { return step_; }

private:
    double step_;
};

}  // namespace ls
