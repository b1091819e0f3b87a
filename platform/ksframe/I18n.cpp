/*
 * Converts AString to UTF-8 std::string and back by forwarding to AString.
 */
#include "ksframe/I18n.h"

namespace i18n
{
std::string CStr(const AString& text)
{
    return text.ToUtf8();
}

AString AStr(std::string_view text)
{
    return AString::FromUtf8(text);
}
} // namespace i18n
