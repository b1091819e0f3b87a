/*
 * Converts between 8-bit text, UTF-8 and the UTF-16 units an AString holds, and compares strings
 * without regard to case. The byte constructors widen each byte to one unit, while FromUtf8
 * decodes sequences, so the same bytes can give two different strings. ASCII, and OEM through it,
 * narrows the units back when they all fit in a byte and otherwise relies on ToUtf8. What FromUtf8
 * rejects and what ToUtf8 cannot express becomes U+FFFD; neither reports an error.
 */
#include "kscore/AString.h"

#include <algorithm>

namespace
{
// Only ASCII and Latin-1 capitals fold (0xC9 becomes 0xE9), so Greek or Cyrillic capitals stay
// distinct from their small letters in CompareNoCase.
char16_t FoldCase(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c + (u'a' - u'A');
    // Latin-1 capitals, except the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    return c;
}

// Expects a code point up to 0x10FFFF that is no surrogate, which ToUtf8 ensures. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
} // namespace

AString::AString(const char* bytes) : AString(std::string_view(bytes ? bytes : ""))
{
}

AString::AString(std::string_view bytes)
{
    m_Units.reserve(bytes.size());
    // The step through unsigned char keeps high bytes at 128-255; a signed char 0xE9 would
    // otherwise widen to 0xFFE9.
    for (char c : bytes)
        m_Units += static_cast<char16_t>(static_cast<unsigned char>(c));
}

AString::AString(const char16_t* units) : m_Units(units ? units : u"")
{
}

AString::AString(std::u16string units) : m_Units(std::move(units))
{
}

AString AString::FromUtf8(std::string_view utf8)
{
    std::u16string units;
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    while (i < n)
    {
        const unsigned char b = byte(i);
        // The leading bits of the first byte give the count of continuation bytes; -1 marks a byte
        // that cannot start a sequence, such as 0x80 or 0xF8.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k)
        {
            if (i + k >= n || (byte(i + k) & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            // Only one byte is skipped, so decoding resumes at the very next one: E2 82 at the end
            // of the text gives two U+FFFD.
            units += u'\uFFFD';
            ++i;
            continue;
        }
        if (cp >= 0x10000)
        {
            // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
            cp -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (cp >> 10));
            units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        else
            units += static_cast<char16_t>(cp);
        i += extra + 1;
    }
    return AString(std::move(units));
}

std::string AString::ASCII() const
{
    // A single unit above 0xFF switches the whole string to UTF-8: 0xE9 alone gives the byte E9,
    // but next to U+20AC it gives C3 A9.
    if (std::all_of(m_Units.begin(), m_Units.end(), [](char16_t c) { return c <= 0xFF; }))
        return std::string(m_Units.begin(), m_Units.end());
    return ToUtf8();
}

std::string AString::OEM() const
{
    return ASCII();
}

std::string AString::ToUtf8() const
{
    std::string out;
    out.reserve(m_Units.size());
    for (std::size_t i = 0; i < m_Units.size(); ++i)
    {
        char32_t cp = m_Units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < m_Units.size() && m_Units[i + 1] >= 0xDC00 &&
            m_Units[i + 1] <= 0xDFFF)
        {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (m_Units[i + 1] - 0xDC00);
            ++i;
        }
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD; // a lone surrogate has no UTF-8 form
        AppendUtf8(out, cp);
    }
    return out;
}

int AString::CompareNoCase(const AString& other) const
{
    const std::size_t n = std::min(m_Units.size(), other.m_Units.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        // Folding goes to small letters, so an underscore (0x5F) sorts before Z, which counts as z
        // (0x7A).
        const char16_t a = FoldCase(m_Units[i]);
        const char16_t b = FoldCase(other.m_Units[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (m_Units.size() == other.m_Units.size())
        return 0;
    return m_Units.size() < other.m_Units.size() ? -1 : 1;
}

AString& AString::operator+=(const AString& other)
{
    m_Units += other.m_Units;
    return *this;
}
