/*
 * Passes on the inner clock's frame times and opens a recorded frame with each.
 */
#include "platform/replay/RecordingClock.h"

#include "platform/replay/Recorder.h"

namespace ls {

double RecordingClock::NextFrame(int targetFrameRate) {
    const double dt = inner_->NextFrame(targetFrameRate);
    recorder_.BeginFrame(dt);
    return dt;
}

}  // namespace ls
