// The host program end to end: it loads the plug-in, opens a drawing and reports the outcome.
#include "kscore/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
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

    // Runs kestrum with `args`, in the folder `in` when one is given.
    Outcome Run(std::vector<std::string> args, const std::string& in = std::string())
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
        if (!in.empty())
            posix_spawn_file_actions_addchdir_np(&actions, in.c_str());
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
    const std::string noKit = (m_Folder / "nokit").string();
    const Outcome o = Run({"--debug", "--kit-dir", noKit, drawing});
    EXPECT_EQ(2, o.m_Status);
    EXPECT_EQ("", o.m_Out);
    EXPECT_EQ(1u, Count(o.m_Err, "message 24541: ")) << o.m_Err;
    EXPECT_NE(std::string::npos,
              o.m_Err.find("message 24541: Unable to initialize OpenDWG Toolkit!\n"
                           "OpenDWG Error "))
        << o.m_Err;
}

// What is wrong is said as it is: no drawing is looked at when the kit cannot start, a name
// too long is not a missing file, and a special file fails at once.
TEST_F(KestrumTest, MessagesSayWhatIsWrong)
{
    const std::string drawing = MakeFile("drawing.dxf", "0\nEOF\n");
    fs::create_directories(m_Folder / "damagedkit");
    std::ofstream(m_Folder / "damagedkit" / "adinit.dat") << "not the kit's data";
    const std::string pipe = (m_Folder / "pipe.dxf").string();
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    const std::string longName = (m_Folder / (std::string(300, 'n') + ".dxf")).string();
    const std::string board = std::string(KS_TEST_DATA_DIR) + "/board.dxf";
    struct Case
    {
        const char* m_Name;
        std::vector<std::string> m_Args;
        std::string m_In;
        int m_Status;
        std::string m_Text;
    };
    const Case cases[] = {
        {"no_data_file",
         {"--kit-dir", (m_Folder / "nokit").string(), drawing},
         "",
         2,
         "kestrum: the drawing kit could not start: data file \"" +
             (m_Folder / "nokit" / "adinit.dat").string() + "\" cannot be opened\n"},
        {"damaged_data_file",
         {"--kit-dir", (m_Folder / "damagedkit").string(), drawing},
         "",
         2,
         "kestrum: the drawing kit could not start: data file \"" +
             (m_Folder / "damagedkit" / "adinit.dat").string() + "\" is damaged"},
        {"empty_kit_dir_is_here", {"--kit-dir", "", board}, KS_KIT_DIR, 0, ""},
        {"name_too_long", {longName}, "", 1, "\": the file name is too long\n"},
        {"named_pipe", {pipe}, "", 2, "not a regular file (a named pipe)"},
        {"device", {"/dev/urandom"}, "", 2, "not a regular file (a device)"},
    };
    for (const Case& c : cases)
    {
        const Outcome o = Run(c.m_Args, c.m_In);
        EXPECT_EQ(c.m_Status, o.m_Status) << c.m_Name << ": " << o.m_Err;
        EXPECT_NE(std::string::npos, o.m_Err.find(c.m_Text)) << c.m_Name << ": " << o.m_Err;
        EXPECT_EQ(std::string::npos, o.m_Err.find("message 24541")) << c.m_Name << ": " << o.m_Err;
        if (c.m_Status == 2 && c.m_Name != std::string("named_pipe") &&
            c.m_Name != std::string("device"))
        {
            EXPECT_EQ(std::string::npos, o.m_Err.find("the drawing cannot be read")) << c.m_Name;
        }
    }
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
        EXPECT_NE(std::string::npos,
                  (o.m_Out + o.m_Err).find(c.m_Status == 3 ? "kestrum: " : "usage: "))
            << o.m_Err;
    }
}
} // namespace
