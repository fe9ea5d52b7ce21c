#pragma once
#include <functional>

#include "platform/core/Clock.h"

namespace ls {

// Frame times read back from a recording, as fast as the machine goes.
class ReplayClock : public Clock {
public:
    explicit ReplayClock(std::function<double()> next) : next_(std::move(next)) {}
    double NextFrame(int) override { return next_(); }

private:
    std::function<double()> next_;
};

}  // namespace ls
