/*
 * Checks the allocator behind game objects and components: how its blocks are aligned, which sizes
 * come from its slabs, that a freed block is the next one handed out for its size, and that two
 * threads can use it at once. Blocks are filled with marks and read back, so overlapping blocks
 * show up as wrong bytes. Free is given the same size that was passed to Allocate.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectArena.h"
#include "platform/physics/Collider.h"

using namespace ls;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer no block is expected to belong to a slab, so the ownership,
// cache-line and reuse checks follow this constant.
constexpr bool kSlabs = false;
#else
constexpr bool kSlabs = true;
#endif

TEST(ObjectArenaTest, BlocksAreAlignedApartAndReusedBySize) {
    struct Case {
        std::size_t size;
        bool inSlab;
    };
    // 2048 bytes is the largest size expected in a slab; 2049 and above must come from elsewhere,
    // with or without the sanitizer.
    for (const Case& k : {Case{1, kSlabs}, Case{24, kSlabs}, Case{48, kSlabs}, Case{72, kSlabs},
                          Case{152, kSlabs}, Case{2048, kSlabs}, Case{2049, false}, Case{100000, false}}) {
        SCOPED_TRACE(k.size);
        void* a = ObjectArena::Allocate(k.size);
        void* small = ObjectArena::Allocate(16);  // leaves the next big block off a line, unless mended
        void* b = ObjectArena::Allocate(k.size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
        if (k.inSlab && k.size >= 64) {
            // An object's first fields fill whole cache lines.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 64, 0u);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 64, 0u);
        }
        std::memset(small, 0xEF, 16);
        EXPECT_EQ(ObjectArena::Owns(a), k.inSlab);
        // Each block is its own: writing one whole leaves the other untouched.
        std::memset(a, 0xAB, k.size);
        // Written after a and just as long, so an overlap would overwrite the last byte of a,
        // which is checked next.
        std::memset(b, 0xCD, k.size);
        EXPECT_EQ(static_cast<unsigned char*>(a)[k.size - 1], 0xAB);
        ObjectArena::Free(a, k.size);
        void* again = ObjectArena::Allocate(k.size);
        if (k.inSlab) {
            EXPECT_EQ(again, a) << "the freed block is the next one of its size";
        }
        // Both large blocks were written in full after this small one, so an intact last byte
        // shows that neither ran into it.
        EXPECT_EQ(static_cast<unsigned char*>(small)[15], 0xEF);
        ObjectArena::Free(again, k.size);
        ObjectArena::Free(b, k.size);
        ObjectArena::Free(small, 16);
    }
}

// Objects, components and the life tokens their handles read all come from the slabs.
TEST(ObjectArenaTest, ObjectsComponentsAndTheirLifeTokensLiveInTheSlabs) {
    if (!kSlabs) GTEST_SKIP() << "under the sanitizer the ordinary heap holds every object";
    HeadlessEngine engine;
    GameObject* go = GameObject::Create("part");
    Collider* box = go->AddComponent<BoxCollider>();
    for (const void* p :
         {static_cast<const void*>(go), static_cast<const void*>(box),
          static_cast<const void*>(go->Life().get()), static_cast<const void*>(box->Life().get())})
        EXPECT_TRUE(ObjectArena::Owns(p));
    // Owns must also answer for an address the arena never handed out, such as one on the stack.
    int onTheStack = 0;
    EXPECT_FALSE(ObjectArena::Owns(&onTheStack));
}

// Two threads making and freeing at once never get the same block.
TEST(ObjectArenaTest, ThreadsMayMakeAndFreeAtOnce) {
    auto churn = [](unsigned char mark) {
        bool whole = true;
        std::vector<void*> blocks;
        for (int round = 0; round < 20; ++round) {
            for (int i = 0; i < 500; ++i) {
                // Sizes run from 16 to 128 bytes in steps of 16, so both threads keep asking for
                // the same eight sizes.
                const std::size_t size = 16 + 16 * static_cast<std::size_t>(i % 8);
                blocks.push_back(ObjectArena::Allocate(size));
                std::memset(blocks.back(), mark, size);
            }
            for (size_t i = 0; i < blocks.size(); ++i) {
                // The size is worked out again from the index, which matches only because blocks
                // is emptied at the end of each round.
                const std::size_t size = 16 + 16 * (i % 8);
                const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
                // Each thread fills its blocks with its own mark, so a block given to both would
                // hold the other's bytes in at least one of them.
                for (std::size_t k = 0; k < size; ++k) whole = whole && bytes[k] == mark;
                ObjectArena::Free(blocks[i], size);
            }
            blocks.clear();
        }
        return whole;
    };
    bool otherWhole = false;
    std::thread other([&] { otherWhole = churn(0x11); });
    const bool mineWhole = churn(0x22);
    // The join must come before otherWhole is read: it is a plain bool written by the other
    // thread, and the join makes that write visible here.
    other.join();
    EXPECT_TRUE(mineWhole);
    EXPECT_TRUE(otherWhole);
}

}  // namespace
