#include "kscore/testing/AssertRecorder.h"
#include "rodude/ksutils/Allocators_T.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace
{
struct Slot
{
    void* m_Link;
    int m_Value;
};

class AllocatorsTest : public kstest::AssertTest
{
};

// Blocks double from the initial capacity; the n-th allocation of a fresh
// pool lands in the block that the capacities predict.
TEST_F(AllocatorsTest, BlocksDouble)
{
    struct Row
    {
        const char* name;
        int initialCapacity;
        int allocations;
        int blocks;
        int newestCapacity;
        int totalCapacity;
    } rows[] = {
        {"fourth_of_4_fits", 4, 4, 1, 4, 4},
        {"fifth_of_4_opens_8", 4, 5, 2, 8, 12},
        {"twelfth_of_4_fits", 4, 12, 2, 8, 12},
        {"thirteenth_of_4_opens_16", 4, 13, 3, 16, 28},
        {"copy_of_empty_tree_1_2_4", 1, 4, 3, 4, 7},
        {"one_block_for_a_copy_of_37", 37, 37, 1, 37, 37},
        {"zero_is_clamped_to_1", 0, 2, 2, 2, 3},
        {"negative_is_clamped_to_1", -5, 1, 1, 1, 1},
    };
    for (const Row& r : rows)
    {
        base::BlockAllocator_T<Slot> pool(r.initialCapacity);
        std::vector<Slot*> slots;
        for (int i = 0; i < r.allocations; ++i)
        {
            slots.push_back(pool.Allocate());
            ASSERT_NE(nullptr, slots.back()) << r.name;
        }
        EXPECT_EQ(r.blocks, pool.GetBlockCount()) << r.name;
        EXPECT_EQ(r.newestCapacity, pool.GetNewestBlockCapacity()) << r.name;
        EXPECT_EQ(r.totalCapacity, pool.GetTotalCapacity()) << r.name;
        EXPECT_EQ(r.allocations, pool.GetUsedBlocks()) << r.name;
        for (Slot* s : slots)
            pool.Free(s);
    }
}

TEST_F(AllocatorsTest, FreedSlotsComeBackLastInFirstOut)
{
    base::BlockAllocator_T<Slot> pool(4);
    Slot* a = pool.Allocate();
    Slot* b = pool.Allocate();
    Slot* c = pool.Allocate();
    pool.Free(a);
    pool.Free(b);
    pool.Free(c);
    EXPECT_EQ(3, pool.GetFreeCount());
    EXPECT_EQ(c, pool.Allocate());
    EXPECT_EQ(b, pool.Allocate());
    EXPECT_EQ(a, pool.Allocate());
    EXPECT_EQ(1, pool.GetBlockCount());
    EXPECT_EQ(0, pool.GetFreeCount());
    // The free list is used up: the fourth slot is the block's last fresh one.
    Slot* d = pool.Allocate();
    EXPECT_EQ(c + 1, d);
    for (Slot* s : {a, b, c, d})
        pool.Free(s);
}

struct Tracked
{
    static inline int s_Live = 0;
    void* m_Padding = nullptr;
    explicit Tracked(bool fail)
    {
        if (fail)
            throw std::runtime_error("refused");
        ++s_Live;
    }
    ~Tracked() { --s_Live; }
};

TEST_F(AllocatorsTest, ConstructAndFreeObjectPairLifetimes)
{
    Tracked::s_Live = 0;
    base::BlockAllocator_T<Tracked> pool(2);
    Tracked* t = pool.Construct(false);
    EXPECT_EQ(1, Tracked::s_Live);
    // A constructor that throws gives its slot back.
    EXPECT_THROW(pool.Construct(true), std::runtime_error);
    EXPECT_EQ(1, pool.GetUsedBlocks());
    EXPECT_EQ(1, pool.GetFreeCount());
    pool.FreeObject(t);
    EXPECT_EQ(0, Tracked::s_Live);
    EXPECT_EQ(0, pool.GetUsedBlocks());
}

// Misuse is reported and refused: counts never go below zero and no slot
// enters the free list twice.
TEST_F(AllocatorsTest, MisuseIsReported)
{
    ExpectAssert("Allocators_T", "m_UsedBlocks >= 1", 1);
    ExpectAssert("Allocators_T", "obj", 1);
    ExpectAssert("Allocators_T", "m_UsedBlocks == 0", 1);
    std::optional<base::BlockAllocator_T<Slot>> pool(std::in_place, 4);
    Slot* s = pool->Allocate();
    pool->Free(s);
    pool->Free(s);
    EXPECT_EQ(0, pool->GetUsedBlocks());
    EXPECT_EQ(1, pool->GetFreeCount());
    pool->FreeObject(nullptr);
    pool->Allocate();
    pool.reset(); // one object still out
}
} // namespace
