#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/video/VideoSystem.h"

namespace ls {

// The headless video: no display, no pixels. It records what it was asked, so tests can check that the
// game asked for frames and screenshots without a window.
class NullVideoSystem : public VideoSystem {
public:
    const char* BackendName() const override { return "null"; }
    // Records the request; there is no picture to write.
    bool SaveScreenshot(const std::filesystem::path& file) override;
    void OnFrameEnd() override;

    const std::vector<std::filesystem::path>& ScreenshotRequests() const { return screenshotRequests_; }

private:
    std::vector<std::filesystem::path> screenshotRequests_;
};

}  // namespace ls
