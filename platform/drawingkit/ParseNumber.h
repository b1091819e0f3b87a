// Reading decimal numbers from text quickly, with the standard library's exact result.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit
{

// Bytes that may be read past the end of a value's text: every reader keeps at least this many
// readable bytes behind each value it hands out, so digits can be taken eight at a time.
inline constexpr std::size_t k_ValuePadding = 16;

namespace number_detail
{

[[gnu::always_inline]] inline std::uint64_t Load8(const char* p)
{
    std::uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    return chunk; // little-endian: the first character is the low byte
}

// How many of the chunk's characters, from the first, are decimal digits.
inline int DigitRun(std::uint64_t chunk)
{
    // A byte minus '0' that is above 9 (or wrapped below 0) marks a non-digit; borrows and
    // carries only reach bytes after the first such byte, which do not count.
    const std::uint64_t t = chunk - 0x3030303030303030ull;
    const std::uint64_t marks = (t | (t + 0x7676767676767676ull)) & 0x8080808080808080ull;
    return marks == 0 ? 8 : __builtin_ctzll(marks) / 8;
}

// The value of eight digit characters.
[[gnu::always_inline]] inline std::uint32_t EightDigits(std::uint64_t chunk)
{
    chunk -= 0x3030303030303030ull;
    chunk = chunk * 10 + (chunk >> 8); // pairs of digits in every second byte
    chunk = (((chunk & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
             (((chunk >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
            32;
    return static_cast<std::uint32_t>(chunk);
}

// Adds the digits starting at p (stopping at end) to the mantissa; returns where they stop.
inline const char* TakeDigits(const char* p, const char* end, std::uint64_t& mantissa, int& digits)
{
    static constexpr std::uint64_t k_Scale[] = {1,      10,      100,      1000,     10000,
                                                100000, 1000000, 10000000, 100000000};
    while (p < end && digits <= 19)
    {
        const std::uint64_t chunk = Load8(p);
        int run = DigitRun(chunk);
        if (run > end - p)
            run = static_cast<int>(end - p);
        if (run == 0)
            break;
        const std::uint64_t aligned =
            run == 8 ? chunk : (chunk << (8 * (8 - run))) | (0x3030303030303030ull >> (8 * run));
        mantissa = mantissa * k_Scale[run] + EightDigits(aligned);
        digits += run;
        p += run;
        if (run < 8)
            break;
    }
    return p;
}

#if defined(__SSE2__)
inline constexpr std::uint64_t k_TenTo[] = {1,
                                            10,
                                            100,
                                            1000,
                                            10000,
                                            100000,
                                            1000000,
                                            10000000,
                                            100000000,
                                            1000000000,
                                            10000000000,
                                            100000000000,
                                            1000000000000,
                                            10000000000000,
                                            100000000000000,
                                            1000000000000000,
                                            10000000000000000};

// '0' characters to put in front of n digits (0 to 8) held in the top of a chunk.
inline constexpr std::uint64_t k_ZeroFill[] = {0x3030303030303030ull,
                                               0x30303030303030ull,
                                               0x303030303030ull,
                                               0x3030303030ull,
                                               0x30303030ull,
                                               0x303030ull,
                                               0x3030ull,
                                               0x30ull,
                                               0};

// The value of n (0 to 16) digit characters at p.
[[gnu::always_inline]] inline std::uint64_t DigitsValue(const char* p, unsigned n)
{
    if (n > 8) [[unlikely]]
        return std::uint64_t(EightDigits(Load8(p))) * k_TenTo[n - 8] +
               EightDigits((Load8(p + 8) << (8 * (16 - n))) | k_ZeroFill[n - 8]);
    // No branch for an empty run: read one character's worth and drop it.
    const unsigned taken = n | (n == 0);
    const std::uint64_t value = EightDigits((Load8(p) << (8 * (8 - taken))) | k_ZeroFill[taken]);
    return value & (0 - std::uint64_t(n != 0));
}

// Up to 16 characters of digits with at most one point, checked in one go; the whole and the
// fractional digits are read eight at a time. False for anything else (no digit, a second
// point, another character), which the general path then judges.
[[gnu::always_inline]] inline bool SixteenCharacters(const char* p, unsigned length,
                                                     std::uint64_t& mantissa, int& scale)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i offsets = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const auto digitMask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets)));
    const unsigned others = ~digitMask & ((1u << length) - 1);
    if ((others & (others - 1)) != 0)
        return false;
    if (others == 0)
    {
        mantissa = DigitsValue(p, length);
        scale = 0;
        return true;
    }
    const auto at = static_cast<unsigned>(__builtin_ctz(others));
    if (p[at] != '.' || length == 1)
        return false;
    const unsigned fraction = length - at - 1;
    mantissa = DigitsValue(p, at) * k_TenTo[fraction] + DigitsValue(p + at + 1, fraction);
    scale = -static_cast<int>(fraction);
    return true;
}
#endif

} // namespace number_detail

// The usual number: an optional '-' and up to 16 characters of digits with at most one point,
// at most 2^53 as an integer. Such a number is one exact integer and one power of ten, so one
// correctly rounded division gives the same bits as std::from_chars. False for anything else.
// k_ValuePadding bytes after the text must be readable.
[[gnu::always_inline]] inline bool ParseDecimalFast(const char* p, std::size_t length,
                                                    double& value)
{
#if defined(__SSE2__)
    static constexpr double k_Powers[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                          1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
    if (length == 0)
        return false;
    // Signs come in any order: no branch on them.
    const unsigned negative = *p == '-';
    p += negative;
    length -= negative;
    std::uint64_t mantissa = 0;
    int scale = 0;
    if (length == 0 || length > 16 ||
        !number_detail::SixteenCharacters(p, static_cast<unsigned>(length), mantissa, scale) ||
        mantissa > (std::uint64_t(1) << 53))
        return false;
    const double magnitude = static_cast<double>(mantissa) / k_Powers[-scale];
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, 8);
    bits |= std::uint64_t(negative) << 63;
    std::memcpy(&value, &bits, 8);
    return true;
#else
    (void)p;
    (void)length;
    (void)value;
    return false;
#endif
}

// The general path of ParseDouble_G, kept out of line.
[[gnu::noinline]] inline bool ParseDoubleSlow(std::string_view text, double& value,
                                              std::errc& error)
{
    static constexpr double k_Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text.data();
    const char* const end = p + text.size();
    error = std::errc();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    p = number_detail::TakeDigits(p, end, mantissa, digits);
    int scale = 0;
    if (p != end && *p == '.')
    {
        const int before = digits;
        p = number_detail::TakeDigits(p + 1, end, mantissa, digits);
        scale = before - digits;
    }
    if (p == end && digits > 0 && digits <= 19 && mantissa <= (std::uint64_t(1) << 53) &&
        scale >= -22)
    {
        const double magnitude = static_cast<double>(mantissa) / k_Powers[-scale];
        value = negative ? -magnitude : magnitude;
        return true;
    }
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    error = status;
    return stop == end && !text.empty() &&
           (status == std::errc() || status == std::errc::result_out_of_range);
}

// Parses the whole of `text` (no blanks) as a decimal double; k_ValuePadding bytes after the
// text must be readable. Numbers of at most 19 digits whose scale is within 10^22 are read
// exactly as above; everything else goes to std::from_chars. False when the text is no number;
// a number too large for a double reports std::errc::result_out_of_range through `error`.
[[gnu::always_inline]] inline bool ParseDouble_G(std::string_view text, double& value,
                                                 std::errc& error)
{
    if (ParseDecimalFast(text.data(), text.size(), value))
    {
        error = std::errc();
        return true;
    }
    return ParseDoubleSlow(text, value, error);
}

} // namespace kit
