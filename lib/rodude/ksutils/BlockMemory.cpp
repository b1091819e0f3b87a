/*
 * Requests of at least 2 MiB go through aligned_alloc, smaller ones through the aligned operator
 * new. Nothing records which path a block took: freeing repeats the test on size and alignment, so
 * both must match the values given at allocation.
 */
#include "rodude/ksutils/BlockMemory.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace base
{
namespace
{
constexpr std::size_t k_HugePage = std::size_t(2) << 20;

bool UsesHugePages(std::size_t bytes, std::size_t alignment)
{
    return bytes >= k_HugePage && alignment <= k_HugePage;
}
} // namespace

void* AllocateBlockMemory_G(std::size_t bytes, std::size_t alignment)
{
    if (!UsesHugePages(bytes, alignment))
        return ::operator new(bytes, std::align_val_t(alignment));
    // aligned_alloc may refuse a size that is not a multiple of the alignment; 3 MiB becomes 4
    // MiB.
    const std::size_t rounded = (bytes + k_HugePage - 1) / k_HugePage * k_HugePage;
    void* storage = std::aligned_alloc(k_HugePage, rounded);
    if (!storage)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: without huge pages the block works the same.
    ::madvise(storage, rounded, MADV_HUGEPAGE);
#endif
    return storage;
}

void FreeBlockMemory_G(void* storage, std::size_t bytes, std::size_t alignment)
{
    if (!UsesHugePages(bytes, alignment))
        ::operator delete(storage, std::align_val_t(alignment));
    else
        std::free(storage);
}
} // namespace base
