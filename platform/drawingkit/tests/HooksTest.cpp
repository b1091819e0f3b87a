// The hooks: the default read-line contract, and the kit reading only through installed hooks.
#include "KitFixtures.h"

#include <cstring>

using namespace kittest;

namespace
{

// The lines the default read-line hook gives for a file, with a given buffer length.
std::vector<std::string> ReadLines(const std::string& bytes, int length)
{
    const std::string path = WriteFile("lines.txt", bytes);
    FILE* file = odtGetDefaultHooks()->openFile(path.c_str());
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<std::size_t>(length > 0 ? length : 1) + 8, '#');
    while (lines.size() < 100 && odtGetDefaultHooks()->readLine(buffer.data(), length, file))
    {
        // Nothing is written past length - 1 bytes and the NUL.
        EXPECT_EQ(buffer[static_cast<std::size_t>(length)], '#');
        lines.emplace_back(buffer.data());
    }
    std::fclose(file);
    return lines;
}

TEST(Hooks, DefaultReadLine)
{
    using Lines = std::vector<std::string>;
    struct Case
    {
        const char* m_Name;
        std::string m_Bytes;
        int m_Length;
        Lines m_Lines;
    };
    const Case cases[] = {
        {"lf", "a\nbc\n", 16, {"a\n", "bc\n"}},
        {"cr_lf_partner_eaten", "a\r\nbc\r\n", 16, {"a\r", "bc\r"}},
        {"lf_cr_partner_eaten", "a\n\rbc\n\r", 16, {"a\n", "bc\n"}},
        {"lone_cr", "a\rbc\r", 16, {"a\r", "bc\r"}},
        {"empty_lines_kept", "\n\n", 16, {"\n", "\n"}},
        {"cr_cr_is_two_lines", "a\r\rb", 16, {"a\r", "\r", "b"}},
        {"no_end_at_eof", "abc", 16, {"abc"}},
        {"long_line_split", "abcdefgh\n", 4, {"abc", "def", "gh\n"}},
        {"zero_length", "abc\n", 0, {}},
        {"empty_file", "", 16, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadLines(c.m_Bytes, c.m_Length), c.m_Lines) << c.m_Name;
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(odtGetDefaultHooks()->readLine(buffer, 4, nullptr), nullptr);
}

// Hooks of a host that reads at most a few bytes per call and counts what the kit asks.
struct Counts
{
    int m_Opens = 0, m_Lines = 0, m_Lengths = 0, m_Continues = 0, m_Copies = 0, m_Frees = 0;
    int m_ContinueAnswer = 1;
};
Counts s_Counts;

char* StingyReadLine(char* buffer, int length, FILE* file)
{
    ++s_Counts.m_Lines;
    return odtGetDefaultHooks()->readLine(buffer, length < 6 ? length : 6, file);
}
long CountedLength(FILE* file)
{
    ++s_Counts.m_Lengths;
    return odtGetDefaultHooks()->fileLength(file);
}
FILE* CountedOpen(const char* path)
{
    ++s_Counts.m_Opens;
    return odtGetDefaultHooks()->openFile(path);
}
int CountedContinue()
{
    ++s_Counts.m_Continues;
    return s_Counts.m_ContinueAnswer;
}
int CountedCopy(void* destination, const void* source, size_t length)
{
    ++s_Counts.m_Copies;
    std::memcpy(destination, source, length);
    return 1;
}
int CountedFree(void* memory)
{
    ++s_Counts.m_Frees;
    return odtGetDefaultHooks()->freeMemory(memory);
}

const OdtHooks k_Counted = {StingyReadLine,  CountedLength, CountedOpen,
                            CountedContinue, CountedCopy,   CountedFree};

TEST(Hooks, KitReadsThroughInstalledHooks)
{
    s_Counts = Counts{};
    odtSetHooks(&k_Counted);
    ASSERT_EQ(odtInitialize(DataFilePath().c_str()), 1) << LastErrorText();
    odtInitDxfReader();
    const std::string longName(3000, 'N'); // far longer than the stingy hook's pieces
    const std::string path =
        WriteFile("d.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n" + longName +
                               "\n 10\n1.5\n  0\nENDSEC\n  0\nEOF\n");
    Loaded drawing(odtLoadDrawing(path.c_str(), 1, 1));
    ASSERT_TRUE(drawing) << LastErrorText();
    const auto layers = ListLayers(drawing.get());
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(std::string(layers[0].name), longName);
    EXPECT_EQ(ListEntities(drawing.get())[0].m_Data.line.pt0[0], 1.5);
    EXPECT_GE(s_Counts.m_Opens, 2); // the data file and the drawing
    EXPECT_GT(s_Counts.m_Lines, 3000 / 5);
    EXPECT_GE(s_Counts.m_Continues, 2); // start-up and load
    EXPECT_GE(s_Counts.m_Copies, 1);    // entity records
    EXPECT_GE(s_Counts.m_Frees, 1);     // the read buffer

    s_Counts.m_ContinueAnswer = 0;
    EXPECT_EQ(odtLoadDrawing(path.c_str(), 1, 1), nullptr);
    EXPECT_EQ(odtGetLastError(), ODT_ERR_STOPPED);
    EXPECT_EQ(odtInitialize(DataFilePath().c_str()), 0);
    EXPECT_EQ(odtGetLastError(), ODT_ERR_STOPPED);
    odtSetHooks(nullptr);
}

// A host's own read-line hook (here one that hands on to the default) sees every line ending.
char* ForwardingReadLine(char* buffer, int length, FILE* file)
{
    ++s_Counts.m_Lines;
    return odtGetDefaultHooks()->readLine(buffer, length, file);
}

TEST(Hooks, HostReadLineInEveryTextForm)
{
    const Pairs pairs =
        ParsePairs("0 SECTION\n2 ENTITIES\n0 LINE\n8 Walls\n10 1.5\n20 -2\n11 3\n21 4\n"
                   "0 CIRCLE\n10 0\n20 0\n40 2.25\n0 ENDSEC\n0 EOF\n");
    OdtHooks hooks{};
    hooks.readLine = ForwardingReadLine;
    for (Form form : {Form::k_TextLf, Form::k_TextCrLf, Form::k_TextCr})
    {
        s_Counts = Counts{};
        odtSetHooks(&hooks);
        ASSERT_EQ(odtInitialize(DataFilePath().c_str()), 1);
        odtInitDxfReader();
        const std::string path =
            WriteFile(std::string(FormName(form)) + ".dxf", Encode(pairs, form));
        Loaded drawing(odtLoadDrawing(path.c_str(), 1, 1));
        ASSERT_TRUE(drawing) << FormName(form) << ": " << LastErrorText();
        const auto entities = ListEntities(drawing.get());
        ASSERT_EQ(entities.size(), 2u) << FormName(form);
        EXPECT_EQ(entities[0].m_Data.line.pt0[1], -2.0) << FormName(form);
        EXPECT_EQ(entities[1].m_Data.circle.radius, 2.25) << FormName(form);
        EXPECT_GE(s_Counts.m_Lines, static_cast<int>(pairs.size()) * 2)
            << FormName(form); // a call per line
    }
    odtSetHooks(nullptr);
}

TEST(Hooks, EmptyLineAfterACrLfLine)
{
    // "  8" ends with CR LF and the empty value after it with LF alone: a host's hook hands
    // over "  8\r" (its partner eaten) and then "\n", which must stay two lines.
    const std::string path = WriteFile(
        "mixed.dxf", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n  8\r\n\n 10\r\n2.5\r\n"
                     "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    OdtHooks hooks{};
    hooks.readLine = ForwardingReadLine;
    const OdtHooks* const choices[] = {nullptr, &hooks}; // the kit's own reading, then the host's
    for (const OdtHooks* installed : choices)
    {
        odtSetHooks(installed);
        ASSERT_EQ(odtInitialize(DataFilePath().c_str()), 1);
        odtInitDxfReader();
        Loaded drawing(odtLoadDrawing(path.c_str(), 1, 1));
        ASSERT_TRUE(drawing) << LastErrorText();
        const auto entities = ListEntities(drawing.get());
        ASSERT_EQ(entities.size(), 1u);
        EXPECT_EQ(entities[0].m_Data.line.pt0[0], 2.5);
    }
    odtSetHooks(nullptr);
}

TEST(Hooks, NulBytesInLinesReadTheSameThroughAHook)
{
    // The hook ends its text with a NUL, so a NUL inside a line must not end the line there:
    // the rest of it and its line end would be lost and the next line joined on.
    const Pairs pairs = {{0, "SECTION"},
                         {2, "ENTITIES"},
                         {999, std::string("a\0b", 3)},
                         {0, "LINE"},
                         {8, std::string("L\0x", 3)},
                         {10, "1.5"},
                         {20, "2"},
                         {0, "CIRCLE"},
                         {40, "3"},
                         {0, "ENDSEC"},
                         {999, std::string("q\0\0", 3)}};
    OdtHooks hooks{};
    hooks.readLine = ForwardingReadLine;
    for (Form form : {Form::k_TextLf, Form::k_TextCrLf, Form::k_TextCr})
    {
        std::string bytes = Encode(pairs, form);
        while (bytes.back() == '\n' || bytes.back() == '\r')
            bytes.pop_back(); // the last line, with its NULs, has no end
        const std::string path = WriteFile(std::string(FormName(form)) + "_nul.dxf", bytes);
        const OdtHooks* const choices[] = {nullptr, &hooks};
        for (const OdtHooks* installed : choices)
        {
            const char* how = installed ? "through a hook" : "the kit's own reading";
            odtSetHooks(installed);
            ASSERT_EQ(odtInitialize(DataFilePath().c_str()), 1);
            odtInitDxfReader();
            Loaded drawing(odtLoadDrawing(path.c_str(), 1, 1));
            ASSERT_TRUE(drawing) << FormName(form) << ", " << how << ": " << LastErrorText();
            const auto entities = ListEntities(drawing.get());
            ASSERT_EQ(entities.size(), 2u) << FormName(form) << ", " << how;
            EXPECT_EQ(entities[0].m_Data.line.pt0[0], 1.5) << FormName(form) << ", " << how;
            EXPECT_EQ(entities[1].m_Data.circle.radius, 3.0) << FormName(form) << ", " << how;
        }
    }
    odtSetHooks(nullptr);
}

// A hook that writes text without the NUL that ends it leaves the kit nothing to go by.
char* UnendedReadLine(char* buffer, int length, FILE* file)
{
    if (length < 2 || std::fgetc(file) == EOF)
        return nullptr;
    std::memset(buffer, 'z', static_cast<std::size_t>(length));
    return buffer;
}

TEST(Hooks, TextWithoutItsNulIsAReadError)
{
    const std::string path = WriteFile("unended.dxf", "  0\nSECTION\n");
    OdtHooks hooks{};
    hooks.readLine = UnendedReadLine;
    odtSetHooks(&hooks);
    ASSERT_EQ(odtInitialize(DataFilePath().c_str()), 1);
    odtInitDxfReader();
    EXPECT_EQ(odtLoadDrawing(path.c_str(), 1, 1), nullptr);
    EXPECT_EQ(odtGetLastError(), ODT_ERR_READ) << LastErrorText();
    odtSetHooks(nullptr);
}

TEST(Hooks, NullMembersTakeTheDefaults)
{
    OdtHooks partial{};
    partial.openFile = CountedOpen;
    s_Counts = Counts{};
    odtSetHooks(&partial);
    EXPECT_EQ(odtInitialize(DataFilePath().c_str()), 1) << LastErrorText();
    EXPECT_EQ(s_Counts.m_Opens, 1);
    odtSetHooks(nullptr);
}

} // namespace
