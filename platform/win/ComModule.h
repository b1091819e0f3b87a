// The COM module of a library: its lock count, the classes it serves and their registration.
#pragma once

#include "win/Guid.h"
#include "win/HResult.h"
#include "win/Resources.h"
#include "win/Unknown.h"

#include <atomic>
#include <mutex>

namespace win
{
class ComModule;

// One class the module serves. The class object is made on the first request and kept until
// the module terminates.
struct ObjectMapEntry
{
    const CLSID* m_Clsid; // null ends the map
    HRESULT (*m_UpdateRegistry)(ComModule& module, bool doRegister);
    HRESULT (*m_CreateClassObject)(ComModule& module, IUnknown** classObject);
    IUnknown* m_ClassObject;
};

inline constexpr ObjectMapEntry k_ObjectMapEnd{nullptr, nullptr, nullptr, nullptr};

class ComModule
{
public:
    ComModule() = default;
    ComModule(const ComModule&) = delete;
    ComModule& operator=(const ComModule&) = delete;
    ~ComModule() { Term(); }

    // `objectMap` ends with k_ObjectMapEnd and must outlive the module's use.
    HRESULT Init(ObjectMapEntry* objectMap, HINSTANCE instance, const GUID* libId);
    // Releases the class objects; the module may be initialised again afterwards.
    void Term();

    // The lock count: every live object and every LockServer(true) holds one.
    long Lock() { return ++m_LockCount; }
    long Unlock() { return --m_LockCount; }
    long GetLockCount() const { return m_LockCount.load(); }

    HINSTANCE GetModuleInstance() const { return m_Instance; }

    // The class object of `clsid` asked for `iid`: CLASS_E_CLASSNOTAVAILABLE for a class the
    // map does not hold.
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);

    // Runs each class's registration and registers the type library (resource 1) when asked;
    // the first failure is returned.
    HRESULT RegisterServer(bool registerTypeLib);
    HRESULT UnregisterServer(bool unregisterTypeLib);

    // Runs registration script `id` of the module's resources, with %MODULE% standing for
    // the module's own file.
    HRESULT UpdateRegistryFromResource(int id, bool doRegister);

private:
    std::atomic<long> m_LockCount{0};
    std::mutex m_ClassObjectLock;
    ObjectMapEntry* m_ObjectMap = nullptr;
    HINSTANCE m_Instance = nullptr;
    const GUID* m_LibId = nullptr;
};
} // namespace win
