#pragma once
#include <cstddef>

namespace ls {

// Where scene objects, components and their life tokens live: slabs of their own, handed out in the
// order things are made, so one template's objects lie together instead of between the strings, maps
// and buffers they own, and on 2 MiB pages where the system grants them. A frame over thousands of
// figures then misses far fewer pages. A freed block is reused for the next block of its size. Under the
// address sanitizer everything goes to the ordinary heap, so its checks still see every object.
class ObjectArena {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size);
    // Whether `p` came from a slab rather than the ordinary heap.
    static bool Owns(const void* p);

    template <class T>
    struct Allocator {
        using value_type = T;
        Allocator() = default;
        template <class U>
        Allocator(const Allocator<U>&) {}
        T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
        void deallocate(T* p, std::size_t n) { Free(p, n * sizeof(T)); }
        template <class U>
        bool operator==(const Allocator<U>&) const {
            return true;
        }
    };
};

}  // namespace ls
