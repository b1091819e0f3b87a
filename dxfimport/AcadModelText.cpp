// The drawing object's unit and code-page names and its conversion of 8-bit text.
#include "AcadModel.h"

#include <array>

namespace
{

constexpr std::array<const char*, 21> k_UnitNames = {
    "none",
    "inches",
    "feet",
    "miles",
    "millimeters",
    "centimeters",
    "meters",
    "kilometers",
    "microinches",
    "mils",
    "yards",
    "angstroms",
    "nanometers",
    "microns",
    "decimeters",
    "decameters",
    "hectometers",
    "gigameters",
    "astronomical units",
    "light years",
    "parsecs",
};

// Code page names are looked up by at most this many characters.
constexpr std::size_t k_CodePageNameLimit = 254;

// "\U+XXXX": the format's escape for a character outside the drawing's code page.
constexpr std::size_t k_EscapeLength = 7;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The character of an escape at the start of text, if one stands there.
bool ReadEscape(std::string_view text, char16_t& unit)
{
    if (text.size() < k_EscapeLength || text[0] != '\\' || text[1] != 'U' || text[2] != '+')
        return false;
    unsigned value = 0;
    for (std::size_t i = 3; i < k_EscapeLength; ++i)
    {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    unit = static_cast<char16_t>(value);
    return true;
}

bool IsCodePage(int page)
{
    return page >= 0 && page < odtGetCodePageCount();
}

} // namespace

AString GetCodePageName_G(int page)
{
    const char* known = IsCodePage(page) ? odtGetCodePageName(page) : nullptr;
    return AString(known ? known : odtGetCodePageName(ODT_CODEPAGE_UNDEFINED));
}

bool ConvertTextThrough_G(int page, std::string_view text, AString& out)
{
    out = AString();
    if (!IsCodePage(page))
        return false; // a damaged or newer drawing's number: no table to index
    std::u16string units;
    units.reserve(text.size());
    bool complete = true;
    for (std::size_t i = 0; i < text.size();)
    {
        char16_t escaped = 0;
        if (ReadEscape(text.substr(i), escaped))
        {
            units += escaped;
            i += k_EscapeLength;
            continue;
        }
        const unsigned code = static_cast<unsigned char>(text[i]);
        std::uint16_t wide = 0;
        if (odtMapChar(page, code, &wide))
        {
            units += static_cast<char16_t>(wide);
            ++i;
            continue;
        }
        // A lead byte of a double-byte page makes one character with its trail byte; a lone
        // lead byte at the end fails as any unmapped byte does.
        if (i + 1 < text.size() &&
            odtMapDoubleByte(page, code, static_cast<unsigned char>(text[i + 1]), &wide))
        {
            units += static_cast<char16_t>(wide);
            i += 2;
            continue;
        }
        complete = false;
        break;
    }
    out = AString(std::move(units));
    return complete;
}

AString AcadModel::GetUnitsName() const
{
    if (m_InsUnits < 0 || m_InsUnits >= static_cast<int>(k_UnitNames.size()))
        return AString(k_UnitNames[0]);
    return AString(k_UnitNames[static_cast<std::size_t>(m_InsUnits)]);
}

bool AcadModel::GetCodePageName(AString& name) const
{
    name = GetCodePageName_G(m_DwgCodePage);
    return true;
}

std::vector<AString> AcadModel::GetCodePageNames() const
{
    std::vector<AString> names;
    for (int page = ODT_CODEPAGE_UNDEFINED + 1; page < odtGetCodePageCount(); ++page)
        names.emplace_back(odtGetCodePageName(page));
    return names;
}

bool AcadModel::ConvertText(std::string_view text, AString& out) const
{
    return ConvertTextThrough_G(m_DwgCodePage, text, out);
}

bool AcadModel::ConvertText(std::string_view text, const AString& codePageName, AString& out) const
{
    std::string name = codePageName.ASCII();
    if (name.size() > k_CodePageNameLimit)
        name.resize(k_CodePageNameLimit);
    int page = 0;
    if (!odtFindCodePage(name.c_str(), &page))
        return false;
    return ConvertTextThrough_G(page, text, out);
}
