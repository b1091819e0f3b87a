// GUID, IID and CLSID: the 128-bit ids of interfaces and classes, with their text form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    friend constexpr bool operator==(const GUID& a, const GUID& b) = default;
    friend constexpr auto operator<=>(const GUID& a, const GUID& b) = default;
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline constexpr bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return a == b;
}

namespace win
{
// Reads "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (hex digits of either case; the braces may be
// left out). Anything else gives nothing.
std::optional<GUID> ParseGuid(std::string_view text);

// The braced form with upper-case digits, as the registry stores it.
std::string FormatGuid(REFGUID id);
} // namespace win
