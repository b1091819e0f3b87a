/*
 * Converts GUIDs between text and fields. Parsing strips optional braces, checks the length and
 * dashes, then reads hex at fixed offsets; formatting writes the braced form, which parses back to
 * the same value.
 */
#include "win/Guid.h"

#include <cstdio>

namespace
{
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at `at`; false on any other character.
bool ReadHex(std::string_view text, std::size_t at, int digits, std::uint64_t& value)
{
    // There is no bounds check here: the caller must have made sure that `at` + `digits` lies
    // within the text. At most 16 digits fit the value.
    value = 0;
    for (int i = 0; i < digits; ++i)
    {
        const int v = HexValue(text[at + i]);
        if (v < 0)
            return false;
        // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
        value = (value << 4) | static_cast<std::uint64_t>(v);
    }
    return true;
}
} // namespace

namespace win
{
std::optional<GUID> ParseGuid(std::string_view text)
{
    // 38 is the 36-character form plus two braces, so a lone brace fails one of the length checks.
    if (text.size() == 38)
    {
        if (text.front() != '{' || text.back() != '}')
            return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
        text[23] != '-')
        return std::nullopt;

    GUID id{};
    std::uint64_t v = 0;
    if (!ReadHex(text, 0, 8, v))
        return std::nullopt;
    id.Data1 = static_cast<std::uint32_t>(v);
    if (!ReadHex(text, 9, 4, v))
        return std::nullopt;
    id.Data2 = static_cast<std::uint16_t>(v);
    if (!ReadHex(text, 14, 4, v))
        return std::nullopt;
    id.Data3 = static_cast<std::uint16_t>(v);
    // The last eight bytes are read in text order, two digits each; the jump from 21 to 24 steps
    // over the dash at 23.
    const std::size_t starts[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i)
    {
        if (!ReadHex(text, starts[i], 2, v))
            return std::nullopt;
        id.Data4[i] = static_cast<std::uint8_t>(v);
    }
    return id;
}

std::string FormatGuid(REFGUID id)
{
    // Holds 38 characters and the terminating null.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(id.Data1), static_cast<unsigned>(id.Data2),
                  static_cast<unsigned>(id.Data3), id.Data4[0], id.Data4[1], id.Data4[2],
                  id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}
} // namespace win
