// Append-only storage in fixed chunks: addresses stay put and growth never copies what is held.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace kit
{

// Holds items in chunks of k_ChunkItems; a drawing's entities live here so that loading a large
// drawing never needs a second copy of a list while it grows.
template <class T, std::size_t k_ChunkItems = 1024>
class ChunkedStore_T
{
public:
    T& Append(const T& item)
    {
        if (m_Size == m_Chunks.size() * k_ChunkItems)
            m_Chunks.push_back(std::make_unique_for_overwrite<T[]>(k_ChunkItems));
        T& slot = m_Chunks[m_Size / k_ChunkItems][m_Size % k_ChunkItems];
        slot = item;
        ++m_Size;
        return slot;
    }

    std::size_t size() const { return m_Size; }
    T& operator[](std::size_t i) { return m_Chunks[i / k_ChunkItems][i % k_ChunkItems]; }
    const T& operator[](std::size_t i) const { return m_Chunks[i / k_ChunkItems][i % k_ChunkItems]; }

private:
    std::vector<std::unique_ptr<T[]>> m_Chunks;
    std::size_t m_Size = 0;
};

// Contiguous runs of doubles in large blocks: each run (one LWPOLYLINE's vertex data) is
// contiguous; a run larger than a block gets a block of its own.
class DoubleArena
{
public:
    double* Allocate(std::size_t count);

private:
    static constexpr std::size_t k_BlockDoubles = 1 << 16;
    std::vector<std::unique_ptr<double[]>> m_Blocks;
    std::size_t m_Used = k_BlockDoubles; // in the last ordinary block
    double* m_Current = nullptr;
};

inline double* DoubleArena::Allocate(std::size_t count)
{
    if (count > k_BlockDoubles / 4)
    {
        m_Blocks.push_back(std::make_unique_for_overwrite<double[]>(count));
        return m_Blocks.back().get();
    }
    if (m_Used + count > k_BlockDoubles)
    {
        m_Blocks.push_back(std::make_unique_for_overwrite<double[]>(k_BlockDoubles));
        m_Current = m_Blocks.back().get();
        m_Used = 0;
    }
    double* run = m_Current + m_Used;
    m_Used += count;
    return run;
}

} // namespace kit
