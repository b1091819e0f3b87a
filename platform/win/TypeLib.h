// Type libraries: a module's description of its classes and interfaces, and its registration.
#pragma once

#include "win/Guid.h"
#include "win/HResult.h"
#include "win/Resources.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win
{
struct TypeLibInterface
{
    std::string m_Name;
    IID m_Iid;
    std::string m_HelpString;
    bool m_Dual;
};

struct TypeLibClass
{
    std::string m_Name;
    CLSID m_Clsid;
    std::string m_HelpString;
};

struct TypeLibInfo
{
    std::string m_Name;
    GUID m_LibId;
    int m_Major;
    int m_Minor;
    std::string m_HelpString;
    std::vector<TypeLibInterface> m_Interfaces;
    std::vector<TypeLibClass> m_Classes;
};

// Reads a type library's interface description: the attribute lists ([uuid(...), version(..),
// helpstring("..."), dual, ...]) of its library, interfaces and coclasses. Nothing when it
// holds no library with a valid id.
std::optional<TypeLibInfo> ParseTypeLibrary(std::string_view description);

// Writes the library's registry entries (under TypeLib, and under Interface for each of its
// interfaces) with `file` as the file that holds it.
HRESULT RegisterTypeLib(const TypeLibInfo& library, const std::string& file);
// Removes what RegisterTypeLib wrote for that version; S_OK also when nothing was there.
HRESULT UnRegisterTypeLib(REFGUID libId, int major, int minor);

// Registers the module's type library resource `id`, naming the module's file.
HRESULT RegisterTypeLibFromResource(HINSTANCE module, int id);
} // namespace win
