/*
 * Supplies the figure tests with a running headless mission and helpers to place figures, advance
 * time and find hit boxes. SetUp builds the scene between BeginBuild and EndBuild, then turns off
 * the mission manager's updates and fills up the player's health. After that a test spawns a
 * figure, steps the engine and reads the results through the manager and controller pointers.
 * Those pointers refer to objects in the engine's scene and are not owned here, so a test that
 * destroys one must stop using it.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/FigureTemplates.h"
#include "actors/civilians/CiviAi.h"
#include "actors/civilians/CiviHitBox.h"
#include "actors/civilians/TrapAi.h"
#include "actors/civilians/TrapHitBox.h"
#include "actors/enemies/EnemyAi.h"
#include "actors/enemies/EnemyHitBox.h"
#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/ui/UiFactory.h"
#include "player/ControllerManager.h"
#include "player/PlayerRig.h"

// A mission as the controller scene has it: the real mission manager (its own start of play kept out of
// the way, so the tests place the figures) and the real player rig at the origin, at full health. Figures
// come from the real templates.
struct FigureMission : ::testing::Test {
    ls::HeadlessEngine engine;
    ls::GameManager* gm = nullptr;
    ls::ControllerManager* cm = nullptr;
    ls::GameObject* civiKilledText = nullptr;
    ls::GameObject* youDiedText = nullptr;
    ls::GameObject* outOfBulletsText = nullptr;

    void SetUp() override {
        ls::Debug::ClearHistory();
        // A fixed seed gives each test the same random sequence, whichever tests ran before it.
        // The log is cleared for a similar reason, as tests search it for messages.
        ls::Random::InitState(7);
        engine.BeginBuild();
        ls::GameObject* controls = ls::Ui::Canvas("ControllerCanves", 10);
        ls::GameObject* hud = ls::Ui::Canvas("PlayerHudCanves", 20);
        gm = ls::GameObject::Create("GameManager")->AddComponent<ls::GameManager>();
        // Creates the object hidden, so a test can tell from its active state whether the mission
        // showed that reason for losing.
        auto reason = [](const char* name) {
            ls::GameObject* g = ls::GameObject::Create(name);
            g->SetActive(false);
            return g;
        };
        gm->AllGameplayUiRefrences.CivilianKilledTextObj = civiKilledText = reason("CivilianKilledTextObj");
        gm->AllGameplayUiRefrences.YouDiedTextObj = youDiedText = reason("YouDiedTextObj");
        gm->AllGameplayUiRefrences.OutOfBulletsTextObj = outOfBulletsText = reason("OutOfBulletsTextObj");
        cm = ls::BuildPlayerRig(controls, hud).controller.get();
        engine.EndBuild();
        gm->SetEnabled(false);  // no start of play after a second
        ASSERT_TRUE(cm);
        gm->NumberOfBullets = 10;
        // Comes after the rig is built and checked, because MaxHealth is read from the controller
        // itself.
        cm->SetHealth(cm->MaxHealth, false);
    }

    // Counts engine steps, for checks that depend on an exact frame; Run takes game seconds
    // instead.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    void Run(double seconds) { engine.StepFor(seconds); }

    template <class Ai>
    static Ai* Spawn(const ls::Prefab& prefab, const glm::vec3& pos, float yawDegrees = 0.0f) {
        ls::GameObject* go = ls::Engine::Get().Instantiate(prefab, pos, ls::Quat::Euler(0, yawDegrees, 0));
        // Null if nothing was instantiated or the root object lacks the component, so callers can
        // assert on the result.
        return go ? go->GetComponent<Ai>() : nullptr;
    }
    // An enemy (or boss) facing the player from `distance` units down +Z.
    ls::EnemyAi* SpawnEnemy(float distance = 30.0f, bool boss = false) {
        ls::EnemyAi* e =
            Spawn<ls::EnemyAi>(boss ? ls::BossPrefab() : ls::EnemyPrefab(), {0, 0, distance}, 180);
        // IsBoss is set after instantiation but before any step, so a test may still change other
        // fields before the first frame.
        if (e) e->IsBoss = boss;  // as the spawner does, before the figure's first frame
        return e;
    }

    // Route points as scene objects.
    static std::vector<ls::Ref<ls::GameObject>> Route(const std::vector<glm::vec3>& at,
                                                      const std::vector<float>& headings) {
        std::vector<ls::Ref<ls::GameObject>> pts;
        for (size_t i = 0; i < at.size(); ++i) {
            ls::GameObject* p = ls::GameObject::Create("MovePoint" + std::to_string(i));
            p->transform().SetPosition(at[i]);
            // Headings may be fewer than points; the rest face 0 degrees. For instance, three
            // points with headings {90, 0} give 90, 0 and 0.
            p->transform().SetRotation(ls::Quat::Euler(0, i < headings.size() ? headings[i] : 0.0f, 0));
            pts.emplace_back(p);
        }
        return pts;
    }

    template <class HitBox>
    static std::vector<HitBox*> HitBoxes(ls::Component* ai) {
        // Passing true includes inactive children, so hidden parts are found as well.
        return ai->gameObject()->GetComponentsInChildren<HitBox>(true);
    }
    // Matches the scene object's exact name and returns null if there is none, as with a misspelt
    // part.
    static ls::EnemyHitBox* Part(ls::EnemyAi* e, const std::string& name) {
        for (ls::EnemyHitBox* h : HitBoxes<ls::EnemyHitBox>(e))
            if (h->gameObject()->name == name) return h;
        return nullptr;
    }
    static int LinesContaining(const std::string& fragment) {
        int n = 0;
        // Counts lines rather than occurrences: a line containing the fragment twice adds one.
        for (const std::string& line : ls::Debug::History())
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }
    // Read afresh on each call, because the target moves with the player and a stored position
    // would go stale.
    glm::vec3 BulletTarget() const { return cm->EnemyBulletTargetPos->transform().position(); }
};
