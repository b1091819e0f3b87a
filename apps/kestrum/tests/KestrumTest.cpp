// The host program end to end: it loads the plug-in, opens a drawing and reports the outcome.
#include "kscore/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

struct Outcome
{
    int m_Status = -1;
    std::string m_Out;
    std::string m_Err;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class KestrumTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directories(m_Folder / "nokit"); }

    Outcome Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), KS_KESTRUM);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const fs::path out = m_Folder / "out.txt";
        const fs::path err = m_Folder / "err.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        Outcome outcome;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        {
            int status = 0;
            ::waitpid(pid, &status, 0);
            outcome.m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        outcome.m_Out = ReadAll(out);
        outcome.m_Err = ReadAll(err);
        return outcome;
    }

    std::string MakeFile(const std::string& name, const std::string& content)
    {
        const fs::path path = m_Folder / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    kstest::TempFolder m_Folder{"kestrum_e2e"};
};

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(KestrumTest, OpensAFixtureDrawing)
{
    const std::string board = std::string(KS_TEST_DATA_DIR) + "/board.dxf";
    const Outcome o = Run({board});
    EXPECT_EQ(0, o.m_Status) << o.m_Err;
    EXPECT_EQ("opened \"" + board + "\"\n", o.m_Out);
    EXPECT_EQ("", o.m_Err) << "no message for a good drawing";
}

TEST_F(KestrumTest, MissingDrawingIsReportedWithoutMessage)
{
    const std::string missing = (m_Folder / "missing.dxf").string();
    const Outcome o = Run({missing});
    EXPECT_EQ(1, o.m_Status);
    EXPECT_EQ("", o.m_Out);
    EXPECT_EQ("kestrum: \"" + missing + "\": no such file\n", o.m_Err);
}

TEST_F(KestrumTest, KitWithoutDataFilePostsOneMessage)
{
    const std::string drawing = MakeFile("drawing.dxf", "0\nEOF\n");
    const Outcome o = Run({"--kit-dir", (m_Folder / "nokit").string(), drawing});
    EXPECT_EQ(2, o.m_Status);
    EXPECT_EQ("", o.m_Out);
    EXPECT_EQ(1u, Count(o.m_Err, "message 24541: ")) << o.m_Err;
    EXPECT_EQ(0u, o.m_Err.find("message 24541: Unable to initialize OpenDWG Toolkit!\n"
                               "OpenDWG Error "))
        << o.m_Err;
    EXPECT_NE(std::string::npos,
              o.m_Err.find("kestrum: \"" + drawing + "\": the drawing cannot be read\n"));
}

TEST_F(KestrumTest, UnloadRunsExitInstanceBeforeStaticObjects)
{
    const Outcome o = Run({"--debug", (m_Folder / "missing.dxf").string()});
    EXPECT_EQ(1, o.m_Status);
    const std::string tail = "debug: DXFToKestrumApp ExitInstance\n"
                             "debug: DXFToKestrumFactory destructor called\n";
    ASSERT_GE(o.m_Err.size(), tail.size()) << o.m_Err;
    EXPECT_EQ(tail, o.m_Err.substr(o.m_Err.size() - tail.size())) << o.m_Err;
}

TEST_F(KestrumTest, CommandLineMistakes)
{
    struct Case
    {
        std::vector<std::string> m_Args;
        int m_Status;
    };
    const Case cases[] = {
        {{}, 64},
        {{"--kit-dir"}, 64},
        {{"--frobnicate", "a.dxf"}, 64},
        {{"a.dxf", "b.dxf"}, 64},
        {{"--help"}, 0},
        {{"--plugin", (m_Folder / "nothing.so").string(), "a.dxf"}, 3},
    };
    for (const Case& c : cases)
    {
        const Outcome o = Run(c.m_Args);
        EXPECT_EQ(c.m_Status, o.m_Status) << (c.m_Args.empty() ? "" : c.m_Args[0]);
        if (c.m_Status == 0)
            EXPECT_EQ(0u, o.m_Out.find("usage: ")) << o.m_Out;
        else
        {
            // One line that says what is wrong.
            EXPECT_EQ(0u, o.m_Err.find("kestrum: ")) << o.m_Err;
            EXPECT_EQ(1u, Count(o.m_Err, "\n")) << o.m_Err;
        }
    }
}
} // namespace
