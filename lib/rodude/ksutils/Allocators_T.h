// base::BlockAllocator_T: a pool of equally sized objects carved from doubling blocks.
#pragma once

#include "kscore/Assert.h"
#include "rodude/ksutils/BlockMemory.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace base
{
// Hands out raw slots; Construct and FreeObject wrap them with the object's
// lifetime. Released slots are reused last in, first out before any fresh
// slot; blocks are given back only when the pool is destroyed.
template <typename T> class BlockAllocator_T
{
    // A slot on the free list holds the link to the next one in its first word.
    static_assert(sizeof(T) >= sizeof(void*), "a slot must hold the free-list link");

public:
    // An initial capacity below 1 would give empty blocks that never grow.
    explicit BlockAllocator_T(int initialCapacity)
        : m_InitialCapacity(initialCapacity < 1 ? 1 : initialCapacity)
    {
    }
    ~BlockAllocator_T();
    BlockAllocator_T(const BlockAllocator_T&) = delete;
    BlockAllocator_T& operator=(const BlockAllocator_T&) = delete;

    // A slot for one object, never null; its bytes are not initialised.
    T* Allocate();
    // A slot with an object constructed in it from the arguments. When the
    // constructor throws, the slot goes back before the exception leaves.
    template <typename... Args> T* Construct(Args&&... args);
    // Puts a slot whose object is already destroyed on the free list.
    void Free(T* obj);
    // Destroys the object, then frees its slot.
    void FreeObject(T* obj);

    int GetUsedBlocks() const { return m_UsedBlocks; }
    int GetFreeCount() const { return m_FreeCount; }
    int GetInitialCapacity() const { return m_InitialCapacity; }
    int GetTotalCapacity() const { return m_TotalCapacity; }
    int GetBlockCount() const;
    // Capacity of the block added last, 0 before the first one.
    int GetNewestBlockCapacity() const { return m_Blocks ? m_Blocks->m_Capacity : 0; }

private:
    struct Block
    {
        Block* m_Next;
        int m_Used;     // slots handed out from this block so far
        int m_Capacity; // slots in m_Storage
        void* m_Storage;
    };

    void AddBlock();
    void* GetSlot(const Block& block, int i) const
    {
        return static_cast<char*>(block.m_Storage) + static_cast<std::size_t>(i) * sizeof(T);
    }

    Block* m_Blocks = nullptr;  // newest first
    void* m_FreeList = nullptr; // slots given back, last one first
    int m_FreeCount = 0;
    int m_InitialCapacity;
    int m_TotalCapacity = 0;
    int m_UsedBlocks = 0; // objects handed out and not given back
};

template <typename T> BlockAllocator_T<T>::~BlockAllocator_T()
{
    KS_ASSERT(m_UsedBlocks == 0);
    while (m_Blocks)
    {
        Block* next = m_Blocks->m_Next;
        FreeBlockMemory_G(m_Blocks->m_Storage,
                          static_cast<std::size_t>(m_Blocks->m_Capacity) * sizeof(T), alignof(T));
        delete m_Blocks;
        m_Blocks = next;
    }
}

template <typename T> T* BlockAllocator_T<T>::Allocate()
{
    if (m_FreeList)
    {
        void* slot = m_FreeList;
        std::memcpy(&m_FreeList, slot, sizeof(void*));
        --m_FreeCount;
        ++m_UsedBlocks;
        return static_cast<T*>(slot);
    }
    if (!m_Blocks || m_Blocks->m_Used == m_Blocks->m_Capacity)
        AddBlock();
    Block* from_array = m_Blocks;
    if (!KS_ASSERT(from_array) || from_array->m_Used >= from_array->m_Capacity)
        throw std::bad_alloc();
    ++m_UsedBlocks;
    return static_cast<T*>(GetSlot(*from_array, from_array->m_Used++));
}

template <typename T> template <typename... Args> T* BlockAllocator_T<T>::Construct(Args&&... args)
{
    T* slot = Allocate();
    try
    {
        return ::new (static_cast<void*>(slot)) T(std::forward<Args>(args)...);
    }
    catch (...)
    {
        Free(slot);
        throw;
    }
}

template <typename T> void BlockAllocator_T<T>::Free(T* obj)
{
    if (!KS_ASSERT(m_UsedBlocks >= 1) || !obj)
        return;
    --m_UsedBlocks;
    std::memcpy(static_cast<void*>(obj), &m_FreeList, sizeof(void*));
    m_FreeList = obj;
    ++m_FreeCount;
}

template <typename T> void BlockAllocator_T<T>::FreeObject(T* obj)
{
    if (!KS_ASSERT(obj))
        return;
    obj->~T();
    Free(obj);
}

template <typename T> int BlockAllocator_T<T>::GetBlockCount() const
{
    int count = 0;
    for (const Block* b = m_Blocks; b; b = b->m_Next)
        ++count;
    return count;
}

template <typename T> void BlockAllocator_T<T>::AddBlock()
{
    // Doubling keeps the number of blocks logarithmic in the largest size.
    const int capacity = m_Blocks ? 2 * m_Blocks->m_Capacity : m_InitialCapacity;
    void* storage = AllocateBlockMemory_G(static_cast<std::size_t>(capacity) * sizeof(T), alignof(T));
    Block* block;
    try
    {
        block = new Block{m_Blocks, 0, capacity, storage};
    }
    catch (...)
    {
        FreeBlockMemory_G(storage, static_cast<std::size_t>(capacity) * sizeof(T), alignof(T));
        throw;
    }
    m_Blocks = block;
    m_TotalCapacity += capacity;
}
} // namespace base
