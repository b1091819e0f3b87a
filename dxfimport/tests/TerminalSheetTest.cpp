// The import sheet on a real terminal: the test driver runs under tmux, the test sends keys
// and reads the screen back.
#include "kscore/testing/TempFolder.h"
#include "kscore/testing/TmuxTerminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sheet driver in a terminal of its own.
class TmuxSheet : public kstest::TmuxTerminal
{
public:
    TmuxSheet(const kstest::TempFolder& folder, const std::string& layers)
        : TmuxTerminal("sheet_test", std::string(KS_SHEET_DRIVER) + " " +
                                         Removed((folder / "result.txt").string()) + " " + layers),
          m_Result((folder / "result.txt").string())
    {
    }

    // What the driver wrote when the sheet closed; empty when it did not close in time.
    std::string Result()
    {
        for (int i = 0; i < 100; ++i)
        {
            const std::string text = ReadFile(m_Result);
            if (text.find("\n") != std::string::npos && text.back() == '\n')
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::string();
    }

private:
    // The path, with any file of a run before removed.
    static std::string Removed(const std::string& path)
    {
        std::remove(path.c_str());
        return path;
    }

    std::string m_Result;
};

class TerminalSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!kstest::TmuxTerminal::IsAvailable())
            GTEST_SKIP() << "tmux is not installed";
    }
    kstest::TempFolder m_Folder{"terminal_sheet"};
};

TEST_F(TerminalSheetTest, SpaceUnticksALayerAndEnterOnOkTakesTheSheet)
{
    TmuxSheet sheet(m_Folder, "Alpha Beta -Gamma");
    ASSERT_TRUE(sheet.Shows("[x]", "Alpha")) << sheet.Screen();
    const std::string screen = sheet.Screen();
    EXPECT_NE(std::string::npos, screen.find("DXF/DWG Import"));
    EXPECT_NE(std::string::npos, screen.find("< OK > < Cancel >"));
    EXPECT_EQ(std::string::npos, screen.find("Help")) << screen;

    // The cursor starts on the first layer's Include cell.
    sheet.Keys("Space");
    ASSERT_TRUE(sheet.Shows("[ ]", "Alpha")) << sheet.Screen();
    sheet.Keys("Tab Enter");
    const std::string result = sheet.Result();
    EXPECT_NE(std::string::npos, result.find("result 1\n")) << result;
    EXPECT_NE(std::string::npos, result.find("layer Alpha import 0 ")) << result;
    EXPECT_NE(std::string::npos, result.find("layer Beta import 1 ")) << result;
    EXPECT_NE(std::string::npos, result.find("layer Gamma import 0 ")) << result;
}

TEST_F(TerminalSheetTest, EscapeCancels)
{
    TmuxSheet sheet(m_Folder, "Alpha");
    ASSERT_TRUE(sheet.Shows("Alpha")) << sheet.Screen();
    sheet.Keys("Space Escape");
    EXPECT_NE(std::string::npos, sheet.Result().find("result 2\n"));
}

TEST_F(TerminalSheetTest, RangeMessageBoxAndWideNamesAfterACodePagePick)
{
    // The name's bytes are Cyrillic in code page 1251.
    TmuxSheet sheet(m_Folder, "Plain \"$(printf '\\321\\353\\356\\351')\"");
    ASSERT_TRUE(sheet.Shows("Plain")) << sheet.Screen();

    // Options: tick de-feature, type -1 into its distance, press OK.
    sheet.Keys("PgDn Tab Tab Tab Space Tab BSpace - 1 Enter");
    ASSERT_TRUE(sheet.Shows("Enter a number between 0 and 999999999999.")) << sheet.Screen();
    sheet.Keys("Enter");
    ASSERT_TRUE(sheet.Shows("Import method")) << sheet.Screen();
    EXPECT_EQ(std::string::npos, sheet.Screen().find("Message")) << "the sheet stays open";

    // Language: jump to the first "a" page, then down to ansi_1251; back on the layer page the
    // name reads as decoded.
    sheet.Keys("BSpace BSpace 2 PgDn a Down");
    ASSERT_TRUE(sheet.Shows("ansi_1251")) << sheet.Screen();
    sheet.Keys("PgUp PgUp");
    EXPECT_TRUE(sheet.Shows("Слой")) << sheet.Screen();
    sheet.Keys("Escape");
    EXPECT_NE(std::string::npos, sheet.Result().find("dest Слой ")) << "the destination follows";
}
} // namespace
