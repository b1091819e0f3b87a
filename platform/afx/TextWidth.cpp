/*
 * Turns UTF-8 into code points and back and measures text in terminal cells, so that text can be
 * cut, padded and split by the room it takes rather than by its bytes. DisplayWidth and FitToWidth
 * decode first and add up CharacterWidth; FitToWidth then encodes what it kept, and SplitCaption
 * judges each possible break by DisplayWidth. CompareNoCase stands apart and works on raw bytes.
 * Nothing here keeps state between calls.
 */
#include "afx/TextWidth.h"

#include <algorithm>
#include <iterator>

namespace afx
{
std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto b = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte tell how many bytes follow: 110 one, 1110 two, 11110
        // three. A continuation byte (10xxxxxx) in this place gives -1 and counts as invalid.
        const int extra = b < 0x80         ? 0
                          : (b >> 5) == 6  ? 1
                          : (b >> 4) == 14 ? 2
                          : (b >> 3) == 30 ? 3
                                           : -1;
        // The payload bits of the first byte; each later byte adds six. For E4 B8 AD: 4, then
        // 0x138, then U+4E2D.
        char32_t c = extra == 0   ? b
                     : extra == 1 ? (b & 0x1F)
                     : extra == 2 ? (b & 0x0F)
                                  : (b & 0x07);
        // The last byte of the sequence must lie inside the text, so a sequence cut off at the end
        // is rejected before anything past it is read.
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        {
            out += U'\uFFFD';
            // Skip one byte, not the whole expected length, so that a good character right after a
            // broken start is still decoded.
            ++i;
            continue;
        }
        out += c;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text)
    {
        // The limits are what one, two and three bytes can hold: 7, 11 and 16 bits. U+0416 takes
        // two: 0xC0 | 0x10 gives D0 and 0x80 | 0x16 gives 96.
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int CharacterWidth(char32_t c)
{
    struct Range
    {
        char32_t m_First;
        char32_t m_Last;
    };
    // Combining marks that the layer names of drawings may carry.
    static constexpr Range k_Combining[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},
                                            {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0E31, 0x0E31},
                                            {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x200B, 0x200F},
                                            {0x20D0, 0x20FF}, {0xFE20, 0xFE2F}};
    static constexpr Range k_Wide[] = {{0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF},
                                       {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF},
                                       {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F},
                                       {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD}};
    auto in = [c](const Range& r) { return c >= r.m_First && c <= r.m_Last; };
    if (c == 0 || std::any_of(std::begin(k_Combining), std::end(k_Combining), in))
        return 0;
    if (std::any_of(std::begin(k_Wide), std::end(k_Wide), in))
        return 2;
    return 1;
}

int DisplayWidth(std::string_view text)
{
    int width = 0;
    for (char32_t c : DecodeUtf8(text))
        width += CharacterWidth(c);
    return width;
}

std::string FitToWidth(std::string_view text, int width)
{
    std::u32string kept;
    int used = 0;
    for (char32_t c : DecodeUtf8(text))
    {
        const int w = CharacterWidth(c);
        // Stop at the first character that does not fit, so that a narrower one further on cannot
        // slip in. Two wide characters in 3 cells: the first uses 2, the second would need 4, and
        // one blank fills the rest. A negative width gives an empty string.
        if (used + w > width)
            break;
        kept += c;
        used += w;
    }
    std::string out = EncodeUtf8(kept);
    out.append(static_cast<std::size_t>(std::max(0, width - used)), ' ');
    return out;
}

CaptionLines SplitCaption(std::string_view caption)
{
    CaptionLines best{std::string(caption), std::string()};
    int bestWidth = DisplayWidth(caption);
    for (std::size_t i = 0; i < caption.size(); ++i)
    {
        // Looking at bytes is enough, since a blank or slash byte cannot occur inside a longer
        // UTF-8 sequence.
        if (caption[i] != ' ' && caption[i] != '/')
            continue;
        const std::string_view first = caption.substr(0, caption[i] == '/' ? i + 1 : i);
        const std::string_view second = caption.substr(i + 1);
        const int width = std::max(DisplayWidth(first), DisplayWidth(second));
        // Strictly narrower, so the earliest of equal breaks wins. "Save/Close now" is 14 wide;
        // after the slash the longer line is 9, at the blank it is 10, so the slash is kept as the
        // break.
        if (width < bestWidth && !first.empty() && !second.empty())
        {
            best = {std::string(first), std::string(second)};
            bestWidth = width;
        }
    }
    return best;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        // Compared as unsigned, so that bytes of non-ASCII characters sort after ASCII ones even
        // where char is signed.
        const auto x = static_cast<unsigned char>(lower(a[i]));
        const auto y = static_cast<unsigned char>(lower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With a common beginning the shorter text comes first: "alp" before "Alpha".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
} // namespace afx
