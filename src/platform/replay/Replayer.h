#pragma once
#include <memory>
#include <optional>

#include "platform/replay/Recording.h"

namespace ls {

class Clock;
class Engine;

// Plays a recording back: its frame times as the clock, its reads of the outside world through Outside,
// its touch input at every frame start and its clicks before the frames they came before.
class Replayer {
public:
    explicit Replayer(Recording recording) : rec_(std::move(recording)) {}

    const Recording& recording() const { return rec_; }
    std::unique_ptr<Clock> MakeClock();
    // The module that makes each frame's window input again, in the window input's place.
    void InstallWindowSlot(Engine& engine);
    // Puts Outside on the recorded reads; before anything of the game is made.
    void Start(const Engine& engine);
    // Runs every recorded frame; throws RecordingError("diverged") when the run can no longer follow it
    // (a recorded click finds no button to click, a read the recording has is not made, the game quits
    // early).
    void Run(Engine& engine);

private:
    void PerformAll(const std::vector<std::pair<std::string, std::string>>& inputs, size_t frame);

    Recording rec_;
    size_t index_ = 0;
    std::optional<RecordingError> lateFault_;  // a late input that could not be made, for Run to throw
};

}  // namespace ls
