#pragma once

namespace ls {

// Where frame times come from.
class Clock {
public:
    virtual ~Clock() = default;
    // Waits as needed for the target frame rate and returns the real seconds since the last frame.
    virtual double NextFrame(int targetFrameRate) = 0;
};

}  // namespace ls
