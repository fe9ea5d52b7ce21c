#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace ls {

// Draws the scene and the UI at the end of every frame. Backends: gl/ (SDL2 window, OpenGL ES 3) and
// null/ (headless: draws nothing and records what it was asked).
class VideoSystem : public EngineModule {
public:
    virtual const char* BackendName() const = 0;
    // Writes a PNG of the last drawn frame; false when the backend cannot.
    virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
    int FramesDrawn() const { return framesDrawn_; }

protected:
    int framesDrawn_ = 0;
};

}  // namespace ls
