/*
 * Draws and shows a frame, and times it, at the end of each engine frame. OnFrameEnd measures the
 * time passed, calls DrawFrame, serves a due screenshot and only then swaps the buffers. DrawFrame
 * renders requested camera pictures, then the scene, then has the painter gather canvases and
 * overlays into a list that the UI renderer submits. Reading pixels back and drawing without
 * showing use the same path with zero elapsed time, so they do not run down the hint. GL work
 * needs the window's context, which is why the entry points make it current first.
 */
#include "platform/video/gl/GlVideoSystem.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/core/Debug.h"
#include "platform/haptics/CameraShake.h"
#include "platform/video/Camera.h"
#include "platform/window/SdlWindow.h"

namespace ls {

namespace {
// Where the hint strip goes, in units of a 720-high screen.
constexpr float kHintSideClear = 300.0f;
constexpr float kHintBottom = 36.0f;

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// The painter is handed the sprite and font stores, which are declared before it and so already
// exist. The context must be current before the renderers are made.
GlVideoSystem::GlVideoSystem(std::shared_ptr<SdlWindow> window)
    : window_(std::move(window)), painter_(sprites_, fonts_) {
    window_->MakeCurrent();
    scene_ = std::make_unique<SceneRenderer>();
    pictures_ = std::make_unique<RenderTargets>();
    ui_ = std::make_unique<UiRenderer>(sprites_);
    ui_->SetPictures(pictures_.get());
    painter_.SetPictures([this](std::string_view name) { return pictures_->Find(name); });
    lastCounter_ = SDL_GetPerformanceCounter();
}

GlVideoSystem::~GlVideoSystem() {
    window_->MakeCurrent();
    // Released while the context is current, with the UI renderer first because it holds a pointer
    // to the pictures.
    ui_.reset();
    pictures_.reset();
    scene_.reset();
}

// Replaces a hint still on screen and restarts its time.
void GlVideoSystem::ShowHint(const std::string& text, double seconds) {
    hint_ = text;
    hintLeft_ = seconds;
}

void GlVideoSystem::SetControlsHint(const std::string& text, double seconds) {
    controlsHint_ = text;
    controlsHintSeconds_ = seconds;
}

void GlVideoSystem::OnControlsHint() {
    // Once a run: the player who has seen it at the first mission needs it no more.
    if (controlsHint_.empty()) return;
    ShowHint(controlsHint_, controlsHintSeconds_);
    // Clearing the text is what makes it show once; another SetControlsHint arms it again.
    controlsHint_.clear();
}

void GlVideoSystem::SetTouchFireArea(bool show, const Rect& area) {
    showFireArea_ = show;
    fireArea_ = area;
}

// Only one request is kept, so a later call replaces an earlier one. A non-empty path marks it as
// pending until OnFrameEnd serves it.
void GlVideoSystem::RequestScreenshot(const std::filesystem::path& file, double gameTime, bool quitAfter) {
    shotFile_ = file;
    shotAt_ = gameTime;
    shotQuit_ = quitAfter;
}

void GlVideoSystem::DrawOverlays(int width, int height, float realDelta) {
    const float scale = static_cast<float>(height) / 720.0f;
    if (frameCounter_ && !fpsText_.empty()) {
        UiPainter::TextStyle s;
        s.pixelSize = std::max(11.0f, 15.0f * scale);
        s.align = Text::Align::Left;
        s.color = {0.85f, 1.0f, 0.85f, 0.9f};
        s.wrap = false;
        const glm::vec2 size = painter_.MeasureText(fpsText_, s);
        const float pad = 4 * scale;
        const Rect box{6 * scale, 6 * scale, size.x + 2 * pad, size.y + pad};
        painter_.FlatRect(box, {0, 0, 0, 0.45f}, 3 * scale);
        painter_.TextBlock(fpsText_, {box.x + pad, box.y, size.x + pad, box.height}, s);
    }
    if (!hintsHeld_ && !hint_.empty() && hintLeft_ > -hintFade_) {
        // The countdown runs on below zero to time the fade, and stands still while hints are
        // held.
        hintLeft_ -= realDelta;
        // With a fade of 1.5 seconds, hintLeft_ at -0.75 gives 1 - 0.5, half strength, and at -1.5
        // the hint is gone.
        const float a =
            hintLeft_ > 0 ? 1.0f : std::clamp(static_cast<float>(1.0 + hintLeft_ / hintFade_), 0.0f, 1.0f);
        UiPainter::TextStyle s;
        s.pixelSize = 14.0f * scale;
        s.color = {1, 1, 1, 0.95f * a};
        s.shadow = true;
        s.shadowColor = {0, 0, 0, 0.8f};
        s.shadowOffset = {1.5f * scale, -1.5f * scale};
        // A strip at the bottom centre: clear of the frame-rate corner and the fire control on the
        // sides, and under the game's tutorial line (150 units up) and everything above it.
        const float w = std::max(static_cast<float>(width) - 2 * kHintSideClear * scale, 200 * scale);
        // On a 1280 by 720 screen w is 1280 - 600 = 680, and the box starts at 300 - 10 = 290 and
        // is 700 wide, centred on 640. The text wraps at w, so its measured height sets that of
        // the box.
        const glm::vec2 size = painter_.MeasureText(hint_, s, w);
        const Rect box{(static_cast<float>(width) - w) * 0.5f - 10 * scale, kHintBottom * scale,
                       w + 20 * scale, size.y + 12 * scale};
        painter_.FlatRect(box, {0, 0, 0, 0.5f * a}, 8 * scale);
        painter_.TextBlock(hint_, {box.x + 10 * scale, box.y, w, box.height}, s);
    }
    if (showFireArea_) {
        SpriteAtlas::Region ring;
        if (sprites_.Find("ring", ring)) painter_.Sprite(fireArea_, ring, {1, 1, 1, 0.25f});
    }
}

void GlVideoSystem::DrawFrame(float realDelta) {
    window_->MakeCurrent();
    Engine& engine = Engine::Get();
    const glm::ivec2 size = window_->DrawableSize();
    // The window may have been resized since the last frame; Screen has to agree with the drawable
    // before anything is laid out.
    if (size.x != Screen::width() || size.y != Screen::height()) window_->UpdateScreen();
    glm::vec2 shake{0};
    if (auto* s = engine.GetModule<CameraShake>()) shake = s->Offset();
    const double t0 = NowMs();
    // Pictures first, so the UI below shows them in this very frame.
    for (const Camera* c : Camera::TakeRenderRequests(engine.frameCount())) pictures_->Draw(engine, *c);
    scene_->Draw(engine, size.x, size.y, shake);
    const double t1 = NowMs();
    // Cleared outside the try, so that a failure cannot leave the previous frame's list to be
    // drawn again.
    painter_.Clear();
    try {
        const SceneCollector& seen = scene_->Collected();
        // Canvases already found by the scene pass are reused; without a camera they are collected
        // from the engine instead.
        painter_.Paint(seen.HadCamera() ? UiWalker::Collect(seen.Canvases()) : UiWalker::Collect(engine));
        DrawOverlays(size.x, size.y, realDelta);
    } catch (const std::exception& e) {
        // A missing font must not take the game down; the UI goes without text.
        static bool told = false;
        // Logged once per run, as the same failure would otherwise fill the log every frame.
        if (!told) Debug::LogError(std::string("UI drawing failed: ") + e.what());
        told = true;
    }
    // Also runs after a failure and draws whatever the painter had gathered by then.
    ui_->Draw(painter_, fonts_, size.x, size.y);
    times_.scene = t1 - t0;
    times_.ui = NowMs() - t1;
}

void GlVideoSystem::DrawOnly() {
    DrawFrame(0.0f);
}

void GlVideoSystem::ClearAndShow() {
    window_->MakeCurrent();
    const glm::ivec2 size = window_->DrawableSize();
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window_->Swap();
}

void GlVideoSystem::OnFrameEnd() {
    const uint64_t now = SDL_GetPerformanceCounter();
    const double dt =
        static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    fpsWindow_ += dt;
    ++fpsFrames_;
    // Averaged over at least half a second to keep the figure readable: 31 frames in 0.52 s show
    // as 60 fps and 16.77 ms. The counts beside it are read before this frame is drawn.
    if (fpsWindow_ >= 0.5) {
        fps_ = static_cast<float>(fpsFrames_ / fpsWindow_);
        char buf[128];
        const auto& st = scene_->stats();
        std::snprintf(buf, sizeof buf, "%.0f fps  %.2f ms  \u00b7  %d objects  %.1fk triangles", fps_,
                      1000.0 / std::max(fps_, 0.001f), st.instances, st.triangles / 1000.0);
        fpsText_ = buf;
        fpsWindow_ = 0;
        fpsFrames_ = 0;
    }
    // Capped so that a long stall, such as a load, does not use up a hint in one step.
    DrawFrame(static_cast<float>(std::min(dt, 0.25)));
    Engine& engine = Engine::Get();
    // The small tolerance accepts a time that rounding left just short of the requested one.
    if (!shotFile_.empty() && engine.unscaledTime() >= shotAt_ - 1e-9) {
        const std::filesystem::path file = shotFile_;
        // Cleared before saving, so a failed write is not tried again every frame; the copy above
        // keeps the path.
        shotFile_.clear();
        SaveScreenshot(file);
        if (shotQuit_) engine.Quit();
    }
    const double t2 = NowMs();
    // Swapped after the screenshot, because the back buffer's content is undefined once it has
    // been shown.
    window_->Swap();
    times_.present = NowMs() - t2;
    ++framesDrawn_;
}

// Draws afresh without swapping, so the pixels come from the back buffer. On failure the size is
// set but the pixels mean nothing.
bool GlVideoSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    DrawFrame(0.0f);
    const glm::ivec2 size = window_->DrawableSize();
    width = size.x;
    height = size.y;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows start at the bottom; turned over in place, as a second picture is megabytes.
    const size_t row = static_cast<size_t>(width) * 4;
    // Swaps row y with row height - 1 - y; with 5 rows, 0 trades with 4 and 1 with 3, while row 2
    // stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(
            rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row),
            rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * row),
            rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row));
    // Blending leaves arbitrary alpha in the frame, which would make parts of the picture
    // see-through.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool GlVideoSystem::WritePng(const std::filesystem::path& file) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!ReadPixels(px, w, h)) {
        Debug::LogError("Screenshot failed: the frame could not be read back");
        return false;
    }
    std::error_code ec;
    // The error code keeps this from throwing; a missing folder then shows up as a failed write
    // below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), w, h, 4, px.data(), w * 4)) {
        Debug::LogError("Screenshot failed: cannot write " + file.string());
        return false;
    }
    return true;
}

bool GlVideoSystem::SaveScreenshot(const std::filesystem::path& file) {
    if (!WritePng(file)) return false;
    // The moment in the log, so a shot taken by a step can be retaken by time alone.
    const Engine& engine = Engine::Get();
    char when[64];
    std::snprintf(when, sizeof when, " (frame %lld, %.2f s)", static_cast<long long>(engine.frameCount()),
                  engine.unscaledTime());
    Debug::Log("<color=green>Screenshot written: " + file.string() + when + "</color>");
    return true;
}

}  // namespace ls
