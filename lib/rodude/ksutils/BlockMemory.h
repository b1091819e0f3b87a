// Raw memory for the blocks of the node pools.
#pragma once

#include <cstddef>

namespace base
{
// `bytes` of storage aligned for `alignment`; throws std::bad_alloc. Large
// blocks are aligned to and backed by huge pages where the system offers
// them: a pool of a million tree nodes otherwise spends more time in page
// faults on its fresh memory than in building the tree.
void* AllocateBlockMemory_G(std::size_t bytes, std::size_t alignment);
// Gives back what AllocateBlockMemory_G returned for the same size and alignment.
void FreeBlockMemory_G(void* storage, std::size_t bytes, std::size_t alignment);
} // namespace base
