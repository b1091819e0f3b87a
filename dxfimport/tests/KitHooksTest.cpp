#include "dxfimport/KitHooks.h"

#include "drawingkit/odt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// A file holding `text`, under the test's temporary folder.
std::string WriteFile(const std::string& name, const std::string& text)
{
    const std::string path =
        ::testing::TempDir() + "kithooks_" + std::to_string(::getpid()) + "_" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

// How a file is opened: by the plug-in's own open hook (read from blocks of its own) or by
// someone else (read through the stream).
enum class Opened
{
    k_ByTheHook,
    k_Elsewhere
};

std::FILE* Open(const std::string& path, Opened opened)
{
    return opened == Opened::k_ByTheHook ? KitOpenFile_G(path.c_str())
                                         : std::fopen(path.c_str(), "rb");
}

// Every text a read-line hook gives for a file in calls of `length` bytes, taken as the kit
// takes it: the buffer holds 0xFF before each call, and the text is the line up to its end when
// a NUL follows that; otherwise (a NUL inside, or no line end) what lies before the last NUL,
// for after such a text the hook writes nothing. After a short line that ends with its line
// end it may write zeros up to 16 bytes.
std::vector<std::string> ReadTexts(OdtReadLineHook hook, std::FILE* file, int length)
{
    std::vector<std::string> texts;
    std::vector<char> buffer(static_cast<std::size_t>(length) + 16, '\xFF');
    const auto room = static_cast<std::size_t>(length);
    while (char* line = hook(buffer.data(), length, file))
    {
        EXPECT_EQ(buffer.data(), line);
        EXPECT_EQ('\xFF', buffer[room]) << "written past the length";
        const char* end = std::find_if(buffer.data(), buffer.data() + room,
                                       [](char c) { return c == '\n' || c == '\r' || c == '\0'; });
        if (end + 1 < buffer.data() + room && *end != '\0' && end[1] == '\0')
            ++end;
        else if (!(end = static_cast<const char*>(memrchr(buffer.data(), 0, room))))
        {
            ADD_FAILURE() << "no NUL";
            break;
        }
        texts.emplace_back(static_cast<const char*>(buffer.data()), end);
        std::fill(buffer.data(),
                  buffer.data() +
                      std::min(room, std::max<std::size_t>(16, texts.back().size() + 1)),
                  '\xFF');
    }
    return texts;
}

std::vector<std::string> ReadLines(const std::string& text, int length, Opened opened)
{
    std::FILE* file = Open(WriteFile("lines.txt", text), opened);
    EXPECT_NE(nullptr, file);
    if (!file)
        return {};
    std::vector<std::string> lines = ReadTexts(KitReadLine_G, file, length);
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
    {
        EXPECT_EQ(c.m_Lines, ReadLines(c.m_Text, c.m_Length, Opened::k_ByTheHook)) << c.m_Name;
        EXPECT_EQ(c.m_Lines, ReadLines(c.m_Text, c.m_Length, Opened::k_Elsewhere)) << c.m_Name;
    }
}

// Lines of every ending and length, line ends and their partners on both sides of the hook's
// block boundaries, with and without NUL bytes inside lines: the same lines whichever way the
// file is read, and the same as the kit's own line hook gives.
TEST(KitHooksTest, ReadLineAgreesOverBlockBoundaries)
{
    for (const bool nuls : {true, false})
    {
        std::string text;
        unsigned seed = 12345;
        const char* const ends[] = {"\n", "\r\n", "\r", "\n\r", "\r\r", "\n\n"};
        while (text.size() < 300000)
        {
            seed = seed * 1103515245u + 12345u;
            const std::size_t size =
                (seed >> 8) % 23 == 0 ? (seed >> 12) % 5000 : (seed >> 12) % 14;
            for (std::size_t i = 0; i < size; ++i)
                text +=
                    static_cast<char>(nuls && (seed >> 5) % 97 == 0 ? '\0' : 'a' + (i + seed) % 26);
            text += ends[(seed >> 16) % 6];
        }
        text += "last line without an end";
        const std::string path = WriteFile("mixed.txt", text);
        for (int length : {4096, 17, 2})
        {
            std::FILE* reference = std::fopen(path.c_str(), "rb");
            const std::vector<std::string> expected =
                ReadTexts(odtGetDefaultHooks()->readLine, reference, length);
            std::fclose(reference);
            EXPECT_EQ(expected, ReadLines(text, length, Opened::k_ByTheHook)) << length << nuls;
            EXPECT_EQ(expected, ReadLines(text, length, Opened::k_Elsewhere)) << length << nuls;
        }
    }
}

// What the kit makes of a drawing read through these hooks is what it makes of it on its own:
// every line ending, a last line without an end, NUL bytes inside lines or none.
TEST(KitHooksTest, KitReadsTheSameThroughThePluginsHooks)
{
    using namespace std::string_literals;
    for (const std::string& nul : {"\0"s, ""s})
    {
        std::string circles;
        for (int i = 0; i < 20000; ++i)
            circles += "  0\r\nCIRCLE\r\n  8\r\nL"s + nul + std::to_string(i % 7) + "\n 10\n" +
                       std::to_string(i) + ".5\r 20\n\r-1\n\r 40\n" + std::to_string(i % 90 + 1) +
                       "\n";
        const std::string text = "999\nNUL "s + nul + " inside\n  0\nSECTION\n  2\nENTITIES\n" +
                                 circles + "  0\nENDSEC\n  0\nEOF";
        const std::string path = WriteFile("drawing.dxf", text);
        std::vector<std::vector<double>> seen[2];
        for (int installed = 0; installed < 2; ++installed)
        {
            if (installed)
                InstallKitHooks_G();
            else
                odtSetHooks(nullptr);
            ASSERT_EQ(1, odtInitialize(KS_KIT_DIR "/adinit.dat"));
            odtInitDxfReader();
            OdtDrawing* drawing = odtLoadDrawing(path.c_str(), 1, 1);
            ASSERT_NE(nullptr, drawing) << odtGetErrorText(odtGetLastError());
            OdtHandle model = 0;
            ASSERT_EQ(1, odtGetSpaceBlockHandle(drawing, &model, ODT_MODEL_SPACE));
            OdtEntityList* list = odtGetBlockEntityList(drawing, model);
            ASSERT_EQ(1, odtRewindEntities(list));
            OdtEntityHeader header;
            OdtEntityData data;
            while (odtGetNextEntity(list, &header, &data))
                seen[installed].push_back(
                    {data.circle.pt0[0], data.circle.pt0[1], data.circle.radius});
            odtFreeDrawing(drawing);
        }
        odtSetHooks(nullptr);
        ASSERT_EQ(20000u, seen[0].size()) << nul.size();
        EXPECT_EQ((std::vector<double>{19999.5, -1, 20}), seen[0].back());
        EXPECT_EQ(seen[0], seen[1]) << nul.size();
    }
}

TEST(KitHooksTest, StreamReadsContinueWhereTheLinesStopped)
{
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += std::to_string(i) + "\n";
    std::FILE* file = KitOpenFile_G(WriteFile("numbers.txt", text).c_str());
    ASSERT_NE(nullptr, file);
    char buffer[64];
    ASSERT_STREQ("0\n", KitReadLine_G(buffer, 64, file));
    ASSERT_STREQ("1\n", KitReadLine_G(buffer, 64, file));
    EXPECT_EQ(static_cast<long>(text.size()), KitFileLength_G(file));
    EXPECT_EQ(4, std::ftell(file));
    char bytes[4] = {};
    ASSERT_EQ(4u, std::fread(bytes, 1, 4, file));
    EXPECT_EQ("2\n3\n", std::string(bytes, 4));
    ASSERT_STREQ("4\n", KitReadLine_G(buffer, 64, file));
    ASSERT_EQ(0, std::fseek(file, static_cast<long>(text.find("39999\n")), SEEK_SET));
    ASSERT_STREQ("39999\n", KitReadLine_G(buffer, 64, file));
    EXPECT_EQ(nullptr, KitReadLine_G(buffer, 64, file));
    EXPECT_FALSE(std::ferror(file));
    ASSERT_EQ(0, std::fseek(file, 0, SEEK_SET));
    EXPECT_STREQ("0\n", KitReadLine_G(buffer, 64, file));
    std::fclose(file);
}

// A named pipe would make the open wait for a writer, a device never ends: only regular files
// are opened.
TEST(KitHooksTest, OpenRefusesAnythingButARegularFile)
{
    const std::string pipe = ::testing::TempDir() + "kithooks_pipe_" + std::to_string(::getpid());
    ::unlink(pipe.c_str());
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    for (const std::string& path : {pipe, std::string("/dev/urandom"),
                                    std::string("/proc/self/status"), ::testing::TempDir()})
        EXPECT_EQ(nullptr, KitOpenFile_G(path.c_str())) << path;
    ::unlink(pipe.c_str());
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
