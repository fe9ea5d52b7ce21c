/*
 * Measures what a frame costs the engine itself, with components that do next to nothing: one
 * float addition per object, and one coroutine each that stays suspended.
 */
#include <benchmark/benchmark.h>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"

using namespace ls;

namespace {

class Spinner : public Component {
    LS_COMPONENT(Spinner)
public:
    float angle = 0;
    void Update() override { angle += 0.5f; }
};

class Sleeper : public Component {
    LS_COMPONENT(Sleeper)
public:
    // About 31 years, so no wait ends during the run and the routine count holds steady.
    Routine Wait() { co_await WaitForSeconds(1e9f); }
};

// One headless frame with 1,000 updating objects and 1,000 waiting routines.
void BM_FrameThousandObjects(benchmark::State& state) {
    HeadlessEngine engine;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("Obj" + std::to_string(i));
        go->AddComponent<Spinner>();
        auto* s = go->AddComponent<Sleeper>();
        s->StartCoroutine(s->Wait());
    }
    // One untimed frame first, keeping the new objects' first-frame work out of the result.
    engine.Step();
    for (auto _ : state) engine.Step();
    state.counters["routines"] = static_cast<double>(engine.RoutineCount());
}
BENCHMARK(BM_FrameThousandObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
