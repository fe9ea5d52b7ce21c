#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace ls;

constexpr int kBoxes = 2000;
constexpr int kFigures = 100;
constexpr int kEnemyLayer = 8;

// A dense test map: ground, 2000 static boxes (buildings, walls, crates) over 300 x 300 units, and 100
// figures of 10 kinematic parts each with their joints, seen from a sniper post outside the map.
struct DenseScene {
    std::unique_ptr<HeadlessEngine> engine = std::make_unique<HeadlessEngine>();
    std::vector<GameObject*> figures;
    std::vector<glm::vec3> figureSpots;
    std::vector<std::pair<glm::vec3, glm::vec3>> rays;
    std::vector<glm::vec3> blasts;
    glm::vec3 post{0.0f, 30.0f, -220.0f};

    DenseScene() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        engine->BeginBuild();
        GameObject* map = GameObject::Create("Map");
        GameObject* ground = GameObject::Create("Ground", &map->transform());
        ground->transform().SetLocalPosition({0, -0.5f, 0});
        ground->tag = "Dirt";
        ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
        const char* tags[] = {"Concrete", "Wood", "Metal", "Sand"};
        for (int i = 0; i < kBoxes; ++i) {
            GameObject* b = GameObject::Create("Box" + std::to_string(i), &map->transform());
            const glm::vec3 size(1.0f + 7.0f * u(rng), 1.0f + 11.0f * u(rng), 1.0f + 7.0f * u(rng));
            b->transform().SetLocalPosition(
                {300.0f * u(rng) - 150.0f, size.y * 0.5f, 300.0f * u(rng) - 150.0f});
            b->transform().SetLocalRotation(Quat::Euler(0, 360.0f * u(rng), 0));
            b->tag = tags[i % 4];
            b->AddComponent<BoxCollider>()->SetSize(size);
        }
        for (int f = 0; f < kFigures; ++f) {
            const glm::vec3 spot(280.0f * u(rng) - 140.0f, 0.0f, 280.0f * u(rng) - 140.0f);
            figures.push_back(MakeFigure(spot, f));
            figureSpots.push_back(spot);
        }
        engine->EndBuild();

        // Shots: aimed at a figure's chest with up to 0.02 of scatter, so some strike cover on the way.
        for (int i = 0; i < 256; ++i) {
            const glm::vec3 target =
                figureSpots[static_cast<size_t>(i) % figureSpots.size()] + glm::vec3(0, 1.3f, 0);
            glm::vec3 dir = glm::normalize(target - post);
            dir += glm::vec3(u(rng) - 0.5f, u(rng) - 0.5f, 0.0f) * 0.04f;
            rays.push_back({post, dir});
            blasts.push_back(figureSpots[static_cast<size_t>(i) % figureSpots.size()] +
                             glm::vec3(u(rng) * 4 - 2, 0.5f, u(rng) * 4 - 2));
        }
        // Let the world settle: past the fixed steps in which new colliders have their sizes read before
        // every query.
        engine->StepFor(0.5);
        Physics::SyncTransforms();
    }

    static Rigidbody* Part(const std::string& name, Transform* parent, const glm::vec3& local,
                           Rigidbody* joinTo, int shape) {
        GameObject* go = GameObject::Create(name, parent);
        go->layer = kEnemyLayer;
        go->transform().SetLocalPosition(local);
        if (shape == 0) {
            go->AddComponent<BoxCollider>()->SetSize({0.35f, 0.3f, 0.25f});
        } else if (shape == 1) {
            go->AddComponent<SphereCollider>()->SetRadius(0.13f);
        } else {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->SetRadius(0.07f);
            c->SetHeight(0.4f);
        }
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        if (joinTo) {
            auto* j = go->AddComponent<CharacterJoint>();
            j->SetConnectedBody(joinTo);
        }
        return rb;
    }

    static GameObject* MakeFigure(const glm::vec3& spot, int index) {
        GameObject* root = GameObject::Create("Enemy" + std::to_string(index));
        root->transform().SetLocalPosition(spot);
        Transform* r = &root->transform();
        Rigidbody* hips = Part("Hips", r, {0, 1.0f, 0}, nullptr, 0);
        Rigidbody* spine = Part("Spine", &hips->transform(), {0, 0.25f, 0}, hips, 0);
        Rigidbody* chest = Part("Chest", &spine->transform(), {0, 0.25f, 0}, spine, 0);
        Part("Head", &chest->transform(), {0, 0.35f, 0}, chest, 1);
        for (float side : {-1.0f, 1.0f}) {
            const char* s = side < 0 ? "L" : "R";
            Rigidbody* arm =
                Part(std::string("Arm") + s, &chest->transform(), {side * 0.3f, 0.05f, 0}, chest, 2);
            Part(std::string("ForeArm") + s, &arm->transform(), {0, -0.3f, 0}, arm, 2);
            Part(std::string("Leg") + s, &hips->transform(), {side * 0.12f, -0.45f, 0}, hips, 2);
        }
        return root;
    }

    PhysicsWorld& world() { return PhysicsWorld::Get(); }
};

// Each benchmark builds its own map and takes it down again, since only one engine may run at a time.
std::unique_ptr<DenseScene> Build(benchmark::State& state) {
    if (Engine::TryGet()) {
        state.SkipWithError("another engine is running");
        return nullptr;
    }
    return std::make_unique<DenseScene>();
}

void BM_RaycastDenseScene(benchmark::State& state) {
    auto scene = Build(state);
    if (!scene) return;
    DenseScene& s = *scene;
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const auto& r = s.rays[i++ & 255];
        hits += Physics::Raycast(r.first, r.second, hit, 1000.0f, LayerMask::DefaultRaycastLayers) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastDenseScene)->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly(true);

void BM_OverlapSphereDenseScene(benchmark::State& state) {
    auto scene = Build(state);
    if (!scene) return;
    DenseScene& s = *scene;
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const auto result = Physics::OverlapSphere(s.blasts[i++ & 255], 5.0f, LayerMask::Everything);
        found += result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphereDenseScene)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

// The first ray of a frame in which nothing moved: only written transforms are taken over, so with none
// written it should cost what any other ray does.
void BM_RaycastFirstOfFrame(benchmark::State& state) {
    auto scene = Build(state);
    if (!scene) return;
    DenseScene& s = *scene;
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        s.world().OnFrameStart();
        const auto& r = s.rays[i++ & 255];
        benchmark::DoNotOptimize(Physics::Raycast(r.first, r.second, hit, 1000.0f));
    }
}
BENCHMARK(BM_RaycastFirstOfFrame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly(true);

// Every ray with the full sync: every watched transform's version and every collider's fields compared
// each time.
void BM_RaycastAutoSync(benchmark::State& state) {
    auto scene = Build(state);
    if (!scene) return;
    DenseScene& s = *scene;
    Physics::autoSyncTransforms = true;
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const auto& r = s.rays[i++ & 255];
        benchmark::DoNotOptimize(Physics::Raycast(r.first, r.second, hit, 1000.0f));
    }
    Physics::autoSyncTransforms = false;
}
BENCHMARK(BM_RaycastAutoSync)->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly(true);

// The first ray after every figure walked a step: 1000 kinematic parts follow their written roots.
void BM_RaycastAfterAllFiguresMoved(benchmark::State& state) {
    auto scene = Build(state);
    if (!scene) return;
    DenseScene& s = *scene;
    size_t i = 0;
    float phase = 0.0f;
    RaycastHit hit;
    for (auto _ : state) {
        phase = phase > 0.5f ? 0.0f : phase + 0.01f;
        for (size_t f = 0; f < s.figures.size(); ++f)
            s.figures[f]->transform().SetLocalPosition(s.figureSpots[f] + glm::vec3(phase, 0, 0));
        s.world().OnFrameStart();
        const auto& r = s.rays[i++ & 255];
        benchmark::DoNotOptimize(Physics::Raycast(r.first, r.second, hit, 1000.0f));
    }
    for (size_t f = 0; f < s.figures.size(); ++f)
        s.figures[f]->transform().SetLocalPosition(s.figureSpots[f]);
    Physics::SyncTransforms();
}
BENCHMARK(BM_RaycastAfterAllFiguresMoved)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

// One simulation step of the idle map (nothing dynamic, the figures standing).
void BM_FixedStepIdle(benchmark::State& state) {
    auto scene = Build(state);
    if (!scene) return;
    DenseScene& s = *scene;
    for (auto _ : state) s.world().OnFixedStep(0.02f);
}
BENCHMARK(BM_FixedStepIdle)->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly(true);

}  // namespace

// A shell thrown into the full map (a new body and collider), then the next ray: what a shot costs
// the world besides its own ray.
void BM_SpawnBodyThenRaycast(benchmark::State& state) {
    auto scene = Build(state);
    if (!scene) return;
    DenseScene& s = *scene;
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        GameObject* shell = GameObject::Create("Shell");
        shell->transform().SetLocalPosition(s.post);
        shell->AddComponent<BoxCollider>()->SetSize({0.02f, 0.02f, 0.06f});
        shell->AddComponent<Rigidbody>()->AddForce({0.5f, 0.5f, 0}, ForceMode::Impulse);
        const auto& r = s.rays[i++ & 255];
        benchmark::DoNotOptimize(Physics::Raycast(r.first, r.second, hit, 1000.0f));
        state.PauseTiming();
        Destroy(shell);
        s.engine->Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnBodyThenRaycast)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

// A piece taken off its parent and put back (a barrel breaking, a gun dropped), then the next ray: the
// world watches the moved transforms again where they now hang and their colliders find their body again.
void BM_ReparentThenRaycast(benchmark::State& state) {
    auto scene = Build(state);
    if (!scene) return;
    DenseScene& s = *scene;
    Transform* gun = s.figures[0]->transform().Find("Hips/Spine/Chest/ArmR");
    Transform* hand = gun ? gun->parent() : nullptr;
    if (!gun) {
        state.SkipWithError("figure has no ArmR");
        return;
    }
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        gun->SetParent(gun->parent() ? nullptr : hand, true);
        s.world().OnFrameStart();
        const auto& r = s.rays[i++ & 255];
        benchmark::DoNotOptimize(Physics::Raycast(r.first, r.second, hit, 1000.0f));
    }
}
BENCHMARK(BM_ReparentThenRaycast)->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly(true);
