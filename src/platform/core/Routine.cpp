/*
 * Covers an exception that leaves a routine, which is logged here rather than passed to whoever
 * resumed it, and a routine's wait on another routine.
 */
#include "platform/core/Routine.h"

#include <stdexcept>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace ls {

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
    // The sub-routine may already have finished during its start; returning false then resumes the
    // caller at once.
    if (!Engine::Get().IsRoutineRunning(id)) return false;
    caller.promise().wait = RoutineWait{RoutineWait::Kind::Routine, 0, {}, id};
    return true;
}

}  // namespace ls
