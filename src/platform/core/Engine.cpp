/*
 * Runs the object lifecycle and the frame loop. Attaching a component enlists it for its frame
 * phases and wakes it, at once or when the enclosing build ends; enabling it queues its Start,
 * which RunFrame calls before the phases. Destroy marks or queues, ProcessDestroys later makes the
 * callbacks, and CollectFreed releases the memory last, so raw pointers in the queues stay usable
 * until then. Callbacks may create or destroy things while these lists are walked, which is why
 * loops go by index or swap a queue out first.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/BuildScope.h"
#include "platform/core/Debug.h"
#include "platform/core/FixedClock.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneDump.h"
#include "platform/settings/SettingsStore.h"

namespace ls {

Engine* Engine::current_ = nullptr;

Engine::Engine() : clock_(std::make_unique<FixedClock>()) {
    if (current_) throw std::logic_error("only one engine may run at a time");
    current_ = this;
}

Engine::~Engine() {
    // Everything goes, kept objects too, with their OnDisable/OnDestroy.
    for (auto& o : objects_)
        if (o && !o->transform_.parent()) MarkDestroy(o.get());
    // Runs while the modules still exist, because ending a component notifies them.
    ProcessDestroys();
    routines_.Clear();
    // Comes after the destroys so that settings changed in OnDisable or OnDestroy are stored too.
    if (settings_) settings_->Commit();
    // Later modules lean on earlier ones (analytics and ads on the network's client), so they go first:
    // the network's client then closes its connections before its in-process server stops.
    while (!modules_.empty()) {
        // The index entry goes first, so a lookup made while the module is being destroyed gives
        // null and not a dying object.
        std::erase_if(moduleIndex_, [&](const auto& entry) { return entry.second == modules_.back().get(); });
        modules_.pop_back();
    }
    // Cleared last: callbacks and module destructors above can still reach the engine through
    // Get().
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
    // The small allowance absorbs rounding in the summed deltas; without it, a sum just short of
    // the target would cost one extra frame.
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
    // The cap comes before the scale: a 2 s delta with a cap of 1/3 and timeScale 2 advances
    // scaled time by about 0.67 s, while unscaled time takes the full 2 s.
    deltaTime_ = std::min(static_cast<float>(realDelta), maximumDeltaTime) * timeScale;
    time_ += deltaTime_;

    RunStarts();

    // The remainder carries over to later frames: 0.05 s with a step of 0.02 runs two steps and
    // leaves about 0.01. A step of zero or less runs none.
    fixedAccumulator_ += deltaTime_;
    while (fixedDeltaTime > 0 && fixedAccumulator_ >= fixedDeltaTime) {
        fixedAccumulator_ -= fixedDeltaTime;
        RunPhase(phases_[0], [](Component* c) { c->FixedUpdate(); });
        for (auto& m : modules_) m->OnFixedStep(fixedDeltaTime);
    }

    RunPhase(phases_[1], [](Component* c) { c->Update(); });
    routines_.RunRoutines();
    routines_.RunInvokes();
    RunPhase(phases_[2], [](Component* c) { c->LateUpdate(); });
    for (auto& m : modules_) m->OnLateFrame();
    ProcessDestroys();
    CommitSettings();
    for (auto& m : modules_) m->OnFrameEnd();
    inFrame_ = false;
}

template <class Call>
void Engine::RunPhase(PhaseList& list, Call call) {
    // By index: a call may add components, which join the end of the list.
    for (size_t i = 0; i < list.items.size(); ++i) {
        // Components and their objects lie all over the heap; in a big scene the calls wait on memory
        // more than they work, so the next ones are asked for ahead.
        // A component's own fields start in its second line, and an object's transform fills its second.
        if (i + 4 < list.items.size())
            if (const Component* ahead = list.items[i + 4]) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            }
        // The owner is fetched at a shorter distance because reading owner_ needs the component
        // itself, which was asked for two turns earlier.
        if (i + 2 < list.items.size())
            if (const Component* ahead = list.items[i + 2]) {
                __builtin_prefetch(ahead->owner_);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead->owner_) + 64);
            }
        Component* c = list.items[i];
        // Null is a hole left by Delist. A component added during the phase is visited but not
        // called, since its Start has not run. One queued for destruction on its own still gets
        // its calls until ProcessDestroys.
        if (c && c->started_ && !c->owner_->destroyPending_ && c->isActiveAndEnabled()) call(c);
    }
}

void Engine::Enlist(Component* c) {
    // Bits 0, 1 and 2 stand for FixedUpdate, Update and LateUpdate, so 6 joins the last two lists.
    // The mask is saved so that Delist leaves exactly the lists joined here.
    c->phases_ = static_cast<uint8_t>(c->FramePhases() & 7u);
    for (int k = 0; k < 3; ++k) {
        if (!(c->phases_ & (1u << k))) continue;
        c->phaseSlot_[k] = static_cast<uint32_t>(phases_[k].items.size());
        phases_[k].items.push_back(c);
    }
}

void Engine::Delist(Component* c) {
    for (int k = 0; k < 3; ++k) {
        if (!(c->phases_ & (1u << k))) continue;
        // A hole instead of an erase keeps the other components' saved slots right and does not
        // shift a list that RunPhase may be walking.
        phases_[k].items[c->phaseSlot_[k]] = nullptr;
        ++phases_[k].holes;
    }
    c->phases_ = 0;
}

void Engine::RunStarts() {
    // Start may enable more components; run until none is waiting.
    while (!startQueue_.empty()) {
        std::vector<Component*> batch;
        batch.swap(startQueue_);
        for (Component* c : batch) {
            // A component disabled and enabled again before its Start is in the queue twice;
            // started_ stops the second call.
            if (c->destroyed_ || c->started_) continue;
            if (!c->isActiveAndEnabled()) continue;  // queued again by its next OnEnable
            c->started_ = true;
            c->TakeCurrent(true);
            c->Start();
        }
    }
}

// ---------------------------------------------------------------- objects and lifecycle

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    raw->scene_ = scenes_.HandleForNewObject(buildDepth_ > 0);
    // CollectFreed finds the object in objects_ by this index, so it must be kept in step whenever
    // that list is compacted.
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(go));
    if (parent) {
        raw->transform_.SetParent(parent, false);
        raw->scene_ = parent->gameObject()->scene_;
    }
    return raw;
}

void Engine::OnComponentAttached(Component* c) {
    // Done even for an inactive object, so the place in the frame order follows creation and not
    // activation.
    Enlist(c);
    if (buildDepth_ > 0)
        awakeQueue_.push_back(c);
    else
        ActivateComponent(c);
}

void Engine::ActivateComponent(Component* c) {
    if (c->destroyed_ || !c->owner_->activeInHierarchy()) return;
    if (!c->awoken_) {
        if (buildDepth_ > 0) return;  // EndBuild wakes it
        // Set before the call, so an Awake that switches its own object off and on does not run a
        // second time.
        c->awoken_ = true;
        c->TakeCurrent(false);
        c->Awake();
        // Awake may have switched the object off, and then OnEnable has to wait for the next
        // activation.
        if (c->destroyed_ || !c->owner_->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        if (!c->started_) startQueue_.push_back(c);
    }
}

void Engine::DeactivateComponent(Component* c) {
    // OnDisable is paired with an earlier OnEnable; a component that was never enabled gets
    // neither.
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
    // Inner builds end silently; the outermost one does the waking.
    if (--buildDepth_ > 0) return;
    // Awake everything made in the build, in creation order; Awake may create more.
    for (size_t i = 0; i < awakeQueue_.size(); ++i) ActivateComponent(awakeQueue_[i]);
    // A build made inside an Awake walks this same queue when it ends, wakes the rest and clears
    // it. The outer loop then sees size zero and stops, and the lifecycle flags prevent repeated
    // calls.
    awakeQueue_.clear();
}

GameObject* Engine::Instantiate(const Prefab& prefab, const glm::vec3& pos, const glm::quat& rot,
                                Transform* parent) {
    if (!prefab.build) {
        Debug::LogError("Instantiate: template '" + prefab.name + "' has nothing to build");
        return nullptr;
    }
    BuildScope scope(*this);
    GameObject* root = prefab.build();
    if (root) {
        if (parent) {
            root->transform_.SetParent(parent, false);
            root->scene_ = parent->gameObject()->scene_;
        }
        root->transform_.SetPosition(pos);
        root->transform_.SetRotation(rot);
    }
    scope.End();
    return root;
}

GameObject* Engine::Instantiate(const Prefab& prefab, Transform* parent) {
    BuildScope scope(*this);
    // An empty template gives null here without the error line that the other overload logs.
    GameObject* root = prefab.build ? prefab.build() : nullptr;
    if (root && parent) {
        root->transform_.SetParent(parent, false);
        root->scene_ = parent->gameObject()->scene_;
    }
    scope.End();
    return root;
}

void Engine::Destroy(GameObject* go, float delay) {
    if (!go || go->destroyPending_) return;
    if (delay > 0.0f) {
        // The due time is in scaled time: at time 10 a delay of 2 falls due at 12, and a timeScale
        // of 0 holds it back. The Ref tells ProcessDestroys if the target went earlier by another
        // way.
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
    // Set for the whole subtree at once, so RunPhase skips these objects for the rest of the frame
    // although their OnDestroy comes later. It also keeps an object from being queued twice.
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
        // Emptying the Ref marks the entry as handled, so the erase below removes it together with
        // entries whose target is already gone.
        d.target.reset();
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });

    // OnDisable and OnDestroy may destroy more, so this repeats until both queues are empty.
    // Nothing is freed before that, and a pointer in either queue stays valid.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) DestroyComponentNow(c);
        std::vector<GameObject*> gos;
        gos.swap(destroyQueue_);
        for (GameObject* go : gos) DestroyNow(go);
    }
    if (freedPending_) CollectFreed();
}

void Engine::DestroyNow(GameObject* go) {
    if (go->freed_) return;
    go->freed_ = true;
    for (auto& c : go->components_)
        if (!c->destroyed_) StopForDestroy(c.get());
    for (auto& c : go->components_)
        if (!c->destroyed_) EndDestroyed(c.get());
    go->MarkDead();
    // The object is dead to handles but its memory stays until CollectFreed.
    freedObjects_.push_back(go);
    freedPending_ = true;
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    StopForDestroy(c);
    EndDestroyed(c);
    // Noted so that CollectFreed searches just the objects that lost a component.
    lostComponents_.push_back(c->owner_);
}

void Engine::StopForDestroy(Component* c) {
    routines_.StopAllOf(c);
    routines_.CancelInvokes(c, nullptr);
    DeactivateComponent(c);
}

void Engine::EndDestroyed(Component* c) {
    // A component that never woke, such as one on an object that was never active, gets no
    // OnDestroy.
    if (c->awoken_) {
        c->ReleaseCurrent();
        c->OnDestroy();
    }
    c->destroyed_ = true;
    ++c->owner_->componentsVersion_;
    Delist(c);
    c->MarkDead();
    // Modules hear of it while the component's memory still exists, so they can drop what they
    // keep under its pointer.
    for (auto& m : modules_) m->OnComponentDestroyed(c);
    freedPending_ = true;
}

void Engine::DestroyAllButKept() {
    // Roots decide for their whole tree, because MarkDestroy takes the children along.
    for (auto& o : objects_)
        if (o && !o->transform_.parent() && o->scene_ != SceneLoader::kKeptScene) MarkDestroy(o.get());
    ProcessDestroys();
}

void Engine::CollectFreed() {
    freedPending_ = false;
    // Only what was destroyed is visited, so a frame that frees a few objects costs little in a big scene.
    for (PhaseList& list : phases_) {
        // Compacts from 32 holes on, once they make up a quarter of the list: of 200 entries, 40
        // holes are left alone and 50 are removed.
        if (list.holes < 32 || list.holes * 4 < list.items.size()) continue;
        std::erase(list.items, nullptr);
        // Erasing keeps the creation order but moves entries, so the slots that Delist relies on
        // are written anew; the pointer difference is the phase number.
        for (size_t i = 0; i < list.items.size(); ++i)
            list.items[i]->phaseSlot_[&list - phases_] = static_cast<uint32_t>(i);
        list.holes = 0;
    }
    // Must come before the components are freed below, or RunStarts would read freed memory.
    std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
    for (GameObject* o : lostComponents_)
        if (!o->freed_)
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    lostComponents_.clear();
    // Detach freed objects from live parents, then free them in the order they were made.
    for (GameObject* o : freedObjects_) {
        Transform* p = o->transform_.parent_;
        // A parent that is freed as well needs no detaching, since it goes in this same pass.
        if (p && !p->gameObject()->freed_) p->DetachChild(&o->transform_);
    }
    // New objects join at the end and compaction keeps the order, so slot order is creation order.
    std::sort(freedObjects_.begin(), freedObjects_.end(),
              [](const GameObject* a, const GameObject* b) { return a->slot_ < b->slot_; });
    std::vector<GameObject*> freed;
    freed.swap(freedObjects_);
    for (GameObject* o : freed) objects_[o->slot_].reset();
    emptySlots_ += freed.size();
    // Of 400 slots, 100 empty ones stay and 101 trigger the compaction, which spreads the cost of
    // renumbering over many frees.
    if (emptySlots_ > 64 && emptySlots_ * 4 > objects_.size()) {
        std::erase(objects_, nullptr);
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
        emptySlots_ = 0;
    }
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // Starts from the root because a single scene load looks at the scene of root objects; marking
    // a child alone would not save it.
    Transform* root = go->transform_.root();
    std::vector<GameObject*> stack{root->gameObject()};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = SceneLoader::kKeptScene;
        for (Transform* c : g->transform_.children()) stack.push_back(c->gameObject());
    }
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->transform_.parent() && !o->freed_) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- settings

void Engine::SetSettings(std::unique_ptr<SettingsStore> store) {
    settings_ = std::move(store);
}

SettingsStore& Engine::Settings() {
    // Callers get a store even when none was set. A later SetSettings destroys this one, and
    // references returned earlier end with it.
    if (!settings_) settings_ = SettingsStore::OpenInMemory();
    return *settings_;
}

void Engine::CommitSettings() {
    if (settings_ && settings_->HasPendingChanges()) settings_->Commit();
}

nlohmann::json Engine::Dump() const {
    return SceneDump::Of(*this);
}

void Destroy(GameObject* go, float delay) {
    // Get() throws when no engine is running, so these shorthands need one even for a null
    // argument.
    Engine::Get().Destroy(go, delay);
}
void Destroy(Component* c, float delay) {
    Engine::Get().Destroy(c, delay);
}
void DontDestroyOnLoad(GameObject* go) {
    Engine::Get().DontDestroyOnLoad(go);
}

}  // namespace ls
