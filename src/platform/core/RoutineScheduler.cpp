/*
 * Drives coroutines and timed callbacks from two frame passes, RunRoutines and RunInvokes.
 * Stopping or cancelling only marks an entry; the end of the matching pass removes it, so indices
 * stay put while user code runs inside the loop. Routines are kept sorted by id because Find
 * searches them by halves, and routineIdsOf_ must list the same ids under their owners. Invokes
 * live in two parallel vectors, invokes_ and invokeDue_, which have to grow, move and shrink
 * together.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace ls {

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

// Delayed calls are untouched here; only coroutine frames are destroyed, along with both records
// of them.
void RoutineScheduler::Clear() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    routineIdsOf_.clear();
}

// Called once a routine's frame is gone. The owner pointer serves purely as a map key and is not
// dereferenced, so it may belong to a component that has already ended.
void RoutineScheduler::Forget(const Component* owner, uint64_t id) {
    auto it = routineIdsOf_.find(owner);
    if (it == routineIdsOf_.end()) return;
    std::vector<uint64_t>& ids = it->second;
    auto at = std::find(ids.begin(), ids.end(), id);
    // Order inside the id list does not matter, so the last id fills the gap: forgetting 4 in {4,
    // 7, 9} leaves {9, 7}.
    if (at != ids.end()) {
        *at = ids.back();
        ids.pop_back();
    }
    // An empty list goes at once, so the map holds no key for a component without routines.
    if (ids.empty()) routineIdsOf_.erase(it);
}

// Only the sign of delta counts: each call moves the number by one. A count reaching zero is
// erased, which lets CancelInvokes treat the mere presence of a key as "has calls".
void RoutineScheduler::Count(std::unordered_map<const Component*, uint32_t>& counts, const Component* owner,
                             int delta) {
    if (delta > 0) {
        ++counts[owner];
        return;
    }
    auto it = counts.find(owner);
    if (it != counts.end() && --it->second == 0) counts.erase(it);
}

// Takes the coroutine frame over from the Routine; from here on the scheduler destroys it. A
// routine that finishes in its first run still gets an id, but IsRunning is already false for it.
uint64_t RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    const uint64_t id = nextRoutineId_++;
    h.promise().owner = owner;
    h.promise().id = id;
    owner->scheduled_ = true;
    // The entry and its id are recorded before the first resume, so the routine's own code can
    // already be stopped through StopAllOf. Appending a rising id keeps the list sorted.
    routines_.push_back({id, Ref<Component>(owner), h, engine_.frameCount()});
    routineIdsOf_[owner].push_back(id);
    Resume(routines_.size() - 1);
    return id;
}

// Id 0 finds nothing, since ids start at 1.
const RoutineScheduler::RoutineEntry* RoutineScheduler::Find(uint64_t id) const {
    auto at = std::lower_bound(routines_.begin(), routines_.end(), id,
                               [](const RoutineEntry& e, uint64_t key) { return e.id < key; });
    return at != routines_.end() && at->id == id ? &*at : nullptr;
}

void RoutineScheduler::Resume(size_t index) {
    Routine::Handle h = routines_[index].handle;
    // Handle and id are copied out because the resumed code may call Start, which can reallocate
    // routines_.
    const uint64_t id = routines_[index].id;
    h.resume();
    // The entry may have moved if the routine started others, or be gone if it cleared them all.
    if (index >= routines_.size() || routines_[index].id != id) return;
    RoutineEntry& entry = routines_[index];
    // Stamping the frame after the resume is what makes Ready hold most waits back until a later
    // frame.
    entry.suspendedFrame = engine_.frameCount();
    if (h.done()) entry.done = true;
    // Only a scaled wait has a time known in advance. The others get minus infinity, so
    // RunRoutines asks Ready about them every frame.
    const RoutineWait& w = h.promise().wait;
    entry.wakeAt = w.kind == RoutineWait::Kind::ScaledSeconds ? w.until - 1e-9
                                                              : -std::numeric_limits<double>::infinity();
}

// The 1e-9 slack lets a clock that lands a rounding error short of the target still count as
// there.
bool RoutineScheduler::Ready(const RoutineEntry& e) const {
    const RoutineWait& w = e.handle.promise().wait;
    const bool laterFrame = e.suspendedFrame < engine_.frameCount();
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame:
            return laterFrame;
        case RoutineWait::Kind::ScaledSeconds:
            return laterFrame && engine_.time() >= w.until - 1e-9;
        case RoutineWait::Kind::RealSeconds:
            return laterFrame && engine_.unscaledTime() >= w.until - 1e-9;
        case RoutineWait::Kind::Until:
            return laterFrame && w.pred && w.pred();
        case RoutineWait::Kind::Routine:
            // No later frame is needed here: a child with a lower id that ended earlier in the
            // same pass releases its waiter at once. A child id of 0 counts as finished.
            return !IsRunning(w.child);
    }
    return false;
}

void RoutineScheduler::RunRoutines() {
    // Routines started during the pass lie beyond n and wait for the next one; they have already
    // run to their first wait in Start. The second loop bound covers a Clear made by a resumed
    // routine.
    const size_t n = routines_.size();
    const double now = engine_.time();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        // Each routine that may be ready is checked through its owner and its frame, both somewhere on
        // the heap.
        if (i + 8 < routines_.size()) {
            const RoutineEntry& ahead = routines_[i + 8];
            if (ahead.wakeAt <= now) {
                // Prefetches are hints and do not fault, so the unchecked pointers may refer to an
                // owner that is gone.
                __builtin_prefetch(ahead.owner.LifeUnchecked().get());
                __builtin_prefetch(ahead.owner.RawUnchecked());
                __builtin_prefetch(ahead.handle.address());
            }
        }
        RoutineEntry& e = routines_[i];
        if (e.done || now < e.wakeAt) continue;
        Component* owner = e.owner.get();
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            // Marked rather than erased, so the indices of this pass hold; the loop below frees
            // the frame.
            e.done = true;
            continue;
        }
        if (Ready(e)) Resume(i);
    }
    // Drop finished routines in place, keeping the order.
    size_t kept = 0;
    // With the middle one of three entries done, the third moves to slot 1 and kept ends at 2.
    // This loop covers the whole list, including routines started and finished during the pass.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.done) {
            e.handle.destroy();
            Forget(e.owner.RawUnchecked(), e.id);
            continue;
        }
        if (kept != i) routines_[kept] = std::move(e);
        ++kept;
    }
    routines_.resize(kept);
}

// The frame stays allocated until the next RunRoutines, so a routine can stop itself while it is
// running. Unknown and finished ids are ignored.
void RoutineScheduler::Stop(uint64_t id) {
    if (RoutineEntry* e = Find(id)) e->done = true;
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    // Most components never schedule anything: their end looks nothing up.
    if (!owner->scheduled_) return;
    auto it = routineIdsOf_.find(owner);
    if (it == routineIdsOf_.end()) return;
    // Stop leaves the id lists alone, so this vector does not change under the loop.
    for (uint64_t id : it->second) Stop(id);
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    const RoutineEntry* e = Find(id);
    return e && !e->done;
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e.done; }));
}

void RoutineScheduler::AddInvoke(Component* owner, const std::string& name, float delay, float repeat,
                                 std::function<void()> fn) {
    invokes_.push_back({Ref<Component>(owner), name, repeat, std::move(fn)});
    // A negative delay counts as zero: at time 10, a delay of -1 is due at 10.
    invokeDue_.push_back(engine_.time() + std::max(0.0f, delay));
    Count(invokesOf_, owner, 1);
    owner->scheduled_ = true;
}

// The single way for a call to end. The cancelled check keeps a second cancel from lowering the
// owner's count twice, and the infinite due time makes RunInvokes pass over the entry.
void RoutineScheduler::Spend(size_t index) {
    InvokeEntry& e = invokes_[index];
    if (e.cancelled) return;
    e.cancelled = true;
    invokeDue_[index] = std::numeric_limits<double>::infinity();
    Count(invokesOf_, e.owner.RawUnchecked(), -1);
    ++spentInvokes_;
}

// A null name matches all of the owner's calls. Entries are only marked, so a callback may cancel
// calls, its own included, while RunInvokes is looping.
void RoutineScheduler::CancelInvokes(const Component* owner, const std::string* name) {
    if (!owner->scheduled_ || !invokesOf_.count(owner)) return;
    for (size_t i = 0; i < invokes_.size(); ++i)
        if (invokes_[i].owner.RawUnchecked() == owner && (!name || invokes_[i].name == *name)) Spend(i);
}

bool RoutineScheduler::IsInvoking(const Component* owner, const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& i) {
        return !i.cancelled && i.owner.get() == owner && i.name == name;
    });
}

void RoutineScheduler::RunInvokes() {
    // Calls added by a callback are left for the next pass, even with no delay, so a call that
    // re-adds itself cannot loop forever.
    const size_t n = invokes_.size();
    const double now = engine_.time() + 1e-9;
    for (size_t i = 0; i < n; ++i) {
        // The time first; the owner's life is elsewhere on the heap, and most calls wait. A call whose
        // owner is gone is dropped when it falls due.
        if (invokeDue_[i] > now) continue;
        if (!invokes_[i].owner) {
            Spend(i);
            continue;
        }
        std::function<void()> fn = invokes_[i].fn;  // the call may add invokes
        // The next due time builds on the last one, not on now, so a repeat does not drift: due at
        // 5.0 with repeat 0.5 and run at 5.2, it is next due at 5.5. After a long frame it runs
        // once per pass until it has caught up. A single call is spent before it runs, so it does
        // not run again if it throws.
        if (invokes_[i].repeat > 0)
            invokeDue_[i] += invokes_[i].repeat;
        else
            Spend(i);
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("<color=red>A delayed call failed: ") + e.what() + "</color>");
        }
    }
    // Spent calls go a quarter of the list at a time, keeping the order, so a busy list is not rewritten
    // every frame.
    if (spentInvokes_ == 0 || spentInvokes_ * 4 < invokes_.size()) return;
    // With 100 calls in the list, 24 spent ones are left in place and the 25th brings the pass
    // here.
    size_t kept = 0;
    for (size_t i = 0; i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled) continue;
        if (kept != i) {
            invokes_[kept] = std::move(invokes_[i]);
            invokeDue_[kept] = invokeDue_[i];
        }
        ++kept;
    }
    invokes_.resize(kept);
    invokeDue_.resize(kept);
    spentInvokes_ = 0;
}

}  // namespace ls
