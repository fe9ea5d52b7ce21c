#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/SceneCollector.h"
#include "platform/video/VideoSystem.h"

namespace ls {

// The headless video: no display, no pixels. It records what it was asked, so tests can check that the
// game asked for frames and screenshots without a window, and what it would draw: the same collector the
// window draws from, run on the present scene at the screen's size.
class NullVideoSystem : public VideoSystem {
public:
    NullVideoSystem();
    ~NullVideoSystem() override;

    const char* BackendName() const override { return "null"; }
    // Records the request; there is no picture to write.
    bool SaveScreenshot(const std::filesystem::path& file) override;
    void OnFrameEnd() override;

    const std::vector<std::filesystem::path>& ScreenshotRequests() const { return screenshotRequests_; }
    // The pictures cameras drew into (their targetTexture), one entry per drawing, in order.
    const std::vector<std::string>& PicturesDrawn() const { return picturesDrawn_; }

    // What a frame drawn now would hold.
    const SceneCollector& WouldDraw();
    // With recording on, every frame's end collects what it would draw (off by default, so a headless run
    // pays nothing for it); Drawn() is the last frame's.
    void SetRecording(bool on) { recording_ = on; }
    const SceneCollector& Drawn() const { return *collector_; }
    int FramesRecorded() const { return framesRecorded_; }

private:
    std::vector<std::filesystem::path> screenshotRequests_;
    std::vector<std::string> picturesDrawn_;
    std::unique_ptr<SceneCollector> collector_;
    bool recording_ = false;
    int framesRecorded_ = 0;
};

}  // namespace ls
