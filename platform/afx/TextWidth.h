// Text as the front ends show it: UTF-8 decoded into characters, their widths in character
// cells, and the case-blind order of sorted lists.
#pragma once

#include <string>
#include <string_view>

namespace afx
{
// The characters of UTF-8 text; a byte that starts no valid sequence stands for U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

// Cells a character takes on a terminal: 0 for combining marks, 2 for wide East Asian
// characters, 1 otherwise. Worked out here rather than by the C library, whose answer
// depends on the locale.
int CharacterWidth(char32_t c);
int DisplayWidth(std::string_view text);

// The text cut to at most `width` cells and padded with blanks to exactly `width`.
std::string FitToWidth(std::string_view text, int width);

// A caption broken into two lines after a blank (dropped) or a slash (kept), where the longer
// line is the shortest; the second line is empty when the caption has no such place.
struct CaptionLines
{
    std::string m_First;
    std::string m_Second;
};
CaptionLines SplitCaption(std::string_view caption);

// Negative, 0 or positive as `a` sorts before, with or after `b` when ASCII letters of either
// case are taken as equal.
int CompareNoCase(std::string_view a, std::string_view b);
} // namespace afx
