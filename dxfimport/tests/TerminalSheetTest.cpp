// The import sheet on a real terminal: the test driver runs under tmux, the test sends keys
// and reads the screen back.
#include "kscore/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One tmux server of the test's own, running the sheet driver in a 100 x 30 terminal.
class TmuxSheet
{
public:
    TmuxSheet(const kstest::TempFolder& folder, const std::string& layers)
        : m_Socket("sheet_test_" + std::to_string(::getpid())),
          m_Result((folder / "result.txt").string())
    {
        std::remove(m_Result.c_str());
        Tmux("new-session -d -x 100 -y 30 \"env LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
             std::string(KS_SHEET_DRIVER) + " " + m_Result + " " + layers + "; sleep 60\"");
    }
    ~TmuxSheet() { Tmux("kill-server"); }

    void Keys(const std::string& keys) { Tmux("send-keys " + keys); }
    std::string Screen() { return Output("tmux -L " + m_Socket + " capture-pane -p"); }

    // Waits (a few seconds at most) until the screen shows the text, on the line that shows
    // `onLine` when that is given.
    bool Shows(const std::string& text, const std::string& onLine = std::string())
    {
        for (int i = 0; i < 100; ++i)
        {
            std::istringstream lines(Screen());
            for (std::string line; std::getline(lines, line);)
                if (line.find(onLine) != std::string::npos && line.find(text) != std::string::npos)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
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
    void Tmux(const std::string& arguments)
    {
        std::system(("tmux -L " + m_Socket + " " + arguments + " >/dev/null 2>&1").c_str());
    }

    std::string m_Socket;
    std::string m_Result;
};

class TerminalSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0)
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
