#include "platform/core/ObjectArena.h"

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace ls {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LS_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(LS_ADDRESS_SANITIZER)
constexpr bool kUseSlabs = false;
#else
constexpr bool kUseSlabs = true;
#endif

constexpr std::size_t kGrain = 16;      // the alignment operator new promises
constexpr std::size_t kLine = 64;       // a cache line
constexpr std::size_t kLargest = 2048;  // bigger blocks go to the ordinary heap
constexpr std::size_t kSlab = std::size_t{2} << 20;

struct FreeBlock {
    FreeBlock* next;
};

// A block of a cache line or more is whole lines and starts on one, so an object's first fields (what a
// frame reads of it) fill as few lines as they can; smaller blocks, life tokens mostly, fill the gaps.
std::size_t BlockBytes(std::size_t size) {
    const std::size_t bytes = (size + kGrain - 1) / kGrain * kGrain;
    return bytes >= kLine ? (bytes + kLine - 1) / kLine * kLine : bytes;
}

class Slabs {
public:
    void* Take(std::size_t size) {
        const std::size_t bytes = BlockBytes(size);
        const std::size_t cls = bytes / kGrain;
        std::lock_guard<std::mutex> guard(lock_);
        if (FreeBlock* b = free_[cls]) {
            free_[cls] = b->next;
            return b;
        }
        if (bytes >= kLine) {
            const std::size_t gap = (kLine - reinterpret_cast<std::uintptr_t>(cursor_) % kLine) % kLine;
            if (static_cast<std::size_t>(end_ - cursor_) < gap + bytes) {
                NewSlab();
            } else if (gap > 0) {
                GiveLocked(cursor_, gap / kGrain);
                cursor_ += gap;
            }
        } else if (static_cast<std::size_t>(end_ - cursor_) < bytes) {
            NewSlab();
        }
        void* p = cursor_;
        cursor_ += bytes;
        return p;
    }
    void Give(void* p, std::size_t size) {
        const std::size_t cls = BlockBytes(size) / kGrain;
        std::lock_guard<std::mutex> guard(lock_);
        GiveLocked(p, cls);
    }
    bool Owns(const void* p) {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        std::lock_guard<std::mutex> guard(lock_);
        for (std::uintptr_t s : slabs_)
            if (at >= s && at < s + kSlab) return true;
        return false;
    }

private:
    void GiveLocked(void* p, std::size_t cls) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = free_[cls];
        free_[cls] = b;
    }
    void NewSlab() {
        // Twice the size, so an aligned slab fits inside: only whole aligned ranges become large pages.
        void* raw = mmap(nullptr, 2 * kSlab, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        const auto at = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t slab = (at + kSlab - 1) & ~(kSlab - 1);
        if (slab > at) munmap(raw, slab - at);
        const std::uintptr_t tail = at + 2 * kSlab - (slab + kSlab);
        if (tail > 0) munmap(reinterpret_cast<void*>(slab + kSlab), tail);
        madvise(reinterpret_cast<void*>(slab), kSlab, MADV_HUGEPAGE);  // a hint; small pages do too
        slabs_.push_back(slab);
        cursor_ = reinterpret_cast<char*>(slab);
        end_ = cursor_ + kSlab;
    }

    std::mutex lock_;
    std::array<FreeBlock*, kLargest / kGrain + 1> free_{};
    std::vector<std::uintptr_t> slabs_;
    char* cursor_ = nullptr;
    char* end_ = nullptr;
};

Slabs& TheSlabs() {
    // Never destroyed: objects freed during static destruction still come back here.
    static Slabs* slabs = new Slabs();
    return *slabs;
}

}  // namespace

void* ObjectArena::Allocate(std::size_t size) {
    if (!kUseSlabs || size > kLargest) return ::operator new(size);
    return TheSlabs().Take(size == 0 ? 1 : size);
}

void ObjectArena::Free(void* p, std::size_t size) {
    if (!p) return;
    if (!kUseSlabs || size > kLargest) {
        ::operator delete(p);
        return;
    }
    TheSlabs().Give(p, size == 0 ? 1 : size);
}

bool ObjectArena::Owns(const void* p) {
    return kUseSlabs && p && TheSlabs().Owns(p);
}

}  // namespace ls
