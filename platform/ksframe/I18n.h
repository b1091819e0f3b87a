// i18n: the host's strings to and from the 8-bit text of dialogs and controls, which is UTF-8
// on this platform; a string comes back unchanged unless it holds a lone surrogate.
#pragma once

#include "kscore/AString.h"

#include <string>
#include <string_view>

namespace i18n
{
std::string CStr(const AString& text);
AString AStr(std::string_view text);
} // namespace i18n
