#include <benchmark/benchmark.h>

#include <cmath>

#include "actors/FigureTemplates.h"
#include "actors/enemies/EnemyAi.h"
#include "frontend/GameSetup.h"
#include "mission/GameManager.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UiFactory.h"
#include "platform/video/Camera.h"
#include "player/ControllerManager.h"
#include "player/PlayerRig.h"

using namespace ls;

namespace {

// The whole game at a stored level, past the start screen, with the player unhurt so the mission runs on.
void StartMission(Engine& engine, int level) {
    Debug::SetEchoToStderr(false);
    engine.SetSettings(SettingsStore::OpenInMemory());
    PlayerPrefs::SetInt("IniSystemsValues", 1);
    PlayerPrefs::SetInt("Gold_", 10000);
    PlayerPrefs::SetInt("_Level", level);
    PlayerPrefs::SetInt("Bullets_", 7);
    GameOptions options;
    options.directPlay = true;
    InstallGame(engine, options);
    engine.StepFor(10.0);
    if (ControllerManager::instance) ControllerManager::instance->DontTakeDamage = true;
}

void AlertEveryEnemy() {
    for (GameObject* root : Engine::Get().RootObjects())
        if (auto* e = root->GetComponent<EnemyAi>()) e->SetEnemyAlert(true);
}

// One headless frame of the mission with the most enemies (level 15, "Roof watch": 7 on the Town map),
// every enemy alerted and shooting.
void BM_DensestMissionAllShooting(benchmark::State& state) {
    HeadlessEngine engine;
    StartMission(engine, 15);
    AlertEveryEnemy();
    engine.StepFor(1.0);
    for (auto _ : state) engine.Step();
    state.counters["enemies"] = GameManager::instance ? GameManager::instance->TotalEnemiesLeft : -1;
}
BENCHMARK(BM_DensestMissionAllShooting)->Unit(benchmark::kMicrosecond);

// N enemies on a test map (flat ground, the player rig at the origin), alerted and shooting or standing.
void BM_AlertedEnemies(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    HeadlessEngine engine;
    engine.SetSettings(SettingsStore::OpenInMemory());
    engine.BeginBuild();
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetLocalPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({2000, 1, 2000});
    GameObject* controls = Ui::Canvas("ControllerCanves", 10);
    GameObject* hud = Ui::Canvas("PlayerHudCanves", 20);
    auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    ControllerManager* cm = BuildPlayerRig(controls, hud).controller.get();
    engine.EndBuild();
    gm->SetEnabled(false);  // the test places the figures itself
    cm->SetHealth(cm->MaxHealth, false);
    cm->DontTakeDamage = true;
    const int n = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (int i = 0; i < n; ++i) {
        const glm::vec3 at{(i % side - side / 2) * 2.0f, 0.0f, 30.0f + (i / side) * 2.0f};
        GameObject* e = engine.Instantiate(EnemyPrefab(), at, Quat::Euler(0, 180, 0));
        e->GetComponent<EnemyAi>()->SetEnemyAlert(state.range(1) != 0);
    }
    gm->SetEnemiesCount(n);
    engine.StepFor(1.0);
    for (auto _ : state) engine.Step();
    state.SetComplexityN(n);
}
BENCHMARK(BM_AlertedEnemies)
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->ArgNames({"enemies", "alerted"})
    ->Unit(benchmark::kMicrosecond);

// Queries against the densest shipped map (Town, level 15) with its figures.
void BM_RaycastDensestMap(benchmark::State& state) {
    HeadlessEngine engine;
    StartMission(engine, 15);
    const glm::vec3 eye = ControllerManager::instance->PlayerCamera->transform().position();
    const glm::vec3 dir = ControllerManager::instance->PlayerCamera->transform().forward();
    RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::Raycast(eye, dir, hit, 300.0f, LayerMask::Everything));
}
BENCHMARK(BM_RaycastDensestMap)->Unit(benchmark::kMicrosecond);

void BM_OverlapDensestMap(benchmark::State& state) {
    HeadlessEngine engine;
    StartMission(engine, 15);
    // The alert sphere of a shot landing among the enemies.
    glm::vec3 centre{0, 0, 40};
    for (GameObject* root : engine.RootObjects())
        if (root->GetComponent<EnemyAi>()) {
            centre = root->transform().position();
            break;
        }
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::OverlapSphere(centre, 6.0f, LayerMask::Everything));
}
BENCHMARK(BM_OverlapDensestMap)->Unit(benchmark::kMicrosecond);

}  // namespace
