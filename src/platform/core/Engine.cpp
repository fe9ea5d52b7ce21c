#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/core/Prefab.h"
#include "platform/settings/SettingsStore.h"

namespace ls {

Engine* Engine::current_ = nullptr;

double RealClock::NextFrame(int targetFrameRate) {
    using namespace std::chrono;
    auto now = [] { return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count(); };
    int64_t t = now();
    if (lastNs_ == 0) {
        lastNs_ = t;
        return 1.0 / 60.0;
    }
    if (targetFrameRate > 0) {
        const int64_t frameNs = 1'000'000'000LL / targetFrameRate;
        const int64_t wake = lastNs_ + frameNs;
        if (t < wake) {
            std::this_thread::sleep_for(nanoseconds(wake - t));
            t = now();
        }
    }
    const double dt = static_cast<double>(t - lastNs_) / 1e9;
    lastNs_ = t;
    return dt;
}

Engine::Engine() : clock_(std::make_unique<FixedClock>()) {
    if (current_) throw std::logic_error("only one engine may run at a time");
    current_ = this;
}

Engine::~Engine() {
    // Everything goes, kept objects too, with their OnDisable/OnDestroy.
    for (auto& o : objects_)
        if (!o->transform_.parent()) MarkDestroy(o.get());
    ProcessDestroys();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    if (settings_) settings_->Commit();
    modules_.clear();
    current_ = nullptr;
}

Engine& Engine::Get() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

void Engine::AddModuleUnder(std::type_index key, std::unique_ptr<EngineModule> m) {
    if (!m || moduleIndex_.count(key)) {
        std::fprintf(stderr, "longshot: module %s installed %s\n", key.name(), m ? "twice" : "empty");
        std::abort();
    }
    moduleIndex_[key] = m.get();
    modules_.push_back(std::move(m));
}

void Engine::MissingModule(const char* name) {
    std::fprintf(stderr, "longshot: no %s module on the running engine; install it through ModuleInstaller\n",
                 name);
    std::abort();
}

// ---------------------------------------------------------------- frame

void Engine::Step() {
    RunFrame(clock_->NextFrame(targetFrameRate));
}

void Engine::StepFor(double realSeconds) {
    const double end = unscaledTime_ + realSeconds - 1e-9;
    while (unscaledTime_ < end && !quitRequested_) Step();
}

void Engine::RunFrame(double realDelta) {
    inFrame_ = true;
    ++frameCount_;
    ApplyPendingLoads();
    for (auto& m : modules_) m->OnFrameStart();

    unscaledDeltaTime_ = static_cast<float>(realDelta);
    unscaledTime_ += realDelta;
    deltaTime_ = std::min(static_cast<float>(realDelta), maximumDeltaTime) * timeScale;
    time_ += deltaTime_;

    RunStarts();

    fixedAccumulator_ += deltaTime_;
    while (fixedDeltaTime > 0 && fixedAccumulator_ >= fixedDeltaTime) {
        fixedAccumulator_ -= fixedDeltaTime;
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (c->started_ && !c->owner_->destroyPending_ && c->isActiveAndEnabled()) c->FixedUpdate();
        }
        for (auto& m : modules_) m->OnFixedStep(fixedDeltaTime);
    }

    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && !c->owner_->destroyPending_ && c->isActiveAndEnabled()) c->Update();
    }
    RunRoutines();
    RunInvokes();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && !c->owner_->destroyPending_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
    for (auto& m : modules_) m->OnLateFrame();
    ProcessDestroys();
    CommitSettings();
    for (auto& m : modules_) m->OnFrameEnd();
    inFrame_ = false;
}

void Engine::RunStarts() {
    // Start may enable more components; run until none is waiting.
    while (!startQueue_.empty()) {
        std::vector<Component*> batch;
        batch.swap(startQueue_);
        for (Component* c : batch) {
            if (c->destroyed_ || c->started_) continue;
            if (!c->isActiveAndEnabled()) continue;  // queued again by its next OnEnable
            c->started_ = true;
            c->Start();
        }
    }
}

// ---------------------------------------------------------------- objects and lifecycle

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    raw->scene_ = buildDepth_ > 0 && buildingSceneHandle_ ? buildingSceneHandle_ : activeSceneHandle_;
    objects_.push_back(std::move(go));
    if (parent) {
        raw->transform_.SetParent(parent, false);
        raw->scene_ = parent->gameObject()->scene_;
    }
    return raw;
}

void Engine::OnComponentAttached(Component* c) {
    components_.push_back(c);
    if (buildDepth_ > 0)
        awakeQueue_.push_back(c);
    else
        ActivateComponent(c);
}

void Engine::ActivateComponent(Component* c) {
    if (c->destroyed_ || !c->owner_->activeInHierarchy()) return;
    if (!c->awoken_) {
        if (buildDepth_ > 0) return;  // EndBuild wakes it
        c->awoken_ = true;
        c->Awake();
        if (c->destroyed_ || !c->owner_->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        if (!c->started_) startQueue_.push_back(c);
    }
}

void Engine::DeactivateComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

void Engine::BeginBuild() {
    ++buildDepth_;
}

void Engine::EndBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    // Awake everything made in the build, in creation order; Awake may create more.
    for (size_t i = 0; i < awakeQueue_.size(); ++i) ActivateComponent(awakeQueue_[i]);
    awakeQueue_.clear();
}

GameObject* Engine::Instantiate(const Prefab& prefab, const glm::vec3& pos, const glm::quat& rot,
                                Transform* parent) {
    if (!prefab.build) {
        Debug::LogError("Instantiate: template '" + prefab.name + "' has nothing to build");
        return nullptr;
    }
    BeginBuild();
    GameObject* root = nullptr;
    try {
        root = prefab.build();
    } catch (...) {
        EndBuild();
        throw;
    }
    if (root) {
        if (parent) {
            root->transform_.SetParent(parent, false);
            root->scene_ = parent->gameObject()->scene_;
        }
        root->transform_.SetPosition(pos);
        root->transform_.SetRotation(rot);
    }
    EndBuild();
    return root;
}

GameObject* Engine::Instantiate(const Prefab& prefab, Transform* parent) {
    BeginBuild();
    GameObject* root = prefab.build ? prefab.build() : nullptr;
    if (root && parent) {
        root->transform_.SetParent(parent, false);
        root->scene_ = parent->gameObject()->scene_;
    }
    EndBuild();
    return root;
}

void Engine::Destroy(GameObject* go, float delay) {
    if (!go || go->destroyPending_) return;
    if (delay > 0.0f) {
        delayedDestroys_.push_back({Ref<Object>(go), go, nullptr, time_ + delay});
        return;
    }
    MarkDestroy(go);
}

void Engine::Destroy(Component* c, float delay) {
    if (!c || c->destroyed_) return;
    if (delay > 0.0f) {
        delayedDestroys_.push_back({Ref<Object>(c), nullptr, c, time_ + delay});
        return;
    }
    componentDestroyQueue_.push_back(c);
}

void Engine::MarkDestroy(GameObject* go) {
    if (go->destroyPending_) return;
    go->destroyPending_ = true;
    destroyQueue_.push_back(go);
    for (Transform* ch : go->transform_.children()) MarkDestroy(ch->gameObject());
}

void Engine::ProcessDestroys() {
    for (auto& d : delayedDestroys_) {
        if (d.due > time_ || !d.target) continue;
        if (d.go)
            MarkDestroy(d.go);
        else
            componentDestroyQueue_.push_back(d.comp);
        d.target.reset();
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });

    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            if (c->destroyed_) continue;
            StopRoutinesOf(c);
            CancelInvokes(c, nullptr);
            DeactivateComponent(c);
            if (c->awoken_) c->OnDestroy();
            c->destroyed_ = true;
            c->MarkDead();
            for (auto& m : modules_) m->OnComponentDestroyed(c);
            freedPending_ = true;
        }
        std::vector<GameObject*> gos;
        gos.swap(destroyQueue_);
        for (GameObject* go : gos) DestroyNow(go);
    }
    if (freedPending_) CollectFreed();
}

void Engine::DestroyNow(GameObject* go) {
    if (go->freed_) return;
    go->freed_ = true;
    for (auto& c : go->components_) {
        if (c->destroyed_) continue;
        StopRoutinesOf(c.get());
        CancelInvokes(c.get(), nullptr);
        DeactivateComponent(c.get());
    }
    for (auto& c : go->components_) {
        if (c->destroyed_) continue;
        if (c->awoken_) c->OnDestroy();
        c->destroyed_ = true;
        c->MarkDead();
        for (auto& m : modules_) m->OnComponentDestroyed(c.get());
    }
    go->MarkDead();
    freedPending_ = true;
}

void Engine::CollectFreed() {
    freedPending_ = false;
    std::erase_if(components_, [](Component* c) { return c->destroyed_; });
    std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
    // Detach freed objects from live parents, then free them.
    for (auto& o : objects_) {
        if (!o->freed_) continue;
        Transform* p = o->transform_.parent_;
        if (p && !p->gameObject()->freed_) p->DetachChild(&o->transform_);
    }
    for (auto& o : objects_) {
        if (o->freed_) continue;
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->freed_; });
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    Transform* root = go->transform_.root();
    std::vector<GameObject*> stack{root->gameObject()};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = kKeptScene;
        for (Transform* c : g->transform_.children()) stack.push_back(c->gameObject());
    }
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform_.parent() && !o->freed_) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
    sceneRegistry_[buildIndex] = {std::move(name), std::move(build)};
}

void Engine::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (!HasScene(buildIndex)) {
        Debug::LogError("<color=red>Scene " + std::to_string(buildIndex) + " is not registered</color>");
        return;
    }
    pendingLoads_.push_back({buildIndex, mode});
}

void Engine::ApplyPendingLoads() {
    while (!pendingLoads_.empty()) {
        auto loads = std::move(pendingLoads_);
        pendingLoads_.clear();
        for (auto [index, mode] : loads) {
            if (mode == LoadSceneMode::Single) {
                for (auto& o : objects_)
                    if (!o->transform_.parent() && o->scene_ != kKeptScene) MarkDestroy(o.get());
                ProcessDestroys();
                loadedScenes_.clear();
                activeSceneHandle_ = 0;
            }
            BuildScene(index);
        }
    }
}

void Engine::BuildScene(int buildIndex) {
    const int handle = nextSceneHandle_++;
    loadedScenes_.push_back({buildIndex, handle});
    if (activeSceneHandle_ == 0) activeSceneHandle_ = handle;
    const int previousBuilding = buildingSceneHandle_;
    buildingSceneHandle_ = handle;
    BeginBuild();
    try {
        sceneRegistry_.at(buildIndex).second();
    } catch (const std::exception& e) {
        Debug::LogError("<color=red>Building scene " + std::to_string(buildIndex) + " failed: " + e.what() +
                        "</color>");
        buildingSceneHandle_ = previousBuilding;
        EndBuild();
        throw;
    }
    buildingSceneHandle_ = previousBuilding;
    EndBuild();
}

bool Engine::IsSceneLoaded(int buildIndex) const {
    return std::any_of(loadedScenes_.begin(), loadedScenes_.end(),
                       [&](const SceneEntry& s) { return s.buildIndex == buildIndex; });
}

std::vector<int> Engine::LoadedScenes() const {
    std::vector<int> out;
    for (auto& s : loadedScenes_) out.push_back(s.buildIndex);
    return out;
}

int Engine::ActiveScene() const {
    for (auto& s : loadedScenes_)
        if (s.handle == activeSceneHandle_) return s.buildIndex;
    return -1;
}

// ---------------------------------------------------------------- settings

void Engine::SetSettings(std::unique_ptr<SettingsStore> store) {
    settings_ = std::move(store);
}

SettingsStore& Engine::Settings() {
    if (!settings_) settings_ = SettingsStore::OpenInMemory();
    return *settings_;
}

void Engine::CommitSettings() {
    if (settings_ && settings_->HasPendingChanges()) settings_->Commit();
}

// ---------------------------------------------------------------- routines

void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Debug::LogError(std::string("<color=red>A routine failed: ") + e.what() + "</color>");
    } catch (...) {
        Debug::LogError("<color=red>A routine failed</color>");
    }
}

bool Routine::Awaiter::await_suspend(Handle caller) {
    Component* owner = caller.promise().owner;
    if (!owner || !self->Valid()) return false;
    const uint64_t id = Engine::Get().StartRoutine(owner, std::move(*self));
    if (!Engine::Get().IsRoutineRunning(id)) return false;
    caller.promise().wait = RoutineWait{RoutineWait::Kind::Routine, 0, {}, id};
    return true;
}

uint64_t Engine::StartRoutine(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    const uint64_t id = nextRoutineId_++;
    h.promise().owner = owner;
    h.promise().id = id;
    routineIndex_[id] = routines_.size();
    routines_.push_back({id, Ref<Component>(owner), h, frameCount_});
    // Runs at once up to its first wait.
    ResumeRoutine(routines_.back());
    return id;
}

void Engine::ResumeRoutine(RoutineEntry& e) {
    Routine::Handle h = e.handle;
    const uint64_t id = e.id;
    h.resume();
    // `e` may have moved if the routine started others.
    auto it = routineIndex_.find(id);
    if (it == routineIndex_.end()) return;
    RoutineEntry& entry = routines_[it->second];
    entry.suspendedFrame = frameCount_;
    if (h.done()) entry.done = true;
}

bool Engine::RoutineReady(const RoutineEntry& e) const {
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame:
            return e.suspendedFrame < frameCount_;
        case RoutineWait::Kind::ScaledSeconds:
            return e.suspendedFrame < frameCount_ && time_ >= w.until - 1e-9;
        case RoutineWait::Kind::RealSeconds:
            return e.suspendedFrame < frameCount_ && unscaledTime_ >= w.until - 1e-9;
        case RoutineWait::Kind::Until:
            return e.suspendedFrame < frameCount_ && w.pred && w.pred();
        case RoutineWait::Kind::Routine:
            return !IsRoutineRunning(w.child);
    }
    return false;
}

void Engine::RunRoutines() {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.done) continue;
        Component* owner = e.owner.get();
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            e.done = true;
            continue;
        }
        if (RoutineReady(e)) ResumeRoutine(routines_[i]);
    }
    // Drop finished routines.
    if (std::any_of(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return e.done; })) {
        std::vector<RoutineEntry> kept;
        kept.reserve(routines_.size());
        for (auto& e : routines_) {
            if (e.done) {
                e.handle.destroy();
            } else {
                kept.push_back(e);
            }
        }
        routines_.swap(kept);
        routineIndex_.clear();
        for (size_t i = 0; i < routines_.size(); ++i) routineIndex_[routines_[i].id] = i;
    }
}

void Engine::StopRoutine(uint64_t id) {
    auto it = routineIndex_.find(id);
    if (it != routineIndex_.end()) routines_[it->second].done = true;
}

void Engine::StopRoutinesOf(const Component* owner) {
    for (auto& e : routines_)
        if (e.owner.RawUnchecked() == owner) e.done = true;
}

bool Engine::IsRoutineRunning(uint64_t id) const {
    auto it = routineIndex_.find(id);
    return it != routineIndex_.end() && !routines_[it->second].done;
}

size_t Engine::RoutineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e.done; }));
}

void Engine::AddInvoke(Component* owner, const std::string& name, float delay, float repeat,
                       std::function<void()> fn) {
    invokes_.push_back({Ref<Component>(owner), name, time_ + std::max(0.0f, delay), repeat, std::move(fn)});
}

void Engine::CancelInvokes(const Component* owner, const std::string* name) {
    for (auto& i : invokes_)
        if (i.owner.RawUnchecked() == owner && (!name || i.name == *name)) i.cancelled = true;
}

bool Engine::IsInvoking(const Component* owner, const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& i) {
        return !i.cancelled && i.owner.get() == owner && i.name == name;
    });
}

void Engine::RunInvokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled) continue;
        if (!invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (invokes_[i].due > time_ + 1e-9) continue;
        std::function<void()> fn = invokes_[i].fn;  // the call may add invokes
        if (invokes_[i].repeat > 0)
            invokes_[i].due += invokes_[i].repeat;
        else
            invokes_[i].cancelled = true;
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("<color=red>A delayed call failed: ") + e.what() + "</color>");
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& i) { return i.cancelled; });
}

// ---------------------------------------------------------------- dump

void Engine::JsonObject(const GameObject* go, nlohmann::json& list) const {
    nlohmann::json o;
    o["path"] = go->Path();
    o["active"] = go->activeInHierarchy();
    o["activeSelf"] = go->activeSelf();
    if (go->tag != "Untagged") o["tag"] = go->tag;
    o["layer"] = go->layer;
    const glm::vec3 p = go->transform().position();
    const glm::vec3 r = go->transform().eulerAngles();
    o["position"] = {p.x, p.y, p.z};
    o["rotation"] = {r.x, r.y, r.z};
    nlohmann::json comps = nlohmann::json::array();
    for (auto& c : go->components_) {
        if (c->destroyed_) continue;
        nlohmann::json cj;
        cj["type"] = c->TypeName();
        c->DumpState(cj);
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    list.push_back(std::move(o));
    for (Transform* ch : go->transform().children()) JsonObject(ch->gameObject(), list);
}

nlohmann::json Engine::Dump() const {
    nlohmann::json j;
    j["frame"] = frameCount_;
    j["time"] = time_;
    j["realTime"] = unscaledTime_;
    j["timeScale"] = timeScale;
    j["scenes"] = LoadedScenes();
    nlohmann::json list = nlohmann::json::array();
    for (GameObject* r : RootObjects())
        if (!r->destroyPending_) JsonObject(r, list);
    j["objects"] = std::move(list);
    return j;
}

void Destroy(GameObject* go, float delay) {
    Engine::Get().Destroy(go, delay);
}
void Destroy(Component* c, float delay) {
    Engine::Get().Destroy(c, delay);
}
void DontDestroyOnLoad(GameObject* go) {
    Engine::Get().DontDestroyOnLoad(go);
}

}  // namespace ls
