// The registrar: runs a registration script (.rgs) to add its keys to the registry or take them
// out.
#pragma once

#include "win/HResult.h"

#include <map>
#include <string>
#include <string_view>

namespace win
{
// Script form:
//   ROOT { key... }                    ROOT is HKCR, HKCU, HKLM or HKU (or the long names)
//   [ForceRemove|NoRemove|Delete] name [= s 'text' | = d 'number'] [{ key... | val name = ... }]
// A name is a bare word or quoted in single quotes ('' stands for one quote). %NAME% in a name
// or a value is replaced by the replacement of that name; %% is a single %.
//
// Registering creates each key and sets its values; ForceRemove first removes the key with
// everything below it, Delete only removes it. Unregistering removes ForceRemove keys whole,
// keeps NoRemove keys (working through their contents), and removes any other key once its
// listed contents are gone and it has no subkeys left. Keys that are not there are skipped.
class Registrar
{
public:
    void AddReplacement(const std::string& name, const std::string& value);

    // S_OK, or DISP_E_EXCEPTION when the script cannot be read (nothing is changed then).
    HRESULT ResourceRegister(std::string_view script);
    HRESULT ResourceUnregister(std::string_view script);

private:
    HRESULT Run(std::string_view script, bool doRegister);

    std::map<std::string, std::string> m_Replacements;
};
} // namespace win
