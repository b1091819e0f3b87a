#include "JsonNumber.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrum
{
namespace
{
// Every power of ten that a double holds exactly.
constexpr double k_PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int k_MaxPower = 22;
// 5^0 to 5^27, all that 64 bits hold.
constexpr auto k_PowersOfFive = []
{
    std::array<std::uint64_t, 28> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 5;
    return powers;
}();
// Decimals of up to 15 significant digits are told apart by the doubles nearest them, so at
// most one of them with a given number of decimal places reads back to a value.
constexpr double k_DigitsBound = 1e15;

// Whether the decimal of `places` places nearest to a reads back to a, with that decimal
// scaled to an integer. For a·10^places below k_DigitsBound the product's rounding is far
// smaller than half a unit, so the nearest integer to it is that decimal.
bool ReadsBack(double a, int places, double& scaled)
{
    // Rounded by adding a half and truncating: exact while the product lies within a quarter
    // of an integer, as it does when a decimal of these places reads back.
    scaled = static_cast<double>(static_cast<std::int64_t>(a * k_PowersOfTen[places] + 0.5));
    return scaled / k_PowersOfTen[places] == a;
}

// "00" to "99".
constexpr auto k_DigitPairs = []
{
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i)
    {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The eight digits of v (below 10^8), leading zeros included: two short chains of divisions
// by constants in place of one long one.
inline void WriteEightDigits(char* out, std::uint32_t v)
{
    const std::uint32_t high = v / 10000;
    const std::uint32_t low = v % 10000;
    std::memcpy(out, &k_DigitPairs[2 * (high / 100)], 2);
    std::memcpy(out + 2, &k_DigitPairs[2 * (high % 100)], 2);
    std::memcpy(out + 4, &k_DigitPairs[2 * (low / 100)], 2);
    std::memcpy(out + 6, &k_DigitPairs[2 * (low % 100)], 2);
}

// Texts are put together from copies of this fixed size, which may run past the text's end
// into the room k_DoubleTextBytes leaves.
constexpr std::size_t k_Copy = 24;

inline void CopyDigits(char* to, const char* from)
{
    std::memcpy(to, from, k_Copy);
}

// The decimal `scaled` (above 0, below 10^17) / 10^places in the fixed or scientific form,
// whichever is shorter, fixed when they tie, as std::to_chars chooses between them; for JSON a
// whole number gets ".0".
template <bool k_Json>
char* WriteDecimal(char* out, bool negative, std::uint64_t scaled, int places)
{
    // Seventeen digits with leading zeros, and room for the copies to read past them.
    char field[17 + k_Copy] = {};
    const std::uint64_t rest = scaled % 10000000000000000u;
    field[0] = static_cast<char>('0' + scaled / 10000000000000000u);
    WriteEightDigits(field + 1, static_cast<std::uint32_t>(rest / 100000000));
    WriteEightDigits(field + 9, static_cast<std::uint32_t>(rest % 100000000));
    // The first and the last digit that is not a zero.
    std::uint32_t zeros = static_cast<std::uint32_t>(field[16] == '0') << 16;
#if defined(__SSE2__)
    zeros |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(field)), _mm_set1_epi8('0'))));
#else
    for (int i = 0; i < 16; ++i)
        zeros |= static_cast<std::uint32_t>(field[i] == '0') << i;
#endif
    const std::uint32_t nonZero = ~zeros & 0x1FFFFu;
    const int first = std::countr_zero(nonZero);
    const int last = 31 - std::countl_zero(nonZero);
    const char* const digits = field + first;
    const int written = 17 - first;
    const int count = last - first + 1; // significant digits, trailing zeros dropped
    // The value is 0.d1d2... times 10^(point): `point` digits stand before the decimal point.
    const int point = written - places;
    const int exponent = point - 1; // of the scientific form d1.d2... e exponent
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    const int fixedLength = point > 0 ? (count > point ? count + 1 : point) : 2 - point + count;
    *out = '-';
    out += negative;
    if (fixedLength <= scientificLength)
    {
        if (point <= 0)
        {
            // At most three zeros after the point: with more the scientific form is shorter.
            std::memcpy(out, "0.000", 5);
            CopyDigits(out + 2 - point, digits);
            return out + 2 - point + count;
        }
        if (count <= point)
        {
            // At most six zeros before the point, for the same reason.
            CopyDigits(out, digits);
            std::memcpy(out + count, "000000", 6);
            out += point;
            if (k_Json)
            {
                std::memcpy(out, ".0", 2);
                out += 2;
            }
            return out;
        }
        CopyDigits(out, digits);
        out[point] = '.';
        CopyDigits(out + point + 1, digits + point);
        return out + count + 1;
    }
    out[0] = digits[0];
    out[1] = '.';
    CopyDigits(out + 2, digits + 1);
    out += count > 1 ? count + 1 : 1;
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    if (magnitude >= 100)
    {
        *out++ = static_cast<char>('0' + magnitude / 100);
        std::memcpy(out, &k_DigitPairs[2 * (magnitude % 100)], 2);
    }
    else
        std::memcpy(out, &k_DigitPairs[2 * magnitude], 2);
    return out + 2;
}

// The decimal of `places` places nearest to a, scaled to an integer, computed exactly from a's
// binary digits: a = m 2^e, so a 10^places = m 5^places / 2^shift. True when that decimal reads
// back to a, i.e. lies within half a unit in the last place of a. Needs a normal a whose
// mantissa bits are not all zero (at a power of two the gap below is half the one above) and a
// shift of 1 to 64, so that every product fits 128 bits.
bool ReadsBackExactly(double a, int places, std::uint64_t& scaled)
{
    using Wide = unsigned __int128;
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    const int e = static_cast<int>((bits >> 52) & 0x7FF) - 1075;
    const int shift = -(e + places);
    if (fraction == 0 || shift < 1 || shift > 64 ||
        places >= static_cast<int>(k_PowersOfFive.size()))
        return false;
    const std::uint64_t m = fraction | (std::uint64_t(1) << 52);
    const std::uint64_t five = k_PowersOfFive[places];
    const Wide x = static_cast<Wide>(m) * five;
    // Rounded half to even, as the nearest decimal is.
    Wide q = x >> shift;
    const Wide rest = x - (q << shift);
    const Wide half = Wide(1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0))
        ++q;
    // |q - x / 2^shift| below half a unit of a scaled, which is 5^places / 2^(shift + 1); at
    // exactly half it reads back when m is even, since reading rounds half to even.
    const Wide twice = q << (shift + 1);
    const Wide distance = twice > 2 * x ? twice - 2 * x : 2 * x - twice;
    scaled = static_cast<std::uint64_t>(q);
    return distance < five || (distance == five && (m & 1) == 0);
}

// The shortest decimal of a value in [1e-7, 1e15), in the fixed or scientific form; nullptr
// for other values and for the few it leaves to std::to_chars.
template <bool k_Json> char* WriteShortDecimal(char* out, double value)
{
    const double a = std::fabs(value);
    if (!(a >= 1e-7 && a < k_DigitsBound))
        return nullptr;
    // The most places that stay within the digits bound, from a guess by the binary exponent
    // (a is normal).
    const int binary = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7FF) - 1022;
    int most = std::clamp(15 - ((binary * 1233) >> 12), 0, k_MaxPower);
    while (most > 0 && a * k_PowersOfTen[most] >= k_DigitsBound)
        --most;
    while (most < k_MaxPower && a * k_PowersOfTen[most + 1] < k_DigitsBound)
        ++most;
    double scaled = 0;
    if (ReadsBack(a, most, scaled))
    {
        // A decimal of fewer places that reads back is this one too, with zeros after it: the
        // trailing zeros dropped when writing leave the shortest.
        return WriteDecimal<k_Json>(out, value < 0, static_cast<std::uint64_t>(scaled), most);
    }
    // No decimal of up to 15 significant digits reads back: 16 or 17 it is. Of those with the
    // fewest digits that read back std::to_chars writes the one nearest to a, which is the
    // rounded one whenever any does.
    for (int digits = 16; digits <= 17; ++digits)
    {
        const int places = most + digits - 15;
        std::uint64_t exact = 0;
        const bool readsBack = ReadsBackExactly(a, places, exact);
        // A guessed place count that gives another number of digits is left to std::to_chars.
        const std::uint64_t low = digits == 16 ? 1000000000000000u : 10000000000000000u;
        if (exact < low || exact >= low * 10)
            return nullptr;
        if (readsBack)
            return WriteDecimal<k_Json>(out, value < 0, exact, places);
    }
    return nullptr;
}
} // namespace

char* WriteDouble_G(char* first, double value)
{
    if (char* end = WriteShortDecimal<false>(first, value))
        return end;
    return std::to_chars(first, first + k_DoubleTextBytes, value).ptr;
}

char* WriteJsonDouble_G(char* first, double value)
{
    if (char* end = WriteShortDecimal<true>(first, value))
        return end;
    char* end = std::to_chars(first, first + k_DoubleTextBytes, value).ptr;
    const auto length = static_cast<std::size_t>(end - first);
    if (std::memchr(first, '.', length) || std::memchr(first, 'e', length))
        return end;
    std::memcpy(end, ".0", 2);
    return end + 2;
}
} // namespace kestrum
