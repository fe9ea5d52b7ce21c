/*
 * Measures the seconds between calls on a steady clock, first sleeping through what remains of the
 * target frame; a target of zero or less skips the sleep.
 */
#include "platform/core/RealClock.h"

#include <chrono>
#include <thread>

namespace ls {

double RealClock::NextFrame(int targetFrameRate) {
    using namespace std::chrono;
    auto now = [] { return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count(); };
    int64_t t = now();
    if (lastNs_ == 0) {
        lastNs_ = t;
        return 1.0 / 60.0;
    }
    if (targetFrameRate > 0) {
        const int64_t frameNs = 1'000'000'000LL / targetFrameRate;
        const int64_t wake = lastNs_ + frameNs;
        if (t < wake) {
            std::this_thread::sleep_for(nanoseconds(wake - t));
            // A sleep can overrun, so the time is read again and dt includes the excess.
            t = now();
        }
    }
    const double dt = static_cast<double>(t - lastNs_) / 1e9;
    lastNs_ = t;
    return dt;
}

}  // namespace ls
