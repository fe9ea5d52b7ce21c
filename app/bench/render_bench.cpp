// Frame time of the windowed renderer next to a frame that only clears the screen: on the shipped maps as
// a mission is played (the map scene with the controller scene's HUD, seen from the player's post), and
// on a synthetic dense scene (about 3000 boxes, 30 figures and a full HUD). Needs a display (run under
// xvfb-run); without one nothing is registered. Mesa's software renderer is asked for unless
// LIBGL_ALWAYS_SOFTWARE is already set. LS_BENCH_SIZE=WxH changes the window size; LS_BENCH_SHOT=FILE
// writes a picture of each scene (the benchmark's name is put in front of the file name);
// LS_BENCH_LAYOUT=N picks the map layout (default 0). `cpu_ms` is the CPU time of the whole process per
// frame, the rasteriser's threads included: the work a frame costs, which the load of a shared machine
// moves far less than the wall-clock time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mission/ControllerScene.h"
#include "mission/MissionTypes.h"
#include "mission/content/GameContent.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/app/ModuleInstaller.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/video/Camera.h"
#include "platform/video/MeshRenderer.h"
#include "platform/video/gl/GlVideoSystem.h"
#include "platform/window/WindowBackends.h"
#include "player/AimControllerManager.h"
#include "player/PlayerScenarioSteps.h"
#include "player/WeaponsCameraRotation.h"

using namespace ls;

namespace {

GameObject* Prim(const char* name, PrimitiveType t, glm::vec3 pos, glm::vec3 scale, Color c,
                 Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetLocalPosition(pos);
    g->transform().SetLocalScale(scale);
    auto* r = g->AddComponent<MeshRenderer>();
    r->shape = t;
    r->material().color = c;
    return g;
}

void Figure(glm::vec3 at, int i) {
    GameObject* root = GameObject::Create("Figure");
    root->transform().SetLocalPosition(at);
    root->transform().SetLocalRotation(Quat::Euler(0, 180.0f + static_cast<float>(i * 37 % 90) - 45.0f, 0));
    Transform* t = &root->transform();
    const Color skin{0.9f, 0.72f, 0.6f, 1}, shirt{0.3f + 0.02f * static_cast<float>(i), 0.4f, 0.5f, 1},
        pants{0.2f, 0.22f, 0.3f, 1};
    Prim("Head", PrimitiveType::Sphere, {0, 1.66f, 0}, {0.28f, 0.28f, 0.28f}, skin, t);
    GameObject* torso = Prim("Torso", PrimitiveType::Box, {0, 1.2f, 0}, {0.42f, 0.6f, 0.24f}, shirt, t);
    Prim("Vest", PrimitiveType::Box, {0, 0.05f, 0}, {1.1f, 0.8f, 1.15f}, {0.25f, 0.3f, 0.2f, 1},
         &torso->transform());
    for (const char* arm : {"ArmL", "ArmR"}) {
        GameObject* a = Prim(arm, PrimitiveType::Box, {arm[3] == 'L' ? -0.29f : 0.29f, 1.16f, 0},
                             {0.13f, 0.62f, 0.14f}, shirt, t);
        Prim("Hand", PrimitiveType::Sphere, {0, -0.55f, 0}, {1.0f, 0.2f, 1.0f}, skin, &a->transform());
    }
    for (const char* leg : {"LegL", "LegR"}) {
        GameObject* l = Prim(leg, PrimitiveType::Box, {leg[3] == 'L' ? -0.1f : 0.1f, 0.45f, 0},
                             {0.16f, 0.9f, 0.2f}, pants, t);
        Prim("Shoe", PrimitiveType::Box, {0, -0.44f, 0.1f}, {1.18f, 0.14f, 1.4f}, {0.1f, 0.1f, 0.1f, 1},
             &l->transform());
    }
    auto* anim = root->AddComponent<Animator>();
    anim->SetBool("Move", i % 2 == 0);
    anim->SetBool("Alert", i % 3 == 0);
}

void Hud() {
    GameObject* canvas = Ui::Canvas("Hud", 10);
    Ui::Panel(canvas, "Bullet", {1, 0.8f, 0.3f, 1}, Ui::Anchor::TopLeft(), {24, -20}, {36, 56}, "bullet");
    Ui::Label(canvas, "Count", "x 7", 40, Ui::Anchor::TopLeft(), {70, -22}, {200, 52})->alignment =
        Text::Align::Left;
    Ui::Panel(canvas, "Skull", {0.9f, 0.2f, 0.2f, 1}, Ui::Anchor::Top(), {-50, -20}, {48, 48}, "skull");
    Ui::Label(canvas, "Enemies", "12", 44, Ui::Anchor::Top(), {20, -20}, {90, 52});
    Ui::Label(canvas, "Level", "LEVEL <color=#ffcc33>12</color>", 26, Ui::Anchor::TopRight(), {-110, -80},
              {360, 40});
    Ui::MakeButton(canvas, "PauseBtn", "II", Ui::Anchor::TopRight(), {-24, -20}, {72, 72},
                   {0.1f, 0.1f, 0.15f, 0.8f});
    Image* health =
        Ui::Panel(canvas, "Health", {0.2f, 0.85f, 0.3f, 1}, Ui::Anchor::Bottom(), {0, 24}, {400, 22});
    health->type = Image::Type::Filled;
    health->fillAmount = 0.7f;
    health->cornerRadius = 8;
    Ui::Panel(canvas, "Crosshair", {1, 1, 1, 0.9f}, Ui::Anchor::Centre(), {0, 0}, {64, 64}, "crosshair");
    Ui::Panel(canvas, "Left", {1, 1, 1, 0.1f}, Ui::Anchor{{0, 0}, {0.06f, 1}, {0, 0.5f}});
    Ui::Panel(canvas, "Right", {1, 1, 1, 0.1f}, Ui::Anchor{{0.94f, 0}, {1, 1}, {1, 0.5f}});
    Image* fire =
        Ui::Panel(canvas, "FireControl", {1, 1, 1, 0.2f}, Ui::Anchor::BottomRight(), {-90, 70}, {190, 190});
    fire->cornerRadius = 95;
    Ui::Label(canvas, "Tip",
              "Drag to aim, <b>release</b> to fire. Every enemy must fall before the last bullet.", 24,
              Ui::Anchor::Bottom(), {0, 70}, {700, 70});
    for (int i = 0; i < 4; ++i)
        Ui::MakeButton(canvas, "Offer" + std::to_string(i), "OFFER", Ui::Anchor::Left(),
                       {90, 150.0f - 80.0f * static_cast<float>(i)}, {150, 60});
}

struct Rig {
    std::unique_ptr<Engine> engine;
    GlVideoSystem* video = nullptr;
};

WindowOptions BenchWindow() {
    WindowOptions o;
    o.controlsHint = false;
    if (const char* size = std::getenv("LS_BENCH_SIZE")) std::sscanf(size, "%dx%d", &o.width, &o.height);
    return o;
}

void MaybeShoot(GlVideoSystem* video, const char* name) {
    const char* shot = std::getenv("LS_BENCH_SHOT");
    if (!shot) return;
    const std::filesystem::path file(shot);
    video->SaveScreenshot(file.parent_path() / (std::string(name) + "_" + file.filename().string()));
}

// A mission on a shipped map, played up to the point where the start screen is gone and the HUD shows:
// what the player sees from the post.
std::unique_ptr<Rig> MakeMapRig(SceneNames map, const char* name) {
    auto rig = std::make_unique<Rig>();
    Debug::SetEchoToStderr(false);
    Application::SetContentPath(LONGSHOT_CONTENT_DIR);
    rig->engine = std::make_unique<Engine>();
    Engine& engine = *rig->engine;
    ModuleInstaller::InstallWindow(engine, BenchWindow());
    InstallContent(engine);
    engine.RegisterScene(static_cast<int>(SceneNames::Controller), "Controller", BuildControllerScene);
    const char* layout = std::getenv("LS_BENCH_LAYOUT");
    SetTestingMode(true, layout ? std::atoi(layout) : 0);
    rig->video = WindowVideo();
    engine.LoadScene(static_cast<int>(map));
    engine.StepFor(5.5);
    SetTestingMode(false, 0);
    MaybeShoot(rig->video, name);
    return rig;
}

// Built per benchmark run and torn down after it, so other benchmarks can have their own engine.
std::unique_ptr<Rig> MakeRig() {
    auto rig = std::make_unique<Rig>();
    {
        Rig& r = *rig;
        r.engine = std::make_unique<Engine>();
        ModuleInstaller::InstallWindow(*r.engine, BenchWindow());
        Prim("Ground", PrimitiveType::Plane, {0, 0, 80}, {30, 1, 30}, {0.35f, 0.55f, 0.3f, 1});
        const Color palette[] = {
            {0.8f, 0.3f, 0.2f, 1}, {0.3f, 0.45f, 0.8f, 1}, {0.85f, 0.75f, 0.3f, 1}, {0.6f, 0.6f, 0.62f, 1}};
        for (int z = 0; z < 50; ++z)
            for (int x = 0; x < 60; ++x) {
                const float h = 0.6f + static_cast<float>((x * 7 + z * 3) % 5) * 0.5f;
                Prim("Box", PrimitiveType::Box,
                     {(static_cast<float>(x) - 29.5f) * 3.2f, h * 0.5f, 12.0f + static_cast<float>(z) * 3.2f},
                     {1.4f, h, 1.4f}, palette[(x + z) % 4]);
            }
        for (int i = 0; i < 30; ++i)
            Figure({static_cast<float>(i % 10) * 1.6f - 7.2f, 0, 8.0f + static_cast<float>(i / 10) * 2.5f},
                   i);
        Hud();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetLocalPosition({0, 4, 0});
        cam->transform().SetLocalRotation(Quat::Euler(10, 0, 0));
        cam->AddComponent<Camera>();
        r.video = WindowVideo();
        for (int i = 0; i < 10; ++i) r.engine->Step();  // bake the fonts, settle the poses
        MaybeShoot(r.video, "dense");
    }
    return rig;
}

// CPU time of the whole process (the rasteriser's threads included), in ms: on a shared machine the
// wall-clock time follows the load, this follows the work.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class F>
std::vector<double> TimeFrames(int n, F frame) {
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return ms;
}

void BM_ClearOnlyFrame(benchmark::State& state) {
    auto owned = MakeRig();
    Rig& rig = *owned;
    std::vector<double> ms;
    for (auto _ : state) {
        auto t = TimeFrames(1, [&] { rig.video->ClearAndShow(); });
        ms.push_back(t[0]);
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["fps"] = 1000.0 / std::max(Median(ms), 1e-6);
}

// Whole frames (game logic included) with where the time went, and the clear-only frame on the same
// window right after, for the ratio.
void MeasureFrames(benchmark::State& state, Rig& rig, const std::function<void(int)>& beforeFrame = {}) {
    std::vector<double> ms, scene, ui, present, collect, build, submit;
    int frame = 0;
    int relit = 0, reused = 0;
    const double cpu0 = ProcessCpuMs();
    for (auto _ : state) {
        if (beforeFrame) beforeFrame(frame++);
        auto t = TimeFrames(1, [&] { rig.engine->Step(); });
        relit += rig.video->SceneStats().relit;
        reused += rig.video->SceneStats().reused;
        ms.push_back(t[0]);
        const auto& f = rig.video->LastFrameTimes();
        scene.push_back(f.scene);
        ui.push_back(f.ui);
        present.push_back(f.present);
        collect.push_back(rig.video->SceneStats().collectMs);
        build.push_back(rig.video->SceneStats().buildMs);
        submit.push_back(rig.video->SceneStats().submitMs);
    }
    const double cpu =
        (ProcessCpuMs() - cpu0) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    // The clear-only floor measured right after, on the same window, for the ratio.
    const double cpu1 = ProcessCpuMs();
    const double clear = Median(TimeFrames(300, [&] { rig.video->ClearAndShow(); }));
    const double clearCpu = (ProcessCpuMs() - cpu1) / 300;
    state.counters["cpu_ms"] = cpu;
    state.counters["clear_cpu_ms"] = clearCpu;
    state.counters["cpu_ratio"] = cpu / std::max(clearCpu, 1e-6);
    const double dense = Median(ms);
    state.counters["median_ms"] = dense;
    state.counters["fps"] = 1000.0 / std::max(dense, 1e-6);
    state.counters["clear_ms"] = clear;
    state.counters["scene_ms"] = Median(scene);
    state.counters["ui_ms"] = Median(ui);
    state.counters["present_ms"] = Median(present);
    state.counters["collect_ms"] = Median(collect);
    state.counters["build_ms"] = Median(build);
    state.counters["submit_ms"] = Median(submit);
    state.counters["triangles"] = rig.video->SceneStats().triangles;
    state.counters["ratio"] = dense / std::max(clear, 1e-6);
    state.counters["drawn"] = rig.video->SceneStats().instances;
    state.counters["culled"] = rig.video->SceneStats().culled;
    // Of the instances drawn, the share drawn from what was kept, untouched.
    state.counters["reused"] = static_cast<double>(reused) / std::max(reused + relit, 1);
}

void BM_DenseSceneFrame(benchmark::State& state) {
    auto rig = MakeRig();
    MeasureFrames(state, *rig);
}

void BM_TownPostFrame(benchmark::State& state) {
    auto rig = MakeMapRig(SceneNames::MapTown, "town");
    MeasureFrames(state, *rig);
}

void BM_RiverPostFrame(benchmark::State& state) {
    auto rig = MakeMapRig(SceneNames::MapRiver, "river");
    MeasureFrames(state, *rig);
}

// The River post turned toward the sun, its disc and glow in the upper part of the view.
void BM_RiverSunFrame(benchmark::State& state) {
    auto rig = MakeMapRig(SceneNames::MapRiver, "river_sun");
    WeaponsCameraRotation* aim = AimControllerManager::instance->WeaponsCameraRotationScript.get();
    if (!aim || !aim->AimAt(LookPoint(*aim, 60, 5))) {
        state.SkipWithError("no aim rig to turn toward the sun");
        return;
    }
    rig->engine->Step();
    MeasureFrames(state, *rig);
}

// The same while the player keeps turning the rifle from side to side: the camera moves every frame.
void BM_RiverAimingFrame(benchmark::State& state) {
    auto rig = MakeMapRig(SceneNames::MapRiver, "river_aiming");
    MeasureFrames(state, *rig,
                  [](int frame) { TouchInput::Get().FeedAxis("Mouse X", frame / 60 % 2 ? 2.0f : -2.0f); });
}

const bool kRegistered = [] {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "render_bench: no display, skipped (run under xvfb-run)\n");
        return false;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    benchmark::RegisterBenchmark("BM_ClearOnlyFrame", BM_ClearOnlyFrame)
        ->Iterations(1500)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DenseSceneFrame", BM_DenseSceneFrame)
        ->Iterations(600)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_TownPostFrame", BM_TownPostFrame)
        ->Iterations(600)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RiverPostFrame", BM_RiverPostFrame)
        ->Iterations(600)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RiverSunFrame", BM_RiverSunFrame)
        ->Iterations(600)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RiverAimingFrame", BM_RiverAimingFrame)
        ->Iterations(600)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
