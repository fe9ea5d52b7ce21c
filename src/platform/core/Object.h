#pragma once
#include <memory>
#include <string>

#include "platform/core/ObjectArena.h"

namespace ls {

// Shared by an object and every handle to it, so a handle can tell that the object is gone.
struct LifeToken {
    bool alive = true;
};

// Base of scene objects and components: a name and a life token for weak handles.
class Object {
public:
    Object() : life_(std::allocate_shared<LifeToken>(ObjectArena::Allocator<LifeToken>())) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    // Together in the object arena, in the order they are made.
    static void* operator new(std::size_t size) { return ObjectArena::Allocate(size); }
    static void operator delete(void* p, std::size_t size) { ObjectArena::Free(p, size); }

    const std::shared_ptr<LifeToken>& Life() const { return life_; }
    bool IsAlive() const { return life_->alive; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
};

// A weak handle: reads as null once the object it names has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p), life_(p ? p->Life() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& o) : p_(o.RawUnchecked()), life_(o.LifeUnchecked()) {}

    T* get() const { return (life_ && life_->alive) ? p_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() {
        p_ = nullptr;
        life_.reset();
    }

    T* RawUnchecked() const { return p_; }
    const std::shared_ptr<LifeToken>& LifeUnchecked() const { return life_; }

private:
    T* p_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace ls
