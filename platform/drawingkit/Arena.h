// Memory of one drawing: large blocks handed out in order and released together.
#pragma once

#include <cstddef>
#include <vector>

namespace kit
{

// A drawing's entities and vertex data are many small records that live exactly as long as the
// drawing: they are carved from 2 MiB blocks (huge pages where the system offers them), so a
// large drawing costs few page faults and no per-record bookkeeping. Under AddressSanitizer each
// request is an allocation of its own, so that bounds stay checked record by record.
class Arena
{
public:
    Arena() = default;
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // 16-byte aligned memory for the arena's life; throws std::bad_alloc when none is left.
    void* Allocate(std::size_t bytes);

private:
    struct Block
    {
        void* m_Base;
        std::size_t m_Size; // 0 for an allocation from malloc
    };
    void* MapBlock(std::size_t bytes);
    void ReserveBlock();

    static constexpr std::size_t k_BlockSize = std::size_t(2) << 20;
    std::vector<Block> m_Blocks;
    [[maybe_unused]] char* m_Next = nullptr; // unused where each request is its own allocation
    [[maybe_unused]] char* m_End = nullptr;
};

} // namespace kit
