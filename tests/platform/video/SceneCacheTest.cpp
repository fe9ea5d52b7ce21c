#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/app/ModuleInstaller.h"
#include "platform/core/Engine.h"
#include "platform/ui/Screen.h"
#include "platform/video/Camera.h"
#include "platform/video/MeshRenderer.h"
#include "platform/video/gl/GlVideoSystem.h"
#include "platform/window/WindowBackends.h"

using namespace ls;

// The renderer keeps what it made of unchanged renderers; these check that whatever changes is drawn
// as it now is.
namespace {

constexpr int kWidth = 320, kHeight = 180;

// A camera in front of one lit box in a window of its own, drawn once so the renderer has kept it.
struct LitScene {
    std::unique_ptr<Engine> engine;
    GlVideoSystem* video = nullptr;
    GameObject* camera = nullptr;
    GameObject* box = nullptr;
    std::vector<uint8_t> px;

    void Build() {
        RenderSettings::Reset();
        RenderSettings::fog = false;
        RenderSettings::sunDirection = {0, 0, 1};  // straight onto the face the camera sees first
        engine = std::make_unique<Engine>();
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.controlsHint = false;
        o.frameCounter = false;
        ModuleInstaller::InstallWindow(*engine, o);
        camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->transform().SetLocalPosition({0, 0, -6});
        camera->AddComponent<Camera>()->fieldOfView = 50;
        box = Box("Box", {0, 0, 0}, {0.8f, 0.2f, 0.1f, 1});
        video = WindowVideo();
        ASSERT_NE(video, nullptr);
        video->SetFrameCounterVisible(false);
        engine->Step();
        Draw();
    }
    ~LitScene() {
        engine.reset();
        RenderSettings::Reset();
        Screen::SetSize(1280, 720);
    }

    static GameObject* Box(const char* name, glm::vec3 at, Color c) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetLocalPosition(at);
        g->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
        g->AddComponent<MeshRenderer>()->material().color = c;
        return g;
    }
    // Draws the scene as it is now and reads it back; Stats() then tell of this drawing.
    void Draw() {
        int w = 0, h = 0;
        ASSERT_TRUE(video->ReadPixels(px, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    // (x, y) from the top-left, in pixels.
    glm::ivec3 At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    glm::ivec3 Centre() const { return At(kWidth / 2, kHeight / 2); }
    glm::ivec3 Sky() const {
        const Color bg = camera->GetComponent<Camera>()->backgroundColor;
        return glm::ivec3(glm::round(glm::vec3(bg.r, bg.g, bg.b) * 255.0f));
    }
    const SceneRenderer::Stats& Stats() const { return video->SceneStats(); }
};

bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance = 3) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::ivec3(tolerance)));
}

struct SceneCacheTest : ::testing::Test {
    std::unique_ptr<LitScene> scene;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        ASSERT_NO_FATAL_FAILURE(FreshScene());
    }
    void TearDown() override { scene.reset(); }
    // One engine at a time: the old scene and its window go before the new one is built.
    void FreshScene() {
        scene.reset();
        scene = std::make_unique<LitScene>();
        scene->Build();
    }
};

TEST_F(SceneCacheTest, AnUnchangedSceneIsDrawnFromWhatWasKept) {
    LitScene& s = *scene;
    const glm::ivec3 before = s.Centre();
    EXPECT_FALSE(Near(before, s.Sky(), 20)) << "the box is not in the middle";
    s.Draw();
    EXPECT_EQ(s.Stats().relit, 0);
    EXPECT_EQ(s.Stats().recut, 0);
    EXPECT_EQ(s.Stats().reused, 1);
    EXPECT_EQ(s.Centre(), before);
}

TEST_F(SceneCacheTest, AMovedObjectIsDrawnAtItsNewPlace) {
    LitScene& s = *scene;
    const glm::ivec3 box = s.Centre();
    s.box->transform().SetLocalPosition({-2, 0, 0});
    s.Draw();
    EXPECT_EQ(s.Stats().relit, 1);
    EXPECT_TRUE(Near(s.Centre(), s.Sky())) << "the box is still drawn where it was";
    // Two units to the left at six in front, with a 50 degree field of view: about a quarter of the
    // height left of the middle.
    const glm::ivec3 moved = s.At(kWidth / 2 - 50, kHeight / 2);
    EXPECT_TRUE(Near(moved, box, 6)) << moved.r << "," << moved.g << "," << moved.b;
}

TEST_F(SceneCacheTest, ChangesOfLookAreDrawn) {
    struct Case {
        const char* what;
        std::function<void(LitScene&)> change;
        std::function<bool(glm::ivec3 before, glm::ivec3 after, glm::ivec3 sky)> shows;
    };
    const Case cases[] = {
        {"a new colour",
         [](LitScene& t) {
             t.box->GetComponent<MeshRenderer>()->material().color = {0.1f, 0.3f, 0.9f, 1};
         },
         [](glm::ivec3 b, glm::ivec3 a, glm::ivec3) { return b.r > b.b && a.b > a.r + 60; }},
        {"a glow",
         [](LitScene& t) {
             Material& m = t.box->GetComponent<MeshRenderer>()->material();
             m.emissionColor = {0, 0.8f, 0, 1};
             m.EnableKeyword("_EMISSION");
         },
         [](glm::ivec3 b, glm::ivec3 a, glm::ivec3) { return a.g > b.g + 100; }},
        {"a turn away from the sun",
         [](LitScene&) {
             RenderSettings::sunDirection = {0, 0, -1};
         },
         [](glm::ivec3 b, glm::ivec3 a, glm::ivec3) { return a.r + 40 < b.r; }},
        {"fog",
         [](LitScene&) {
             RenderSettings::fog = true;
             RenderSettings::fogColor = {1, 1, 1, 1};
             RenderSettings::fogStart = 0;
             RenderSettings::fogEnd = 8;
         },
         [](glm::ivec3 b, glm::ivec3 a, glm::ivec3) { return a.g > b.g + 60 && a.b > b.b + 60; }},
        {"a disabled renderer", [](LitScene& t) { t.box->GetComponent<MeshRenderer>()->SetEnabled(false); },
         [](glm::ivec3, glm::ivec3 a, glm::ivec3 sky) { return Near(a, sky); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each change against a scene the renderer has kept whole, none of the earlier changes in it.
        ASSERT_NO_FATAL_FAILURE(FreshScene());
        LitScene& s = *scene;
        s.Draw();  // everything kept
        const glm::ivec3 before = s.Centre();
        c.change(s);
        s.Draw();
        const glm::ivec3 after = s.Centre();
        EXPECT_TRUE(c.shows(before, after, s.Sky())) << before.r << "," << before.g << "," << before.b
                                                     << " -> " << after.r << "," << after.g << "," << after.b;
    }
}

TEST_F(SceneCacheTest, TheBatchKeptInGpuBuffersFollowsChanges) {
    struct Case {
        const char* what;
        std::function<void(LitScene&)> change;
        int settledAfter;  // instances in the kept batch once the change is drawn
        std::function<bool(const LitScene&, glm::ivec3 before)> shows;
    };
    const Case cases[] = {
        {"a move",
         [](LitScene& t) {
             t.box->transform().SetLocalPosition({-2, 0, 0});
         },
         0,
         [](const LitScene& t, glm::ivec3 before) {
             return Near(t.Centre(), t.Sky()) && Near(t.At(kWidth / 2 - 50, kHeight / 2), before, 6);
         }},
        {"a new colour",
         [](LitScene& t) {
             t.box->GetComponent<MeshRenderer>()->material().color = {0.1f, 0.3f, 0.9f, 1};
         },
         0, [](const LitScene& t, glm::ivec3) { return t.Centre().b > t.Centre().r + 60; }},
        {"a disabled renderer", [](LitScene& t) { t.box->GetComponent<MeshRenderer>()->SetEnabled(false); },
         0, [](const LitScene& t, glm::ivec3) { return Near(t.Centre(), t.Sky()); }},
        {"a new object beside it",
         [](LitScene& t) {
             LitScene::Box("Other", {-2, 0, 0}, {0.1f, 0.8f, 0.1f, 1});
         },
         1,
         [](const LitScene& t, glm::ivec3 before) {
             return Near(t.Centre(), before) && t.At(kWidth / 2 - 50, kHeight / 2).g > 100;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(FreshScene());
        LitScene& s = *scene;
        for (int i = 0; i <= SceneRenderer::kSettleFrames; ++i) s.Draw();
        ASSERT_EQ(s.Stats().settled, 1);
        s.Draw();
        EXPECT_EQ(s.Stats().settledRebuilt, 0) << "an unchanged batch is uploaded again";
        const glm::ivec3 before = s.Centre();
        c.change(s);
        s.Draw();
        EXPECT_EQ(s.Stats().settled, c.settledAfter);
        EXPECT_TRUE(c.shows(s, before)) << "drawn from the batch as it was";
        // Once the change has settled too, the kept batch holds it.
        const glm::ivec3 changed = s.Centre();
        for (int i = 0; i <= SceneRenderer::kSettleFrames; ++i) s.Draw();
        EXPECT_EQ(s.Centre(), changed);
        EXPECT_TRUE(c.shows(s, before));
    }
}

TEST_F(SceneCacheTest, TheFacesKeptFollowTheCamera) {
    // From in front only the sunlit face is kept; from behind, that one drawn again would show through
    // in place of the dark back face.
    LitScene& s = *scene;
    s.Draw();
    const glm::ivec3 front = s.Centre();
    s.camera->transform().SetLocalPosition({0, 0, 6});
    s.camera->transform().SetLocalRotation(Quat::Euler(0, 180, 0));
    s.Draw();
    EXPECT_EQ(s.Stats().relit, 0);
    EXPECT_EQ(s.Stats().recut, 1);
    const glm::ivec3 back = s.Centre();
    EXPECT_FALSE(Near(back, s.Sky(), 20));
    EXPECT_LT(back.r + 40, front.r) << front.r << " " << back.r;
}

TEST_F(SceneCacheTest, FacesTooSmallToSeeAreLeftOutUntilAZoomMakesThemLarger) {
    // The box's left face lies a hair right of the line of sight: it faces the camera, edge on, a
    // sliver far under a pixel at this zoom, while the front face fills the middle of the view.
    LitScene& s = *scene;
    Camera* cam = s.camera->GetComponent<Camera>();
    const glm::ivec3 front = s.Centre();
    s.box->transform().SetLocalPosition({0.7505f, 0, 0});
    s.Draw();
    EXPECT_EQ(s.Stats().triangles, 2) << "the sliver is still drawn";
    EXPECT_TRUE(Near(s.At(kWidth / 2 + 20, kHeight / 2), front)) << "the front face is gone";
    // Zoomed in twelve times, the same sliver is tens of square pixels and comes back, without a move.
    cam->fieldOfView = 4;
    s.Draw();
    EXPECT_EQ(s.Stats().relit, 0);
    EXPECT_EQ(s.Stats().recut, 1);
    EXPECT_EQ(s.Stats().triangles, 4);
    // A slight zoom does not cut again.
    cam->fieldOfView = 3.8f;
    s.Draw();
    EXPECT_EQ(s.Stats().recut, 0);
    EXPECT_EQ(s.Stats().triangles, 4);
}

}  // namespace
