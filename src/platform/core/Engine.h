#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneLoader.h"

namespace ls {

class SettingsStore;
struct Prefab;

// A platform service that takes part in the frame (input, physics, audio, video, ...).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void OnFrameStart() {}         // before time advances: poll input
    virtual void OnFixedStep(float dt) {}  // after every FixedUpdate pass
    virtual void OnLateFrame() {}          // after LateUpdate, before destroys
    virtual void OnFrameEnd() {}           // after destroys and the settings commit: draw, play
    virtual void OnComponentDestroyed(Component* c) {}
};

// The runtime: objects, their lifecycle, the frame, time, routines, delayed calls and scenes.
//
// One frame (Step), in this order:
//   1. scene loads asked for during the last frame are applied (a single load destroys every object that
//      is not kept, then builds the new scene; Awake and OnEnable run when the build is complete)
//   2. modules' OnFrameStart (input)
//   3. time advances: unscaled by the clock's delta, scaled by delta * timeScale (capped per frame)
//   4. Start for every component that is enabled and active and has not started
//   5. fixed steps on scaled time: FixedUpdate of every component, then modules' OnFixedStep (physics)
//   6. Update of every component, in creation order
//   7. routines whose wait is over, then delayed calls that are due
//   8. LateUpdate of every component
//   9. modules' OnLateFrame
//  10. destroys that are due (OnDisable, then OnDestroy; handles read as null from here)
//  11. the stored settings commit what this frame set; modules' OnFrameEnd (drawing)
// Within each module phase, modules run in the order ModuleInstaller installs them.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* TryGet() { return current_; }

    // --- frame
    void Step();  // one frame on the engine's clock
    void StepFor(double realSeconds);
    void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Inside Step(), between the frame's start and its end.
    bool InFrame() const { return inFrame_; }

    // --- time
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = -1;
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    int64_t frameCount() const { return frameCount_; }

    // --- objects
    GameObject* CreateObject(std::string name, Transform* parent);
    void Destroy(GameObject* go, float delay = 0.0f);
    void Destroy(Component* c, float delay = 0.0f);
    void DontDestroyOnLoad(GameObject* go);
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return objects_.size() - emptySlots_; }
    GameObject* Instantiate(const Prefab& prefab, const glm::vec3& pos, const glm::quat& rot,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

    // Objects made between BeginBuild and EndBuild get Awake/OnEnable only at EndBuild, so the code that
    // builds them can set their fields first. Builds nest.
    void BeginBuild();
    void EndBuild();

    // --- scenes
    using SceneBuilder = SceneLoader::Builder;
    void RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
        scenes_.Register(buildIndex, std::move(name), std::move(build));
    }
    bool HasScene(int buildIndex) const { return scenes_.Has(buildIndex); }
    // Applied at the next frame boundary.
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single) {
        scenes_.Load(buildIndex, mode);
    }
    bool IsSceneLoaded(int buildIndex) const { return scenes_.IsLoaded(buildIndex); }
    std::vector<int> LoadedScenes() const { return scenes_.Loaded(); }
    int ActiveScene() const { return scenes_.Active(); }
    // Applies pending loads now (tests and start-up).
    void ApplyPendingLoads() { scenes_.ApplyPending(); }

    // --- modules (installed by ModuleInstaller, which declares their frame order)
    // The module under the interface T, or null.
    template <class T>
    T* GetModule() const {
        auto it = moduleIndex_.find(std::type_index(typeid(T)));
        return it == moduleIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The module under T; a missing one is a wiring fault, so this aborts naming it.
    template <class T>
    T& RequireModule(const char* name) const {
        T* m = GetModule<T>();
        if (!m) MissingModule(name);
        return *m;
    }
    // Installs `m` under the interface Key, which must be named: a backend is never found under its own
    // type. Modules take part in the frame in the order they are added; adding a key twice aborts.
    template <class Key>
    Key* AddModule(std::unique_ptr<std::type_identity_t<Key>> m) {
        Key* raw = m.get();
        AddModuleUnder(std::type_index(typeid(Key)), std::move(m));
        return raw;
    }

    // --- stored settings
    void SetSettings(std::unique_ptr<SettingsStore> store);
    SettingsStore& Settings();
    void CommitSettings();

    // --- routines and delayed calls (used by Component)
    RoutineScheduler& Routines() { return routines_; }
    uint64_t StartRoutine(Component* owner, Routine routine) {
        return routines_.Start(owner, std::move(routine));
    }
    bool IsRoutineRunning(uint64_t id) const { return routines_.IsRunning(id); }
    size_t RoutineCount() const { return routines_.Count(); }

    // --- scene dump (see SceneDump)
    nlohmann::json Dump() const;

private:
    friend class GameObject;
    friend class Component;
    friend class SceneLoader;

    struct DelayedDestroy {
        Ref<Object> target;
        GameObject* go;
        Component* comp;
        double due;
    };

    void RunFrame(double realDelta);
    void RunStarts();
    void ProcessDestroys();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    // The two halves of a component's destroy; an object's components all stop before any ends.
    void StopForDestroy(Component* c);
    void EndDestroyed(Component* c);
    void MarkDestroy(GameObject* go);
    void DestroyAllButKept();  // a single scene load
    void CollectFreed();
    // The components a frame phase visits, in creation order; destroyed ones leave holes until the
    // list is compacted at the end of a frame.
    struct PhaseList {
        std::vector<Component*> items;
        size_t holes = 0;
    };
    template <class Call>
    void RunPhase(PhaseList& list, Call call);
    void Enlist(Component* c);
    void Delist(Component* c);
    void OnComponentAttached(Component* c);
    void ActivateComponent(Component* c);    // Awake and OnEnable as due
    void DeactivateComponent(Component* c);  // OnDisable as due
    void AddModuleUnder(std::type_index key, std::unique_ptr<EngineModule> m);
    [[noreturn]] static void MissingModule(const char* name);

    static Engine* current_;

    std::unique_ptr<Clock> clock_;
    // Freed objects leave null slots, compacted once they are a good part of the list.
    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t emptySlots_ = 0;
    std::vector<GameObject*> freedObjects_;    // this frame's
    std::vector<GameObject*> lostComponents_;  // live objects with a component destroyed alone
    PhaseList phases_[3];                      // FixedUpdate, Update, LateUpdate
    std::vector<Component*> startQueue_;
    std::vector<Component*> awakeQueue_;  // made during a build
    int buildDepth_ = 0;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    bool freedPending_ = false;

    RoutineScheduler routines_{*this};
    SceneLoader scenes_{*this};

    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unordered_map<std::type_index, EngineModule*> moduleIndex_;
    std::unique_ptr<SettingsStore> settings_;

    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double time_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0;
    int64_t frameCount_ = 0;
    bool quitRequested_ = false;
    bool inFrame_ = false;
};

// Shorthands the game uses.
void Destroy(GameObject* go, float delay = 0.0f);
void Destroy(Component* c, float delay = 0.0f);
void DontDestroyOnLoad(GameObject* go);

}  // namespace ls
