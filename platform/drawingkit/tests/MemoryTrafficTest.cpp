// How much memory a load asks for on the way: it must grow with the file, not with its square.
#include "KitFixtures.h"

#include <atomic>
#include <cstdlib>
#include <new>

using namespace kittest;

namespace
{
std::atomic<bool> s_Counting{false};
std::atomic<std::size_t> s_Requested{0};
} // namespace

// Counts what the program asks of operator new, the kit's containers included. Every plain
// form is replaced, so that each pairs with its delete.
namespace
{
void* Allocate(std::size_t bytes) noexcept
{
    if (s_Counting.load(std::memory_order_relaxed))
        s_Requested.fetch_add(bytes, std::memory_order_relaxed);
    return std::malloc(bytes ? bytes : 1);
}

void* AllocateOrThrow(std::size_t bytes)
{
    if (void* memory = Allocate(bytes))
        return memory;
    throw std::bad_alloc();
}
} // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // operator new here is malloc
#endif

void* operator new(std::size_t bytes)
{
    return AllocateOrThrow(bytes);
}
void* operator new[](std::size_t bytes)
{
    return AllocateOrThrow(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    return Allocate(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept
{
    return Allocate(bytes);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

namespace
{

// A long chain of blocks asks for one arena record after another; under AddressSanitizer each
// is an allocation of its own, and the list of them once grew by one entry at a time, copying
// itself on every request: a 100k-block chain took 20 s there.
TEST(MemoryTraffic, LongBlockChainAsksForMemoryInProportion)
{
    const int chain = 20000;
    const std::string text = BlockChain(chain);
    const std::string bytes = Encode(ParsePairs(text), Form::k_TextLf);
    const std::string path = WriteFile("chain.dxf", bytes);
    StartKit();
    s_Requested = 0;
    s_Counting = true;
    Loaded drawing(odtLoadDrawing(path.c_str(), 1, 1));
    s_Counting = false;
    ASSERT_TRUE(drawing) << LastErrorText();
    EXPECT_EQ(ListEntities(drawing.get()).size(), 1u);
    EXPECT_LT(s_Requested.load(), 40 * bytes.size()) << "file of " << bytes.size() << " bytes";
}

} // namespace
