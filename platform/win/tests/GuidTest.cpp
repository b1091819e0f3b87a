/*
 * Checks that a GUID survives formatting and parsing, and that the parser takes the full form in
 * either letter case, with both braces or none, and refuses everything else in the table.
 */
#include "win/Guid.h"

#include <gtest/gtest.h>

namespace
{
// All sixteen bytes differ and one is 0D, so swapped bytes or a lost leading zero would show.
constexpr GUID k_Sample{
    0x12AB34CD, 0x5E6F, 0x7A8B, {0x9C, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B, 0x5C, 0x6D}};

TEST(GuidTest, FormatsBracedUpperCaseAndParsesBack)
{
    const std::string text = win::FormatGuid(k_Sample);
    EXPECT_EQ("{12AB34CD-5E6F-7A8B-9C0D-1E2F3A4B5C6D}", text);
    EXPECT_EQ(k_Sample, win::ParseGuid(text));
}

struct ParseCase
{
    const char* m_Name;
    const char* m_Text;
    bool m_Valid;
};

TEST(GuidTest, ParsesOnlyTheFullForm)
{
    // The valid texts all denote k_Sample. The misplaced dash keeps the full length, so counting
    // characters alone would not catch it.
    const ParseCase cases[] = {
        {"lower_case", "{12ab34cd-5e6f-7a8b-9c0d-1e2f3a4b5c6d}", true},
        {"without_braces", "12AB34CD-5E6F-7A8B-9C0D-1E2F3A4B5C6D", true},
        {"one_brace", "{12AB34CD-5E6F-7A8B-9C0D-1E2F3A4B5C6D", false},
        {"short", "{12AB34CD-5E6F-7A8B-9C0D-1E2F3A4B5C6}", false},
        {"misplaced_dash", "{12AB34C-D5E6F-7A8B-9C0D-1E2F3A4B5C6D}", false},
        {"not_hex", "{12AB34CD-5E6F-7A8B-9C0D-1E2F3A4B5C6G}", false},
        {"sign_in_field", "{+2AB34CD-5E6F-7A8B-9C0D-1E2F3A4B5C6D}", false},
        {"empty", "", false},
    };
    for (const ParseCase& c : cases)
    {
        const std::optional<GUID> id = win::ParseGuid(c.m_Text);
        EXPECT_EQ(c.m_Valid, id.has_value()) << c.m_Name;
        if (id)
        {
            EXPECT_EQ(k_Sample, *id) << c.m_Name;
        }
    }
}
} // namespace
