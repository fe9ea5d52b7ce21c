#pragma once
#include "platform/core/Object.h"

namespace ls {

// "The current instance" of a singleton component: the first live one registers, a destroyed one
// counts as absent. Game classes keep one as their static `instance`, `Instance` or `I`.
template <class T>
class Current {
public:
    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    T& operator*() const { return *ref_.get(); }
    explicit operator bool() const { return ref_.get() != nullptr; }
    bool operator==(const T* o) const { return ref_.get() == o; }

    // Registers `candidate` unless a live instance is already registered; returns whether it did.
    bool TryRegister(T* candidate) {
        if (ref_.get()) return false;
        ref_ = Ref<T>(candidate);
        return true;
    }
    void Set(T* p) { ref_ = Ref<T>(p); }
    void Clear() { ref_.reset(); }

private:
    Ref<T> ref_;
};

}  // namespace ls
