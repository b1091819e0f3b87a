/*
 * Exercises how handles share, copy, swap and drop a counted object, with a payload that keeps its
 * own tally of live instances. Checking that tally beside GetCount exposes a leak or an early
 * delete even when the handle's count looks right. The fixture resets the payload's statics before
 * a test and expects no survivors after it, when the handles local to the test body are already
 * gone.
 */
#include "kscore/testing/AssertRecorder.h"
#include "rodude/ksutils/RefCounter_T.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace
{
// Counts live instances; a copy can be told to fail.
struct Shared
{
    static inline int s_Live = 0;
    static inline bool s_FailCopy = false;
    int m_Value;
    explicit Shared(int value) : m_Value(value) { ++s_Live; }
    Shared(const Shared& other) : m_Value(other.m_Value)
    {
        if (s_FailCopy)
            throw std::runtime_error("copy refused");
        ++s_Live;
    }
    ~Shared() { --s_Live; }
};
using Handle = base::RefCounter_T<Shared>;

class RefCounterTest : public kstest::AssertTest
{
protected:
    void SetUp() override
    {
        // Statics outlive a test, so a failed one would otherwise pass its leftovers on to the
        // next.
        Shared::s_Live = 0;
        Shared::s_FailCopy = false;
    }
    void TearDown() override
    {
        EXPECT_EQ(0, Shared::s_Live) << "an object outlived its handles";
        AssertTest::TearDown();
    }
};

TEST_F(RefCounterTest, LastHandleDeletes)
{
    // Wrapping the handles in optional lets reset() run each destructor at a chosen point.
    std::optional<Handle> a(std::in_place), b, c;
    EXPECT_TRUE(a->IsNull());
    EXPECT_TRUE(a->IsUnique());
    a->Attach(new Shared(1));
    b.emplace(*a);
    c.emplace(*b);
    EXPECT_EQ(3, c->GetCount());
    EXPECT_EQ(a->GetData(), c->GetData());
    a.reset();
    b.reset();
    EXPECT_EQ(1, Shared::s_Live);
    EXPECT_EQ(1, c->GetCount());
    EXPECT_TRUE(c->IsUnique());
    c.reset();
    EXPECT_EQ(0, Shared::s_Live);
}

TEST_F(RefCounterTest, Assignment)
{
    Handle a, b, null;
    a.Attach(new Shared(1));
    b = a;
    b = a; // the same object: unchanged
    const Handle& self = a;
    // Self-assignment meets the equal-pointer test in operator=, so the count stays at 2.
    a = self;
    EXPECT_EQ(2, a.GetCount());

    Handle copyOfNull(null);
    EXPECT_TRUE(copyOfNull.IsNull());
    EXPECT_EQ(0, copyOfNull.GetCount());

    Handle other;
    other.Attach(new Shared(2));
    // The count of object 1 rises from 2 to 3 as this handle joins a and b.
    other = a; // the last share of 2 goes
    EXPECT_EQ(1, Shared::s_Live);
    EXPECT_EQ(3, a.GetCount());

    b = null;
    other = null;
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(1, a.GetCount());
    a = null;
    EXPECT_EQ(0, Shared::s_Live);
}

// After Release the handle is null, also when other holders keep the object.
TEST_F(RefCounterTest, ReleaseLeavesANullHandle)
{
    Handle a, b;
    a.Attach(new Shared(1));
    b = a;
    b.Release();
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(0, b.GetCount());
    EXPECT_EQ(1, a.GetCount());
    EXPECT_EQ(1, Shared::s_Live);
    a.Release();
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(0, Shared::s_Live);
}

TEST_F(RefCounterTest, MakeUnique)
{
    Handle a;
    a.Attach(new Shared(5));
    const Shared* original = a.GetData();
    // A sole holder returns early, so the object keeps its address and no copy is made.
    a.MakeUnique();
    EXPECT_EQ(original, a.GetData());

    Handle b(a), c(a);
    // Of three shares one leaves: c gets a copy counted 1, while a and b stay on the original with
    // 2.
    c.MakeUnique();
    EXPECT_NE(original, c.GetData());
    EXPECT_EQ(5, c->m_Value);
    EXPECT_EQ(1, c.GetCount());
    EXPECT_EQ(2, a.GetCount());
    EXPECT_EQ(original, b.GetData());
    EXPECT_EQ(2, Shared::s_Live);

    Handle null;
    null.MakeUnique();
    EXPECT_TRUE(null.IsNull());
}

// A copy that fails leaves the handle holding and counting its share.
TEST_F(RefCounterTest, FailedMakeUniqueKeepsTheShare)
{
    Handle a, b;
    a.Attach(new Shared(5));
    b = a;
    Shared::s_FailCopy = true;
    // The copy constructor throws before MakeUnique reaches Release, so neither the pointer nor
    // the count has changed.
    EXPECT_THROW(b.MakeUnique(), std::runtime_error);
    Shared::s_FailCopy = false;
    EXPECT_EQ(a.GetData(), b.GetData());
    EXPECT_EQ(2, a.GetCount());
    EXPECT_EQ(1, Shared::s_Live);
}

TEST_F(RefCounterTest, SwapExchangesObjectsAndKeepsCounts)
{
    Handle a, a2, b;
    a.Attach(new Shared(1));
    a2 = a;
    b.Attach(new Shared(2));
    // Each counter travels with its object: b now shares object 1 with a2, hence its count of 2.
    a.Swap(b);
    EXPECT_EQ(2, a->m_Value);
    EXPECT_EQ(1, b->m_Value);
    EXPECT_EQ(1, a.GetCount());
    EXPECT_EQ(2, b.GetCount());
    Handle null;
    a.Swap(null);
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(2, null->m_Value);
}

// Attaching to a handle that holds a share gives that share up first.
TEST_F(RefCounterTest, AttachReplacesAHeldShare)
{
    Handle a, b;
    a.Attach(new Shared(1));
    b = a;
    a.Attach(new Shared(2));
    EXPECT_EQ(1, b.GetCount());
    EXPECT_EQ(1, a.GetCount());
    EXPECT_EQ(2, a->m_Value);
    // Attaching null still releases: b was the last holder of object 1, which leaves only object 2
    // alive.
    b.Attach(nullptr);
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(1, Shared::s_Live);
}

TEST_F(RefCounterTest, AccessOnANullHandleReports)
{
    // Both GetData overloads assert once, then still return the null pointer.
    ExpectAssert("RefCounter_T", "m_DataPtr", 2);
    Handle null;
    const Handle& constNull = null;
    EXPECT_EQ(nullptr, null.GetData());
    EXPECT_EQ(nullptr, constNull.GetData());
}
} // namespace
