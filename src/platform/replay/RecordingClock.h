#pragma once
#include <memory>

#include "platform/core/Clock.h"

namespace ls {

class Recorder;

// The run's own clock, its every frame time told to the recorder.
class RecordingClock : public Clock {
public:
    RecordingClock(std::unique_ptr<Clock> inner, Recorder& recorder)
        : inner_(std::move(inner)), recorder_(recorder) {}
    double NextFrame(int targetFrameRate) override;

private:
    std::unique_ptr<Clock> inner_;
    Recorder& recorder_;
};

}  // namespace ls
