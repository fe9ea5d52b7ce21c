/*
 * Logs requests and counts frames in place of drawing, and runs the scene collector on demand or
 * at each recorded frame's end.
 */
#include "platform/video/null/NullVideoSystem.h"

#include "platform/ui/Screen.h"
#include "platform/video/Camera.h"

namespace ls {

NullVideoSystem::NullVideoSystem() : collector_(std::make_unique<SceneCollector>()) {}

NullVideoSystem::~NullVideoSystem() = default;

bool NullVideoSystem::SaveScreenshot(const std::filesystem::path& file) {
    screenshotRequests_.push_back(file);
    return false;
}

// Without an engine the collector keeps what it last held.
const SceneCollector& NullVideoSystem::WouldDraw() {
    if (const Engine* engine = Engine::TryGet())
        collector_->Collect(*engine, Screen::width(), Screen::height());
    return *collector_;
}

void NullVideoSystem::OnFrameEnd() {
    ++framesDrawn_;
    // Taken before the recording check, so PicturesDrawn() grows with recording off too.
    if (const Engine* engine = Engine::TryGet())
        for (Camera* c : Camera::TakeRenderRequests(engine->frameCount()))
            picturesDrawn_.push_back(c->targetTexture);
    if (!recording_) return;
    WouldDraw();
    ++framesRecorded_;
}

}  // namespace ls
