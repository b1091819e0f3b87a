// COM objects: the final IUnknown over a class's interface map, and the singleton class factory.
#pragma once

#include "win/ComModule.h"

#include <atomic>
#include <mutex>
#include <new>
#include <span>
#include <utility>

namespace win
{
// One row of a class's interface map: the id and how to reach that interface of the object.
template <class T> struct InterfaceEntry_T
{
    const IID* m_Iid;
    IUnknown* (*m_Get)(T* object);
};

template <class T, class I> IUnknown* InterfaceOf_T(T* object)
{
    return static_cast<I*>(object);
}

// The object as it is created: T with its reference count, holding a lock on its module for
// its whole life. T lists its interfaces in a static GetInterfaceMap(); the first entry also
// answers for IUnknown. The count is a plain integer: the objects live in one apartment.
template <class T> class ComObject_T final : public T
{
public:
    // A new object with no reference yet, or null when it cannot be allocated.
    template <class... Args> static ComObject_T* Create(ComModule& module, Args&&... args)
    {
        return new (std::nothrow) ComObject_T(module, std::forward<Args>(args)...);
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        const std::span<const InterfaceEntry_T<T>> map = T::GetInterfaceMap();
        for (const InterfaceEntry_T<T>& entry : map)
        {
            if (*entry.m_Iid == iid || (iid == IID_IUnknown && &entry == &map.front()))
            {
                IUnknown* found = entry.m_Get(this);
                found->AddRef();
                *object = found;
                return S_OK;
            }
        }
        return E_NOINTERFACE;
    }

    ULONG AddRef() override { return ++m_RefCount; }

    ULONG Release() override
    {
        const ULONG left = --m_RefCount;
        if (left == 0)
            delete this;
        return left;
    }

private:
    template <class... Args>
    explicit ComObject_T(ComModule& module, Args&&... args)
        : T(std::forward<Args>(args)...), m_Module(module)
    {
        m_Module.Lock();
    }

    ~ComObject_T() { m_Module.Unlock(); }

    ComModule& m_Module;
    ULONG m_RefCount = 0;
};

// The class object that hands out one shared instance of T for every request. Its own count
// is interlocked, and the instance's first creation is guarded, as the class object may be
// asked from any thread.
template <class T> class SingletonClassFactory_T final : public IClassFactory
{
public:
    static HRESULT Create(ComModule& module, IUnknown** classObject)
    {
        if (!classObject)
            return E_POINTER;
        auto* factory = new (std::nothrow) SingletonClassFactory_T(module);
        *classObject = factory;
        if (!factory)
            return E_OUTOFMEMORY;
        factory->AddRef();
        return S_OK;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory)
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }

    ULONG AddRef() override { return ++m_RefCount; }

    ULONG Release() override
    {
        const ULONG left = --m_RefCount;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The instance's own count is a plain integer, so requests from several threads take
        // their reference under the guard too (ComModuleTest.SingletonClassFactoryServesOneInstance).
        std::lock_guard<std::mutex> guard(m_InstanceLock);
        if (!m_Instance)
        {
            m_Instance = ComObject_T<T>::Create(m_Module);
            if (!m_Instance)
                return E_OUTOFMEMORY;
            m_Instance->AddRef();
        }
        return m_Instance->QueryInterface(iid, object);
    }

    HRESULT LockServer(bool lock) override
    {
        if (lock)
            m_Module.Lock();
        else
            m_Module.Unlock();
        return S_OK;
    }

private:
    explicit SingletonClassFactory_T(ComModule& module) : m_Module(module) {}

    ~SingletonClassFactory_T()
    {
        if (m_Instance)
            m_Instance->Release();
    }

    ComModule& m_Module;
    std::atomic<ULONG> m_RefCount{0};
    std::mutex m_InstanceLock;
    ComObject_T<T>* m_Instance = nullptr;
};

// The object-map row of class T, served through a singleton class factory. T supplies
// static HRESULT UpdateRegistry(ComModule&, bool doRegister).
template <class T> constexpr ObjectMapEntry SingletonObjectEntry_T(const CLSID& clsid)
{
    return ObjectMapEntry{&clsid, &T::UpdateRegistry, &SingletonClassFactory_T<T>::Create, nullptr};
}
} // namespace win
