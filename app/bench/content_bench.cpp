#include <benchmark/benchmark.h>

#include "mission/ControllerScene.h"
#include "mission/MissionTypes.h"
#include "mission/content/ContentLoader.h"
#include "mission/content/GameContent.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace {

using namespace ls;

// Reading and checking every content file, as the game does once at start-up.
void BM_LoadAllContent(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ContentLoader::LoadAll(LONGSHOT_CONTENT_DIR));
}
BENCHMARK(BM_LoadAllContent)->Unit(benchmark::kMillisecond);

// One map scene load: every piece with its collider, the layouts, and the frame in which the level's
// handler shows its layout. The controller scene is left out (registered empty).
void BM_MapScene(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    Application::SetContentPath(LONGSHOT_CONTENT_DIR);
    HeadlessEngine engine;
    InstallContent(engine);
    engine.RegisterScene(static_cast<int>(SceneNames::Controller), "Controller", [] {});
    SetTestingMode(true, 2);
    const int map = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine.LoadScene(map);
        engine.Step();
    }
    SetTestingMode(false, 0);
    state.counters["objects"] = static_cast<double>(engine.ObjectCount());
}
BENCHMARK(BM_MapScene)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// A map scene with the controller scene added on top, as a mission starts (testing mode: no progress
// needed). Target: under 20 ms.
void BM_MapWithControllerScene(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    Application::SetContentPath(LONGSHOT_CONTENT_DIR);
    HeadlessEngine engine;
    InstallContent(engine);
    engine.RegisterScene(static_cast<int>(SceneNames::Controller), "Controller", BuildControllerScene);
    SetTestingMode(true, 3);
    const int map = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine.LoadScene(map);
        engine.Step();  // the map; its handler asks for the controller scene
        engine.Step();  // the controller scene
    }
    SetTestingMode(false, 0);
    state.counters["objects"] = static_cast<double>(engine.ObjectCount());
}
BENCHMARK(BM_MapWithControllerScene)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
