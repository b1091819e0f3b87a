#include "dxfimport/KitHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A file holding `text`, read back through the hook in calls of `length` bytes.
std::vector<std::string> ReadLines(const std::string& text, int length)
{
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, 'x');
    while (char* line = KitReadLine_G(buffer.data(), length, file))
    {
        EXPECT_EQ(buffer.data(), line);
        EXPECT_LT(std::strlen(line), static_cast<std::size_t>(length));
        lines.push_back(line);
        if (lines.size() > text.size() + 1)
            break;
    }
    std::fclose(file);
    return lines;
}

struct LineCase
{
    const char* m_Name;
    std::string m_Text;
    int m_Length;
    std::vector<std::string> m_Lines;
};

TEST(KitHooksTest, ReadLineKeepsTheEndAndEatsItsPartner)
{
    const LineCase cases[] = {
        {"lf", "0\nSECTION\n", 80, {"0\n", "SECTION\n"}},
        {"cr_lf", "0\r\nSECTION\r\n", 80, {"0\r", "SECTION\r"}},
        {"lf_cr", "0\n\rSECTION\n\r", 80, {"0\n", "SECTION\n"}},
        {"cr_alone", "0\rSECTION", 80, {"0\r", "SECTION"}},
        {"blank_lines_stay", "a\n\nb", 80, {"a\n", "\n", "b"}},
        {"cr_cr_is_two_lines", "a\r\rb", 80, {"a\r", "\r", "b"}},
        {"no_end_at_eof", "EOF", 80, {"EOF"}},
        {"long_line_continues", "abcdef\n", 4, {"abc", "def", "\n"}},
        {"end_just_fits", "abc\n", 5, {"abc\n"}},
        {"empty_file", "", 80, {}},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(c.m_Lines, ReadLines(c.m_Text, c.m_Length)) << c.m_Name;
}

TEST(KitHooksTest, ReadLineRefusesNoRoom)
{
    std::FILE* file = std::tmpfile();
    std::fputs("text\n", file);
    std::rewind(file);
    char buffer[8];
    EXPECT_EQ(nullptr, KitReadLine_G(buffer, 0, file));
    EXPECT_EQ(nullptr, KitReadLine_G(buffer, -1, file));
    EXPECT_EQ(nullptr, KitReadLine_G(buffer, 8, nullptr));
    EXPECT_STREQ("text\n", KitReadLine_G(buffer, 8, file)) << "nothing was consumed before";
    std::fclose(file);
}

TEST(KitHooksTest, FileLengthKeepsThePosition)
{
    std::FILE* file = std::tmpfile();
    std::fputs("0123456789", file);
    std::fseek(file, 3, SEEK_SET);
    EXPECT_EQ(10, KitFileLength_G(file));
    EXPECT_EQ(3, std::ftell(file));
    std::fclose(file);
    EXPECT_GT(0, KitFileLength_G(nullptr));
    EXPECT_EQ(nullptr, KitOpenFile_G(nullptr));
    EXPECT_EQ(nullptr, KitOpenFile_G("/nonexistent/drawing.dxf"));
    EXPECT_EQ(1, KitContinue_G());
}

TEST(KitHooksTest, MemCopyCopiesEveryByte)
{
    // More than 16 bits of length: every byte arrives.
    const std::size_t n = 70000;
    std::vector<unsigned char> source(n), destination(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        source[i] = static_cast<unsigned char>(i * 7 + 1);
    EXPECT_EQ(1, KitMemCopy_G(destination.data(), source.data(), n));
    EXPECT_EQ(source, destination);
    EXPECT_EQ(1, KitFree_G(nullptr));
    EXPECT_EQ(1, KitFree_G(std::malloc(16)));
}
} // namespace
