// The standard entries of an in-process COM library, which the library exports by name.
#pragma once

#include "win/Guid.h"
#include "win/HResult.h"

extern "C"
{
    HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
    // S_OK when the library may be unloaded now, else S_FALSE.
    HRESULT DllCanUnloadNow();
    HRESULT DllRegisterServer();
    HRESULT DllUnregisterServer();
}
