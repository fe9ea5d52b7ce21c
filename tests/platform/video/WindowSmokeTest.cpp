#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "DemoScene.h"
#include "platform/app/ModuleInstaller.h"
#include "platform/core/Engine.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/runner/Scenario.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiFactory.h"
#include "platform/video/Camera.h"
#include "platform/video/MeshRenderer.h"
#include "platform/video/gl/GlVideoSystem.h"
#include "platform/window/WindowBackends.h"
#include "support/Process.h"

using namespace ls;

namespace {

struct WindowSmokeTest : ::testing::Test {
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    }
    void TearDown() override { Screen::SetSize(1280, 720); }
    // A small window without the controls hint, the engine's modules installed in it.
    static void OpenWindow(Engine& engine, int width, int height) {
        WindowOptions o;
        o.width = width;
        o.height = height;
        o.controlsHint = false;
        ModuleInstaller::InstallWindow(engine, o);
    }
};

glm::ivec3 At(const std::vector<uint8_t>& px, int w, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
}

// A scene with a camera and a canvas gives way to one with neither (a map loading before its controller
// scene adds the camera): the destroyed canvas must not be drawn from the last frame's list.
TEST_F(WindowSmokeTest, AFrameWithoutACameraAfterOneWithACanvasDrawsSafely) {
    Engine engine;
    OpenWindow(engine, 320, 180);
    engine.RegisterScene(1, "Menu", [] {
        GameObject* cam = GameObject::Create("Cam");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        Ui::Panel(Ui::Canvas("MenuCanvas", 0), "Back", Color(0.2f, 0.3f, 0.4f, 1));
    });
    engine.RegisterScene(2, "Map", [] { GameObject::Create("Ground"); });
    engine.LoadScene(1);
    for (int i = 0; i < 3; ++i) engine.Step();
    engine.LoadScene(2);
    for (int i = 0; i < 3; ++i) engine.Step();
    EXPECT_EQ(WindowVideo()->FramesDrawn(), 6);
}

TEST_F(WindowSmokeTest, DrawsTheSceneAndTheAimDotAtTheCentre) {
    Engine engine;
    OpenWindow(engine, 640, 360);
    demo::Build();
    DebugDraw::SetEnabled(true);
    GlVideoSystem* video = WindowVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_STREQ(video->BackendName(), "gl");
    EXPECT_EQ(engine.GetModule<VideoSystem>(), video);
    for (int i = 0; i < 5; ++i) engine.Step();
    EXPECT_EQ(video->FramesDrawn(), 5);
    EXPECT_GT(video->SceneStats().instances, 10);

    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(video->ReadPixels(px, w, h));
    ASSERT_EQ(w, Screen::width());
    ASSERT_EQ(h, Screen::height());
    std::set<int> colours;
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3) {
            const glm::ivec3 c = At(px, w, x, y) / 16;
            colours.insert(c.r * 256 + c.g * 16 + c.b);
        }
    EXPECT_GE(colours.size(), 12u) << "the frame looks blank";

    // The crosshair's dot, tinted, sits on the centre pixels.
    const glm::ivec3 want{255, 26, 217};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const glm::ivec3 c = At(px, w, w / 2 + dx, h / 2 + dy);
            EXPECT_NEAR(c.r, want.r, 12) << dx << "," << dy;
            EXPECT_NEAR(c.g, want.g, 12) << dx << "," << dy;
            EXPECT_NEAR(c.b, want.b, 12) << dx << "," << dy;
        }
    // The sky is the camera's background colour at the top of the screen, away from the HUD.
    const glm::ivec3 sky = At(px, w, w / 4, 8);
    EXPECT_GT(sky.b, sky.r);
}

// A camera that draws into a named picture, once, and an image that shows it: the image holds the
// picture's own background and what its camera sees, the right way up; an image naming nothing stays flat.
TEST_F(WindowSmokeTest, ACamerasPictureIsShownByTheImageNamingIt) {
    Engine engine;
    OpenWindow(engine, 640, 360);
    GameObject* main = GameObject::Create("Main");
    main->tag = "MainCamera";
    main->AddComponent<Camera>()->backgroundColor = Color(0, 0, 1, 1);
    // The picture's camera looks straight ahead from far below; the cube fills the upper half of its view.
    GameObject* eye = GameObject::Create("Eye");
    eye->transform().SetPosition({0, -100, 0});
    auto* cam = eye->AddComponent<Camera>();
    cam->fieldOfView = 40;
    cam->backgroundColor = Color(0, 1, 0, 1);
    cam->targetTexture = "Shot";
    GameObject* cube = GameObject::Create("Cube");
    cube->transform().SetPosition({0, -99.4f, 4});
    cube->transform().SetLocalScale({3, 1.2f, 1});
    auto* r = cube->AddComponent<MeshRenderer>();
    r->material().color = Color(1, 0, 0, 1);
    GameObject* canvas = Ui::Canvas("Canvas", 0);
    Ui::Panel(canvas, "Picture", Color::white(), Ui::Anchor::Centre(), {0, 0}, {400, 400}, "shot");
    Ui::Panel(canvas, "Nothing", Color::white(), Ui::Anchor::Centre(), {450, 0}, {100, 100}, "no_such");
    cam->Render();
    for (int i = 0; i < 3; ++i) engine.Step();
    GlVideoSystem* video = WindowVideo();
    ASSERT_NE(video, nullptr);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(video->ReadPixels(px, w, h));
    const glm::ivec3 upper = At(px, w, w / 2, h / 2 - 50), lower = At(px, w, w / 2, h / 2 + 50);
    EXPECT_GT(upper.r, 100) << "the cube, above the middle";
    EXPECT_LT(upper.g, 60);
    EXPECT_GT(lower.g, 200) << "the picture's background, below it";
    EXPECT_LT(lower.r, 40);
    const glm::ivec3 flat = At(px, w, w / 2 + 225, h / 2), screen = At(px, w, 10, 10);
    EXPECT_EQ(flat, glm::ivec3(255, 255, 255));
    EXPECT_GT(screen.b, 200) << "the main view around them";
    EXPECT_LT(screen.g, 40);
    EXPECT_EQ(cam->RendersAsked(), 1);
}

// Cameras sharing a slot share one picture: the name drawn last is shown, the one before it no longer.
TEST_F(WindowSmokeTest, APictureSlotShowsOnlyTheNameDrawnIntoItLast) {
    Engine engine;
    OpenWindow(engine, 640, 360);
    GameObject* main = GameObject::Create("Main");
    main->tag = "MainCamera";
    main->AddComponent<Camera>()->backgroundColor = Color(0, 0, 1, 1);
    auto shoot = [](const char* name, const Color& background) {
        GameObject* eye = GameObject::Create(name);
        eye->transform().SetPosition({0, -100, 0});
        auto* cam = eye->AddComponent<Camera>();
        cam->backgroundColor = background;
        cam->targetTexture = name;
        cam->targetSlot = "Panel";
        cam->Render();
    };
    // The canvas is laid out at 1280 by 720, so at half the size here.
    GameObject* canvas = Ui::Canvas("Canvas", 0);
    Ui::Panel(canvas, "First", Color::white(), Ui::Anchor::Centre(), {-150, 0}, {200, 200}, "first");
    Ui::Panel(canvas, "Second", Color::white(), Ui::Anchor::Centre(), {150, 0}, {200, 200}, "second");
    GlVideoSystem* video = WindowVideo();
    ASSERT_NE(video, nullptr);
    auto Near = [](const glm::ivec3& c, const glm::ivec3& want) {
        return std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40;
    };
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    shoot("First", Color(1, 0, 0, 1));
    for (int i = 0; i < 3; ++i) engine.Step();
    ASSERT_TRUE(video->ReadPixels(px, w, h));
    EXPECT_TRUE(Near(At(px, w, w / 2 - 75, h / 2), {255, 0, 0})) << "the first picture";
    EXPECT_TRUE(Near(At(px, w, w / 2 + 75, h / 2), {255, 255, 255})) << "not drawn yet";
    shoot("Second", Color(0, 1, 0, 1));
    for (int i = 0; i < 3; ++i) engine.Step();
    ASSERT_TRUE(video->ReadPixels(px, w, h));
    EXPECT_TRUE(Near(At(px, w, w / 2 - 75, h / 2), {255, 255, 255})) << "its slot went to the second";
    EXPECT_TRUE(Near(At(px, w, w / 2 + 75, h / 2), {0, 255, 0})) << "the second picture";
}

TEST_F(WindowSmokeTest, ControlsHintWaitsForTheControlsAndKeepsToTheBottomStrip) {
    Engine engine;
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.controlsHint = true;
    o.frameCounter = false;
    ModuleInstaller::InstallWindow(engine, o);
    GlVideoSystem* video = WindowVideo();
    ASSERT_NE(video, nullptr);
    // Bright pixels by region: the bottom strip, the fire control's corner, and everything above.
    struct Lit {
        int strip = 0, corner = 0, above = 0;
    };
    auto lit = [&] {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(video->ReadPixels(px, w, h));
        Lit l;
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x += 2) {
                const glm::ivec3 c = At(px, w, x, y);
                if (c.r + c.g + c.b < 500) continue;
                const int up = h - 1 - y;  // from the bottom
                if (x > w - 300 && up < 270)
                    ++l.corner;
                else if (up >= 140)
                    ++l.above;
                else
                    ++l.strip;
            }
        return l;
    };
    for (int i = 0; i < 10; ++i) engine.Step();
    EXPECT_FALSE(video->HintShowing()) << "not at launch";
    EXPECT_EQ(lit().strip, 0);

    video->ShowControlsHint();
    engine.Step();
    EXPECT_TRUE(video->HintShowing());
    const Lit l = lit();
    EXPECT_GT(l.strip, 100) << "the hint's text";
    EXPECT_EQ(l.corner, 0) << "clear of the fire control";
    EXPECT_EQ(l.above, 0) << "clear of the tutorial line, the objective and the buttons";
    // Held (the slow-motion bullet), it is not drawn; let go, it is back.
    video->HoldHints(true);
    for (int i = 0; i < 5; ++i) engine.Step();
    EXPECT_FALSE(video->HintShowing());
    EXPECT_EQ(lit().strip, 0) << "held";
    video->HoldHints(false);
    engine.Step();
    EXPECT_TRUE(video->HintShowing());
    EXPECT_GT(lit().strip, 100) << "let go";
    EXPECT_EQ(video->ControlsHintsAsked(), 1);
}

// The scenario step writes the frame as it stands and the run goes on; a file that cannot be written
// fails the step, naming its line.
TEST_F(WindowSmokeTest, TheScreenshotStepWritesTheFrameAndTheRunGoesOn) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("longshot_step_shot_" + std::to_string(getpid())) / "shot.png";
    std::filesystem::remove_all(file.parent_path());
    Engine engine;
    OpenWindow(engine, 320, 180);
    demo::Build();
    std::istringstream in("frames 2\nscreenshot " + file.string() + "\nframes 3\n");
    const Scenario s = Scenario::Parse(in, "shot.scn");
    EXPECT_EQ(ScenarioRunner::Run(engine, &s), ScenarioRunner::End::StepsDone);
    EXPECT_EQ(engine.frameCount(), 5);
    char sig[8] = {};
    std::ifstream(file, std::ios::binary).read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG") << file;
    std::filesystem::remove_all(file.parent_path());

    std::istringstream bad("frames 1\nscreenshot /proc/longshot/none.png\n");
    const Scenario b = Scenario::Parse(bad, "bad.scn");
    try {
        ScenarioRunner::Run(engine, &b);
        ADD_FAILURE() << "the step did not fail";
    } catch (const ScenarioError& e) {
        EXPECT_EQ(std::string(e.what()), "bad.scn:2: screenshot: cannot write '/proc/longshot/none.png'");
    }
}

TEST_F(WindowSmokeTest, TimedScreenshotIsWrittenAndQuits) {
    const char* keep = std::getenv("LONGSHOT_SMOKE_SHOT");
    const TempDir dir;
    const std::filesystem::path file =
        keep ? std::filesystem::path(keep) : dir.path / "longshot_smoke_shot.png";
    std::filesystem::remove(file);
    Engine engine;
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.controlsHint = true;
    o.screenshotFile = file.string();
    o.screenshotAt = 0.5;
    ModuleInstaller::InstallWindow(engine, o);
    demo::Build(40, 6);
    DebugDraw::SetEnabled(true);
    int frames = 0;
    while (!engine.QuitRequested() && frames < 200) {
        engine.Step();
        ++frames;
    }
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_NEAR(frames, 31, 2);  // 0.5 s on the fixed 1/60 s clock
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(file), 10000u);
    EXPECT_FALSE(WindowQuitRequested());  // the game quit, not the user
    if (!keep) std::filesystem::remove(file);
}

}  // namespace
