#pragma once
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Object.h"

namespace ls {

// "The current instance" of a singleton component: the first live one registers, a destroyed one
// counts as absent. Game classes keep one as their static `instance`, `Instance` or `I` (see Singleton).
template <class T>
class Current {
public:
    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    T& operator*() const { return *ref_.get(); }
    explicit operator bool() const { return ref_.get() != nullptr; }
    bool operator==(const T* o) const { return ref_.get() == o; }

    // For a collaborator the caller cannot do without: the instance, or null with one error line naming
    // `what` the first time it is missing (until one registers again), so the caller skips the call.
    T* Required(const char* what) {
        T* p = ref_.get();
        if (!p && !missingLogged_) {
            missingLogged_ = true;
            Debug::LogError(std::string("<color=red>") + what + " is missing</color>");
        }
        return p;
    }

    // Registers `candidate` unless a live instance is already registered; returns whether it did.
    bool TryRegister(T* candidate) {
        if (ref_.get()) return false;
        ref_ = Ref<T>(candidate);
        missingLogged_ = false;
        return true;
    }
    // Takes the slot whatever holds it.
    void Set(T* p) {
        ref_ = Ref<T>(p);
        missingLogged_ = false;
    }
    void Clear() { ref_.reset(); }

private:
    Ref<T> ref_;
    bool missingLogged_ = false;
};

}  // namespace ls
