// The drawing arena: huge-page blocks, or one allocation per request under AddressSanitizer.
#include "Arena.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define KIT_ARENA_PER_REQUEST 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_ARENA_PER_REQUEST 1
#endif
#endif

namespace kit
{

Arena::~Arena()
{
    for (const Block& block : m_Blocks)
    {
        if (block.m_Size == 0)
            std::free(block.m_Base);
        else
            munmap(block.m_Base, block.m_Size);
    }
}

void* Arena::MapBlock(std::size_t bytes)
{
    // Map one block more than needed and trim it to a 2 MiB boundary, where huge pages fit.
    const std::size_t mapped = bytes + k_BlockSize;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + k_BlockSize - 1) & ~(std::uintptr_t(k_BlockSize) - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t end = start + mapped;
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
    m_Blocks.push_back({block, bytes});
    return block;
}

void Arena::ReserveBlock()
{
    // Room for the next block's entry before the block exists, so that recording it cannot fail
    // and leak it. Growing by doubling: one entry more each time would copy the whole list on
    // every request where each request is a block of its own.
    if (m_Blocks.size() == m_Blocks.capacity())
        m_Blocks.reserve(m_Blocks.empty() ? 64 : m_Blocks.size() * 2);
}

void* Arena::Allocate(std::size_t bytes)
{
    bytes = (bytes + 15) & ~std::size_t(15);
    if (bytes == 0)
        bytes = 16;
#if defined(KIT_ARENA_PER_REQUEST)
    ReserveBlock();
    void* own = std::malloc(bytes);
    if (!own)
        throw std::bad_alloc();
    m_Blocks.push_back({own, 0});
    return own;
#else
    if (bytes > k_BlockSize / 4)
    {
        ReserveBlock();
        return MapBlock((bytes + k_BlockSize - 1) & ~(k_BlockSize - 1));
    }
    if (static_cast<std::size_t>(m_End - m_Next) < bytes)
    {
        ReserveBlock();
        m_Next = static_cast<char*>(MapBlock(k_BlockSize));
        m_End = m_Next + k_BlockSize;
    }
    void* result = m_Next;
    m_Next += bytes;
    return result;
#endif
}

} // namespace kit
