/*
 * Serves a library's class objects and registers its classes, driven by a caller-supplied map that
 * ends at a null class id. Init attaches the map, GetClassObject fills in its class objects on
 * demand, and Term detaches it and releases them. Registration walks the same map and can add the
 * type library; each class's callback may come back through UpdateRegistryFromResource to run a
 * script.
 */
#include "win/ComModule.h"

#include "win/Registrar.h"
#include "win/TypeLib.h"

namespace
{
// The module's type library is resource 1 of kind TYPELIB.
constexpr int k_TypeLibResource = 1;
} // namespace

namespace win
{
HRESULT ComModule::Init(ObjectMapEntry* objectMap, HINSTANCE instance, const GUID* libId)
{
    std::lock_guard<std::mutex> guard(m_ClassObjectLock);
    m_ObjectMap = objectMap;
    m_Instance = instance;
    m_LibId = libId;
    return S_OK;
}

void ComModule::Term()
{
    ObjectMapEntry* map = nullptr;
    {
        // Detaching the map under the lock makes a repeated Term, such as the destructor's, find
        // nothing to do. The releases follow outside it, so class-object destructors do not run
        // while the mutex is held.
        std::lock_guard<std::mutex> guard(m_ClassObjectLock);
        map = m_ObjectMap;
        m_ObjectMap = nullptr;
    }
    for (ObjectMapEntry* entry = map; entry && entry->m_Clsid; ++entry)
    {
        if (entry->m_ClassObject)
        {
            IUnknown* classObject = entry->m_ClassObject;
            // Clearing the slot lets a later Init with the same map create the class object
            // afresh.
            entry->m_ClassObject = nullptr;
            classObject->Release();
        }
    }
}

HRESULT ComModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IUnknown* classObject = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_ClassObjectLock);
        for (ObjectMapEntry* entry = m_ObjectMap; entry && entry->m_Clsid; ++entry)
        {
            if (*entry->m_Clsid != clsid)
                continue;
            if (!entry->m_ClassObject)
            {
                // Creation runs under the lock so that two first requests cannot make two class
                // objects. The creator must not call GetClassObject on this module, as the mutex
                // is not recursive.
                const HRESULT hr = entry->m_CreateClassObject(*this, &entry->m_ClassObject);
                if (FAILED(hr))
                    return hr;
            }
            classObject = entry->m_ClassObject;
            break;
        }
    }
    if (!classObject)
        return CLASS_E_CLASSNOTAVAILABLE;
    // QueryInterface adds the caller's own reference; the map keeps the one it got at creation.
    return classObject->QueryInterface(iid, object);
}

HRESULT ComModule::RegisterServer(bool registerTypeLib)
{
    for (ObjectMapEntry* entry = m_ObjectMap; entry && entry->m_Clsid; ++entry)
    {
        // Stops at the first failure without undoing the classes already registered.
        const HRESULT hr = entry->m_UpdateRegistry(*this, true);
        if (FAILED(hr))
            return hr;
    }
    if (registerTypeLib)
        return RegisterTypeLibFromResource(m_Instance, k_TypeLibResource);
    return S_OK;
}

HRESULT ComModule::UnregisterServer(bool unregisterTypeLib)
{
    for (ObjectMapEntry* entry = m_ObjectMap; entry && entry->m_Clsid; ++entry)
    {
        const HRESULT hr = entry->m_UpdateRegistry(*this, false);
        if (FAILED(hr))
            return hr;
    }
    // Without a library id there is no type library to name, so removing the classes is enough.
    if (!unregisterTypeLib || !m_LibId)
        return S_OK;
    // Version 1.0 is the fallback when the resource is absent or cannot be parsed; otherwise the
    // library's own version selects what is unregistered.
    int major = 1;
    int minor = 0;
    if (const auto description = FindResource(m_Instance, RT_TYPELIB, k_TypeLibResource))
    {
        if (const std::optional<TypeLibInfo> library = ParseTypeLibrary(*description))
        {
            major = library->m_Major;
            minor = library->m_Minor;
        }
    }
    return UnRegisterTypeLib(*m_LibId, major, minor);
}

HRESULT ComModule::UpdateRegistryFromResource(int id, bool doRegister)
{
    const std::optional<std::string_view> script = FindResource(m_Instance, RT_REGISTRY, id);
    if (!script)
        return E_RESOURCE_NOT_FOUND;
    // A relative or empty name would register a server that no other program can find.
    const std::string module = GetModuleFileName(m_Instance);
    // Only registration insists on an absolute path, so entries can still be removed when the
    // module's path cannot be determined.
    if (doRegister && !module.starts_with('/'))
        return E_FAIL;
    Registrar registrar;
    registrar.AddReplacement("MODULE", module);
    return doRegister ? registrar.ResourceRegister(*script) : registrar.ResourceUnregister(*script);
}
} // namespace win
