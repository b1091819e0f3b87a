#include "ksstrings/KsStrings.h"

#include <map>

namespace
{
// The built-in table. Message texts take their arguments as %1, %2, ...
const std::map<int, const char16_t*>& Table()
{
    static const std::map<int, const char16_t*> table{
        {1243, u"Import DXF/DWG"},
        {24541, u"%1"},
    };
    return table;
}
} // namespace

bool InitKsstringsDLL(int language)
{
    return language == 0;
}

AString GetUIString(int id)
{
    const auto found = Table().find(id);
    return found == Table().end() ? AString() : AString(found->second);
}
