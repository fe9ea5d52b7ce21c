#include "platform/video/null/NullVideoSystem.h"

namespace ls {

bool NullVideoSystem::SaveScreenshot(const std::filesystem::path& file) {
    screenshotRequests_.push_back(file);
    return false;
}

void NullVideoSystem::OnFrameEnd() {
    ++framesDrawn_;
}

}  // namespace ls
