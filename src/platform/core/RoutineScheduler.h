#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace ls {

class Component;
class Engine;

// The routines and delayed calls of one engine. Both run once a frame, after Update: routines whose wait
// is over, then delayed calls that are due. A routine ends with its object (or when the object is
// deactivated); a delayed call ends only when its component is destroyed.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Engine& engine) : engine_(engine) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // --- routines
    // Runs the routine at once up to its first wait; returns its id (0 for an empty routine).
    uint64_t Start(Component* owner, Routine routine);
    void Stop(uint64_t id);
    void StopAllOf(const Component* owner);
    bool IsRunning(uint64_t id) const;
    size_t Count() const;

    // --- delayed calls, in scaled time
    void AddInvoke(Component* owner, const std::string& name, float delay, float repeat,
                   std::function<void()> fn);
    // All of the owner's calls, or only those under `name`.
    void CancelInvokes(const Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string& name) const;

    // --- frame
    void RunRoutines();
    void RunInvokes();
    // Ends every routine without resuming it.
    void Clear();

private:
    struct RoutineEntry {
        uint64_t id;
        Ref<Component> owner;
        Routine::Handle handle;
        int64_t suspendedFrame;
        // Scaled time before which its wait cannot be over: until then a frame passes it by without
        // reading its owner or its frame, both elsewhere on the heap. An owner that ends or goes inactive
        // stops its routines itself.
        double wakeAt = -std::numeric_limits<double>::infinity();
        bool done = false;
    };
    struct InvokeEntry {
        Ref<Component> owner;
        std::string name;
        float repeat;
        std::function<void()> fn;
        bool cancelled = false;
    };

    // Resumes the routine at `index`, which holds during a frame's run: entries only leave afterwards.
    void Resume(size_t index);
    bool Ready(const RoutineEntry& e) const;
    // The entry of a live id, or nullptr. Ids rise with each start and the list keeps its order, so the
    // list is its own index: dropping finished routines rewrites no map.
    const RoutineEntry* Find(uint64_t id) const;
    RoutineEntry* Find(uint64_t id) {
        return const_cast<RoutineEntry*>(static_cast<const RoutineScheduler*>(this)->Find(id));
    }

    // How many delayed calls each component has, so ending a component that has none costs no walk.
    static void Count(std::unordered_map<const Component*, uint32_t>& counts, const Component* owner,
                      int delta);
    void Forget(const Component* owner, uint64_t id);

    const Engine& engine_;
    std::unordered_map<const Component*, uint32_t> invokesOf_;
    // Each component's routines, so ending one never walks the others.
    std::unordered_map<const Component*, std::vector<uint64_t>> routineIdsOf_;
    std::vector<RoutineEntry> routines_;  // in id order
    uint64_t nextRoutineId_ = 1;
    // Delayed calls in the order they were made, their due times beside them so a frame's look for
    // what is due streams through a few bytes a call; a cancelled or spent call is due never and waits
    // there until enough of them are dropped at once.
    std::vector<InvokeEntry> invokes_;
    std::vector<double> invokeDue_;
    size_t spentInvokes_ = 0;
    void Spend(size_t index);
};

}  // namespace ls
