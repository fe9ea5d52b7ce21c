#pragma once
#include <glm/glm.hpp>

#include "platform/core/Engine.h"

namespace ls {

// A short shake of the view that the renderer adds on top of the camera (the game's transforms do not
// move). Haptics use it where there is no rumble to give.
class CameraShake : public EngineModule {
public:
    static CameraShake& Get();
    // Starts a shake unless a stronger one is still running. Times are on the engine's unscaled clock.
    void Request(float amplitudeDegrees, float seconds);
    // Yaw and pitch in degrees to add to the view now.
    glm::vec2 Offset() const;
    bool Active() const;
    int Requests() const { return requests_; }

private:
    float Remaining(double now) const;
    double start_ = 0;
    float amplitude_ = 0, seconds_ = 0;
    int requests_ = 0;
};

}  // namespace ls
