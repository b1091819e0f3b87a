// The kit's decimal reader gives the very bits std::from_chars gives, on its fast path and off it.
#include "../ParseNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace
{

// Result of one parse. The value is compared only when m_Ok is true.
struct Outcome
{
    bool m_Ok;
    double m_Value;
};

// Parses a copy followed by k_ValuePadding NUL bytes, while the view covers just the text. Reads
// that run up to that far past the last character stay inside the buffer. Success needs both a
// true result and no error code.
Outcome Kit(const std::string& text)
{
    std::string padded = text;
    padded.append(kit::k_ValuePadding, '\0');
    double value = 0;
    std::errc error;
    const bool ok =
        kit::ParseDouble_G(std::string_view(padded.data(), text.size()), value, error) &&
        error == std::errc();
    return {ok, value};
}

// Accepts a text only if from_chars consumes all of it: "1.2.3" stops at the second dot and counts
// as a failure, as does "1e400", which is out of range.
Outcome Standard(const std::string& text)
{
    double value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return {stop == text.data() + text.size() && error == std::errc() && !text.empty(), value};
}

void ExpectSame(const std::string& text)
{
    const Outcome kit = Kit(text);
    const Outcome standard = Standard(text);
    ASSERT_EQ(kit.m_Ok, standard.m_Ok) << "\"" << text << "\"";
    if (kit.m_Ok)
    {
        // Compares bits rather than values, so 0 and -0 differ and a NaN can equal itself.
        EXPECT_EQ(std::memcmp(&kit.m_Value, &standard.m_Value, 8), 0)
            << "\"" << text << "\": " << kit.m_Value << " vs " << standard.m_Value;
    }
}

TEST(ParseNumber, SameBitsAsTheStandardLibrary)
{
    // Includes values at the edge of exact doubles: 9007199254740993 is 2^53 + 1, which no double
    // holds, so it must round to 9007199254740992.
    const char* const cases[] = {
        "0",
        "-0",
        "0.0",
        "-0.000",
        "1",
        "-1",
        "1.",
        "-.5",
        ".5",
        "00012.5000",
        "1234.567890",
        "-4999.999999",
        "0.1",
        "0.3",
        "9007199254740992",
        "9007199254740993",
        "9999999999999999",
        "99999999.99999999",
        "1234567890123456789",
        "12345678901234567890123",
        "0.000000000000000000000001",
        "1e5",
        "-2.5E-3",
        "1e400",
        "1e-400",
        "nan",
        "inf",
        "-",
        ".",
        "",
        "1.2.3",
        "12a",
        "1-2",
        "--1",
        "+1",
        " 1",
        "1 ",
        "0x10",
        "1,5",
        "12345678.",
        ".12345678",
        "1234567812345678",
        "123456781234567.8",
        "1.234567812345678",
    };
    for (const char* text : cases)
        ExpectSame(text);
}

TEST(ParseNumber, SameBitsOnRandomNumbers)
{
    std::mt19937_64 random(20240601);
    const char* const formats[] = {"%.6f", "%.0f", "%.3f", "%.17g", "%g", "%.12f", "%.1f", "%.9f"};
    for (int i = 0; i < 200000; ++i)
    {
        // A 53-bit integer scaled by a power of two from -70 to 19 stays below 2^72. Even "%.12f"
        // then needs at most 22 digits, a dot, 12 decimals and a sign, well within the 64-byte
        // buffer.
        const double magnitude =
            std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 90) - 70);
        const double value = (random() & 1) ? -magnitude : magnitude;
        char text[64];
        std::snprintf(text, sizeof text, formats[random() % 8], value);
        ExpectSame(text);
        // An ASSERT in ExpectSame leaves only that helper, so the loop has to stop itself.
        if (HasFatalFailure())
            return;
    }
}

} // namespace
