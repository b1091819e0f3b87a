// The design's JSON numbers: the text std::to_chars gives a double (the shortest that reads back
// to the same value), by a quicker way for the values a drawing mostly holds.
#pragma once

namespace kestrum
{
// Room for any double's text and the JSON form's ".0", and for the bytes past the text's end
// that the writing may overwrite.
inline constexpr int k_DoubleTextBytes = 64;

// Writes exactly what std::to_chars(first, first + k_DoubleTextBytes, value) writes and answers
// the end; the bytes after the text, up to first + k_DoubleTextBytes, may be overwritten. Finite
// values only.
char* WriteDouble_G(char* first, double value);
// The same text, with ".0" after one that has neither a point nor an exponent, so that it reads
// as a floating-point number.
char* WriteJsonDouble_G(char* first, double value);
} // namespace kestrum
