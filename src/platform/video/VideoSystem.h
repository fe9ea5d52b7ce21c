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
    // The player's controls have just come live: show how to use them, where the backend has a way to.
    void ShowControlsHint() {
        ++controlsHints_;
        OnControlsHint();
    }
    int ControlsHintsAsked() const { return controlsHints_; }
    // While held, the backend's hints are not drawn and their time stands still, so what is left of one
    // comes back when the hold ends.
    void HoldHints(bool held) { hintsHeld_ = held; }
    bool HintsHeld() const { return hintsHeld_; }

protected:
    virtual void OnControlsHint() {}
    int framesDrawn_ = 0;
    bool hintsHeld_ = false;

private:
    int controlsHints_ = 0;
};

}  // namespace ls
