/*
 * Rewrites a loaded drawing's names from UTF-8 to its code page, and leaves drawings with an older
 * or unreadable version string untouched. Each name is decoded one sequence at a time; a character
 * then becomes page bytes through a reverse table, or an escape when the page lacks it. One
 * converter serves the whole drawing, so the table is built at most once, and not at all while
 * names hold only plain ASCII that the page leaves alone.
 */
#include "Utf8Names.h"

#include "CodePages.h"
#include "Drawing.h"

#include <charconv>

namespace kit
{
namespace
{

// The code point of the UTF-8 sequence at text[at], and its length; 0 for bytes that are no
// well-formed sequence (overlong forms and surrogates included).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& cp)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char b = byte(0);
    std::size_t length = b < 0x80         ? 1
                         : (b >> 5) == 6  ? 2
                         : (b >> 4) == 14 ? 3
                         : (b >> 3) == 30 ? 4
                                          : 0;
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // never reads past it.
    if (length == 0 || at + length > text.size())
        return 0;
    // Keeps the lead byte's payload; the loop adds six bits per byte. E2 82 AC gives 2, then 0x82,
    // then 0x20AC.
    cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < length; ++k)
    {
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    // Smallest code point each length may carry, indexed by length: C1 81 decodes to 0x41, below
    // 0x80, and is refused as overlong.
    static constexpr char32_t k_Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < k_Least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

void AppendEscape(char16_t unit, std::string& out)
{
    char digits[4];
    // Filled from the last digit back, since the lowest four bits come off first; leading zeros
    // stay.
    for (int i = 3; i >= 0; --i)
    {
        digits[i] = "0123456789ABCDEF"[unit & 0xF];
        unit = static_cast<char16_t>(unit >> 4);
    }
    out += "\\U+";
    out.append(digits, 4);
}

} // namespace

bool IsUtf8Version_G(std::string_view acadVer)
{
    if (acadVer.size() < 3 || acadVer.substr(0, 2) != "AC")
        return false;
    int number = 0;
    const auto [end, error] =
        std::from_chars(acadVer.data() + 2, acadVer.data() + acadVer.size(), number);
    // The number must run to the end of the string: "AC1021" passes, "AC1021x" does not.
    return error == std::errc() && end == acadVer.data() + acadVer.size() && number >= 1021;
}

bool Utf8ToCodePage::Bytes(char16_t unit, std::string& out)
{
    if (m_Reverse.empty())
        m_Reverse = m_Tables.MakeReverse(m_Page);
    const std::uint16_t bytes = m_Reverse[unit];
    if (bytes == CodePageTables::k_NoBytes)
        return false;
    // A pair goes out lead byte first: 0x8140 appends 0x81, then 0x40.
    if (bytes >= 0x100)
        out += static_cast<char>(bytes >> 8);
    out += static_cast<char>(bytes & 0xFF);
    return true;
}

std::string Utf8ToCodePage::Convert(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();)
    {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(utf8, at, cp);
        if (length == 0)
        {
            // Only one byte is consumed, so decoding tries again at the very next one.
            out += utf8[at++]; // not UTF-8: read as the page reads it
            continue;
        }
        at += length;
        if (cp < 0x80)
        {
            std::uint16_t mapped = 0;
            if (!m_Tables.Map(m_Page, cp, mapped) || mapped == cp)
                out += static_cast<char>(cp);
            else if (!Bytes(static_cast<char16_t>(cp), out))
                AppendEscape(static_cast<char16_t>(cp), out);
            continue;
        }
        if (cp >= 0x10000)
        {
            // U+1F600 leaves 0xF600 after the subtraction, giving \U+D83D and \U+DE00.
            AppendEscape(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)), out);
            AppendEscape(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)), out);
            continue;
        }
        if (!Bytes(static_cast<char16_t>(cp), out))
            AppendEscape(static_cast<char16_t>(cp), out);
    }
    return out;
}

// Run this once per drawing: a second pass could take page bytes that happen to form valid UTF-8
// for characters and change them.
void DeliverNamesInCodePage_G(OdtDrawing& drawing, const CodePageTables& tables)
{
    if (!IsUtf8Version_G(drawing.m_AcadVer))
        return;
    Utf8ToCodePage converter(tables, drawing.m_Header.dwgcodepage);
    for (Layer& layer : drawing.m_Layers)
    {
        layer.m_Name = converter.Convert(layer.m_Name);
        layer.m_Linetype = converter.Convert(layer.m_Linetype);
    }
    for (Block& block : drawing.m_Blocks)
        block.m_Name = converter.Convert(block.m_Name);
}

} // namespace kit
