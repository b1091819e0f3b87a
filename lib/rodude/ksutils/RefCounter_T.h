// base::RefCounter_T: a shared-ownership handle with a separately allocated count.
#pragma once

#include "kscore/Assert.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace base
{
// Copies share the object; the last handle to let go deletes it. Holders that
// change a shared object call MakeUnique first (copy on write). The count is a
// plain integer: every handle of one object lives on one thread.
template <typename T> class RefCounter_T
{
public:
    RefCounter_T() = default;
    RefCounter_T(const RefCounter_T& other);
    RefCounter_T& operator=(const RefCounter_T& other);
    ~RefCounter_T()
    {
        if (m_DataPtr)
            Release();
    }

    // Takes ownership of a newly created object; a null pointer leaves a null
    // handle. A share held before is given up first.
    void Attach(T* p);
    // Gives up this handle's share (deleting the object with the last one)
    // and leaves the handle null.
    void Release();

    bool IsNull() const { return !m_DataPtr; }
    bool IsUnique() const;
    // Gives this handle its own copy when the object is shared.
    void MakeUnique();
    void Swap(RefCounter_T& other);

    T* GetData();
    const T* GetData() const;
    T* operator->() { return GetData(); }
    const T* operator->() const { return GetData(); }

    // Handles sharing the object, 0 for the null handle.
    std::int32_t GetCount() const { return m_CounterPtr ? *m_CounterPtr : 0; }

private:
    void Share()
    {
        KS_ASSERT(!m_DataPtr == !m_CounterPtr);
        if (m_CounterPtr)
            ++*m_CounterPtr;
    }

    T* m_DataPtr = nullptr;
    std::int32_t* m_CounterPtr = nullptr;
};

template <typename T>
RefCounter_T<T>::RefCounter_T(const RefCounter_T& other)
    : m_DataPtr(other.m_DataPtr), m_CounterPtr(other.m_CounterPtr)
{
    Share();
}

template <typename T> RefCounter_T<T>& RefCounter_T<T>::operator=(const RefCounter_T& other)
{
    if (m_DataPtr == other.m_DataPtr)
        return *this;
    if (m_DataPtr)
        Release();
    m_DataPtr = other.m_DataPtr;
    m_CounterPtr = other.m_CounterPtr;
    Share();
    return *this;
}

template <typename T> void RefCounter_T<T>::Attach(T* p)
{
    if (p && p == m_DataPtr)
        return;
    std::unique_ptr<T> owned(p);
    if (m_DataPtr)
        Release();
    if (!owned)
        return;
    m_CounterPtr = new std::int32_t(1);
    m_DataPtr = owned.release();
}

template <typename T> void RefCounter_T<T>::Release()
{
    if (KS_ASSERT(m_DataPtr && m_CounterPtr && *m_CounterPtr > 0) && --*m_CounterPtr == 0)
    {
        delete m_DataPtr;
        delete m_CounterPtr;
    }
    // Nulled in every case: a handle that no longer counts must not point.
    m_DataPtr = nullptr;
    m_CounterPtr = nullptr;
}

template <typename T> bool RefCounter_T<T>::IsUnique() const
{
    KS_ASSERT(!m_DataPtr == !m_CounterPtr);
    return !m_CounterPtr || *m_CounterPtr == 1;
}

template <typename T> void RefCounter_T<T>::MakeUnique()
{
    if (IsUnique() || !m_DataPtr)
        return;
    // Copy first: a copy that throws leaves this handle's share intact.
    std::unique_ptr<T> copy(new T(*m_DataPtr));
    std::unique_ptr<std::int32_t> counter(new std::int32_t(1));
    Release();
    m_DataPtr = copy.release();
    m_CounterPtr = counter.release();
}

template <typename T> void RefCounter_T<T>::Swap(RefCounter_T& other)
{
    std::swap(m_DataPtr, other.m_DataPtr);
    std::swap(m_CounterPtr, other.m_CounterPtr);
}

template <typename T> T* RefCounter_T<T>::GetData()
{
    KS_ASSERT(m_DataPtr);
    return m_DataPtr;
}

template <typename T> const T* RefCounter_T<T>::GetData() const
{
    KS_ASSERT(m_DataPtr);
    return m_DataPtr;
}
} // namespace base
