#include "JsonNumber.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kestrum
{
namespace
{
// Every power of ten that a double holds exactly.
constexpr double k_PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int k_MaxPower = 22;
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

char* WriteDigits(char* out, const char* digits, int count)
{
    std::memcpy(out, digits, static_cast<std::size_t>(count));
    return out + count;
}

// The shortest decimal of a value of up to 15 significant digits, in the fixed or scientific
// form, whichever is shorter, fixed when they tie; nullptr for other values.
char* WriteShortDecimal(char* out, double value)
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
    if (!ReadsBack(a, most, scaled))
        return nullptr;
    // A decimal of fewer places that reads back is this one too, with zeros after it: the
    // trailing zeros dropped below leave the shortest.
    const int places = most;
    char digits[24];
    const int written = static_cast<int>(
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(scaled)).ptr -
        digits);
    int count = written; // significant digits, trailing zeros dropped
    while (count > 1 && digits[count - 1] == '0')
        --count;
    // The value is 0.d1d2... times 10^(point): `point` digits stand before the decimal point.
    const int point = written - places;
    const int exponent = point - 1; // of the scientific form d1.d2... e exponent
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    const int fixedLength = point > 0 ? (count > point ? count + 1 : point) : 2 - point + count;
    if (value < 0)
        *out++ = '-';
    if (fixedLength <= scientificLength)
    {
        if (point <= 0)
        {
            *out++ = '0';
            *out++ = '.';
            std::memset(out, '0', static_cast<std::size_t>(-point));
            return WriteDigits(out - point, digits, count);
        }
        if (count <= point)
        {
            out = WriteDigits(out, digits, count);
            std::memset(out, '0', static_cast<std::size_t>(point - count));
            return out + (point - count);
        }
        out = WriteDigits(out, digits, point);
        *out++ = '.';
        return WriteDigits(out, digits + point, count - point);
    }
    *out++ = digits[0];
    if (count > 1)
    {
        *out++ = '.';
        out = WriteDigits(out, digits + 1, count - 1);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    if (magnitude < 10)
        *out++ = '0';
    return std::to_chars(out, out + 4, magnitude).ptr;
}
} // namespace

char* WriteDouble_G(char* first, double value)
{
    if (char* end = WriteShortDecimal(first, value))
        return end;
    return std::to_chars(first, first + k_DoubleTextBytes, value).ptr;
}
} // namespace kestrum
