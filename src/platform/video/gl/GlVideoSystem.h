#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/VideoSystem.h"
#include "platform/video/gl/FontCache.h"
#include "platform/video/gl/RenderTargets.h"
#include "platform/video/gl/SceneRenderer.h"
#include "platform/video/gl/SpriteAtlas.h"
#include "platform/video/gl/UiPainter.h"
#include "platform/video/gl/UiRenderer.h"

namespace ls {

class SdlWindow;

// The windowed video backend: at the end of every frame it draws the scene from the main camera, the
// debug-draw shapes, every canvas, and its own overlays (frame rate, the controls hint), then shows the
// frame. Screenshots are read back from the frame just drawn.
class GlVideoSystem : public VideoSystem {
public:
    explicit GlVideoSystem(std::shared_ptr<SdlWindow> window);
    ~GlVideoSystem() override;

    const char* BackendName() const override { return "gl"; }
    // Draws the present state again and writes it; false (with a log line) when the file cannot be written.
    bool SaveScreenshot(const std::filesystem::path& file) override;
    void OnFrameEnd() override;

    // The frame drawn once `gameTime` seconds of unscaled time have passed goes to `file`.
    void RequestScreenshot(const std::filesystem::path& file, double gameTime, bool quitAfter);
    bool ScreenshotPending() const { return !shotFile_.empty(); }
    // Draws the present state and reads it back: RGBA rows, top row first.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    void SetFrameCounterVisible(bool on) { frameCounter_ = on; }
    bool FrameCounterVisible() const { return frameCounter_; }
    // A text shown at the bottom of the screen for `seconds` of real time, then faded out.
    void ShowHint(const std::string& text, double seconds);
    // The text shown for `seconds` the first time the game says its controls came live.
    void SetControlsHint(const std::string& text, double seconds);
    bool HintShowing() const { return !hintsHeld_ && !hint_.empty() && hintLeft_ > -hintFade_; }
    // The touch fire area, drawn as a faint ring while touch is in use and no scene control marks it.
    void SetTouchFireArea(bool show, const Rect& area);

    // Where the last frame's time went, in milliseconds of the main thread: building and submitting the
    // scene, the UI, and showing the frame (which waits for the rasteriser).
    struct FrameTimes {
        double scene = 0, ui = 0, present = 0;
    };
    const FrameTimes& LastFrameTimes() const { return times_; }
    // Frames per second over the last half second.
    float Fps() const { return fps_; }
    const SceneRenderer::Stats& SceneStats() const { return scene_->stats(); }
    // Draws without showing: for benchmarks and screenshots.
    void DrawOnly();
    // Clears the screen and shows it, nothing else: the floor a frame cannot go under.
    void ClearAndShow();

private:
    void OnControlsHint() override;
    void DrawFrame(float realDelta);
    void DrawOverlays(int width, int height, float realDelta);
    bool WritePng(const std::filesystem::path& file);

    std::shared_ptr<SdlWindow> window_;
    SpriteAtlas sprites_;
    FontCache fonts_;
    UiPainter painter_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<RenderTargets> pictures_;
    std::unique_ptr<UiRenderer> ui_;

    std::filesystem::path shotFile_;
    double shotAt_ = 0;
    bool shotQuit_ = false;

    bool frameCounter_ = false;
    uint64_t lastCounter_ = 0;
    double fpsWindow_ = 0;
    int fpsFrames_ = 0;
    float fps_ = 0;
    std::string fpsText_;
    std::string hint_, controlsHint_;
    double controlsHintSeconds_ = 0;
    double hintLeft_ = 0, hintFade_ = 1.5;
    bool showFireArea_ = false;
    FrameTimes times_;
    Rect fireArea_;
};

}  // namespace ls
