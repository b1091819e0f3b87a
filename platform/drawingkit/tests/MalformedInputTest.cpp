// Malformed drawings: each fails with the kit error that says what is wrong and where.
#include "KitFixtures.h"

using namespace kittest;

namespace
{

// Puts the 22-byte binary signature before the given bytes. The length is passed explicitly
// because the signature ends in a NUL, which a plain literal conversion would drop. Whatever
// follows starts at file offset 22, and the byte positions in the expected messages count from the
// start of the file.
std::string Binary(const std::string& afterSentinel)
{
    return std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + afterSentinel;
}

// One malformed file and the failure it must cause. The bytes are a std::string because the binary
// cases hold NULs; those cases pass their length along with the literal, so a changed literal
// needs its count changed too.
struct Case
{
    // Serves both as the file's name stem and as the label in failure output, so it must be unique
    // and valid in a file name.
    const char* m_Name;
    std::string m_Bytes;
    int m_Error;
    std::string m_Text; // a part of the error text
};

const std::string k_Entities = "  0\nSECTION\n  2\nENTITIES\n";

TEST(MalformedInput, EachFailsWithItsError)
{
    const Case cases[] = {
        {"empty_file", "", ODT_ERR_FORMAT, "the file is empty"},
        {"text_not_a_drawing", "hello\nworld\n", ODT_ERR_FORMAT,
         "line 1: expected a group code, found \"hello\""},
        {"value_where_code_belongs", k_Entities + "  0\nLINE\n 10\n1.0\nabc\n2.0\n", ODT_ERR_FORMAT,
         "line 9: expected a group code, found \"abc\""},
        {"code_out_of_range", k_Entities + "  0\nLINE\n5000\nx\n", ODT_ERR_FORMAT,
         "line 7: group code 5000 out of range"},
        {"truncated_entities", k_Entities + "  0\nLINE\n  8\n0\n", ODT_ERR_END_OF_FILE,
         "unexpected end of file in section \"ENTITIES\""},
        {"truncated_inside_pair", k_Entities + "  0\nLINE\n 10\n", ODT_ERR_END_OF_FILE,
         "line 7: unexpected end of file inside a group in section \"ENTITIES\""},
        {"truncated_header", "  0\nSECTION\n  2\nHEADER\n  9\n$EXTMIN\n", ODT_ERR_END_OF_FILE,
         "unexpected end of file in section \"HEADER\""},
        {"invalid_number", k_Entities + "  0\nLINE\n 10\n1,5\n", ODT_ERR_FORMAT,
         "line 7: invalid number \"1,5\" for group code 10"},
        {"number_too_large", k_Entities + "  0\nCIRCLE\n 40\n1e999\n", ODT_ERR_FORMAT,
         "number out of range for group code 40"},
        {"not_a_number", k_Entities + "  0\nCIRCLE\n 40\nnan\n", ODT_ERR_FORMAT,
         "out of range for group code 40"},
        {"short_out_of_range", k_Entities + "  0\nLINE\n 62\n70000\n", ODT_ERR_FORMAT,
         "number 70000 out of range for group code 62"},
        {"count_out_of_range", k_Entities + "  0\nLWPOLYLINE\n 90\n99999999999\n", ODT_ERR_FORMAT,
         "out of range for group code 90"},
        {"no_section", "  0\nLINE\n  8\n0\n", ODT_ERR_FORMAT,
         "line 1: expected SECTION or EOF, found \"LINE\""},
        {"section_without_name", "  0\nSECTION\n  8\nX\n", ODT_ERR_FORMAT,
         "line 3: expected the section name"},
        {"entities_code_not_zero", k_Entities + " 10\n1.0\n", ODT_ERR_FORMAT,
         "line 5: expected group code 0 (an entity), found group code 10"},
        // File text in a message is quoted: control bytes (a terminal escape here), bytes of
        // multibyte characters, quotes and backslashes escaped, and long text cut.
        {"escape_in_number", k_Entities + "  0\nLINE\n 10\n\x1b]0;owned\x07\n", ODT_ERR_FORMAT,
         "line 7: invalid number \"\\x1B]0;owned\\x07\" for group code 10"},
        {"multibyte_in_integer", k_Entities + "  0\nLINE\n 62\n7\xC3\xA4\n", ODT_ERR_FORMAT,
         "invalid integer \"7\\xC3\\xA4\" for group code 62"},
        {"long_digits_out_of_range",
         k_Entities + "  0\nLWPOLYLINE\n 90\n" + std::string(50, '9') + "\x1b\n", ODT_ERR_FORMAT,
         "number \"" + std::string(40, '9') + "...\" out of range for group code 90"},
        {"quote_in_section_word", "  0\nSECT\"ON\\\n", ODT_ERR_FORMAT,
         "expected SECTION or EOF, found \"SECT\\\"ON\\\\\""},
        {"escape_in_header_end", "  0\nSECTION\n  2\nHEADER\n  0\n\x1b[2J\n", ODT_ERR_FORMAT,
         "expected ENDSEC, found \"\\x1B[2J\""},
        {"escape_in_section_name", "  0\nSECTION\n  2\nX\x1b[31m\n  5\n", ODT_ERR_END_OF_FILE,
         "in section \"X\\x1B[31m\""},
        {"binary_sentinel_only", Binary(""), ODT_ERR_FORMAT, "the file holds no drawing"},
        {"binary_truncated_double",
         Binary(std::string("\0\0SECTION\0\2\0ENTITIES\0\0\0LINE\0\x0a\0\1\2", 32)),
         ODT_ERR_END_OF_FILE, "unexpected end of file inside a group in section \"ENTITIES\""},
        {"binary_unterminated_string", Binary(std::string("\0\0SECTION\0\2\0ENTI", 16)),
         ODT_ERR_END_OF_FILE, "byte 32: unexpected end of file inside a group"},
        {"binary_unknown_code", Binary(std::string("\0\0SECTION\0\xc8\0", 12)), ODT_ERR_FORMAT,
         "byte 32: group code 200 has no known value type"},
        {"binary_truncated_section", Binary(std::string("\0\0SECTION\0\2\0BLOCKS\0", 19)),
         ODT_ERR_END_OF_FILE, "unexpected end of file in section \"BLOCKS\""},
    };
    for (const Case& c : cases)
    {
        // The kit is started anew for each file, so no case relies on what the one before it left
        // behind.
        StartKit();
        const std::string path = WriteFile(std::string(c.m_Name) + ".dxf", c.m_Bytes);
        // The result is expected to be null, and the holder then passes null to odtFreeDrawing, a
        // call that CallsWithBadArguments also makes.
        Loaded drawing(odtLoadDrawing(path.c_str(), 1, 1));
        EXPECT_FALSE(drawing) << c.m_Name;
        EXPECT_EQ(odtGetLastError(), c.m_Error) << c.m_Name << ": " << LastErrorText();
        // Only a part of the message is looked for, so a case can leave out the position or the
        // wording around it. The checks do not stop the loop, and one run reports every case that
        // differs.
        EXPECT_NE(std::string(odtGetErrorText(odtGetLastError())).find(c.m_Text), std::string::npos)
            << c.m_Name << ": " << LastErrorText();
    }
}

// Counterpart of the failures above: irregular files that must still load. A missing EOF marker is
// accepted once ENDSEC has closed the section, whereas truncated_entities, which ends before
// ENDSEC, has to fail.
TEST(MalformedInput, LenientWhereNothingIsLost)
{
    const std::string cases[] = {
        k_Entities + "  0\nENDSEC\n",                                       // no EOF marker
        "\xEF\xBB\xBF  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n", // a byte-order mark
        "999\na comment\n" + k_Entities + "  0\nENDSEC\n  0\nEOF\n",        // comments
        k_Entities +
            "  0\nLINE\n 10\n +1.5 \n  0\nENDSEC\n  0\nEOF\ngarbage after the end",    // blanks
        "  0\nSECTION\n  2\nTHUMBNAILIMAGE\n 90\n1\n310\nFF\n  0\nENDSEC\n  0\nEOF\n", // unknown
                                                                                       // section
    };
    int index = 0;
    for (const std::string& bytes : cases)
    {
        StartKit();
        const std::string path = WriteFile("case" + std::to_string(index++) + ".dxf", bytes);
        Loaded drawing(odtLoadDrawing(path.c_str(), 1, 1));
        // The index was already advanced when the file name was built, hence the minus one to name
        // the same case.
        EXPECT_TRUE(drawing) << "case " << index - 1 << ": " << LastErrorText();
    }
}

// Calls the interface with null and with a pointer the kit never handed out. Each call must return
// its failure value; the calls that return nothing pass by coming back at all.
TEST(MalformedInput, CallsWithBadArguments)
{
    StartKit();
    OdtEntityHeader header{};
    OdtEntityData data{};
    OdtLayer layer{};
    OdtHandle handle = 0;
    // A non-null pointer to live, zeroed stack memory that no load returned. A null check alone
    // does not reject it, so the kit has to tell its own drawings from other addresses.
    OdtDrawing* foreign = reinterpret_cast<OdtDrawing*>(&header);
    EXPECT_EQ(odtLoadDrawing(nullptr, 1, 1), nullptr);
    EXPECT_EQ(odtGetLastError(), ODT_ERR_BAD_ARGUMENT);
    EXPECT_EQ(odtGetHeader(nullptr), nullptr);
    EXPECT_EQ(odtGetHeader(foreign), nullptr);
    EXPECT_EQ(odtGetLayerCount(foreign), 0);
    EXPECT_EQ(odtGetSpaceBlockHandle(foreign, &handle, ODT_MODEL_SPACE), 0);
    EXPECT_EQ(odtGetLayerByHandle(nullptr, 1, &layer), 0);
    EXPECT_EQ(odtGetNextEntity(nullptr, &header, &data), 0);
    EXPECT_EQ(odtRewindEntities(nullptr), 0);
    EXPECT_EQ(odtOpenBlob(nullptr), nullptr);
    EXPECT_EQ(odtReadBlobDouble(nullptr, nullptr), 0);
    odtCloseBlob(nullptr);
    odtFreeDrawing(nullptr);
    odtFreeDrawing(foreign); // not the kit's: left alone
}

} // namespace

namespace
{

// A value beyond the readers' bound fails instead of making the kit hold it.
TEST(MalformedInput, ValueBeyondTheBound)
{
    // Ten bytes over the bound: 16 << 20 is 16777216, the figure in both messages, and the string
    // has 16777226.
    const std::string huge((16u << 20) + 10, 'x');
    const Pairs pairs = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"},
                         {8, huge},      {0, "ENDSEC"},   {0, "EOF"}};
    // Hides the outer Case inside this test; the drawing is the same for both forms and only the
    // encoding and the message differ.
    struct Case
    {
        Form m_Form;
        const char* m_Text;
    };
    for (const Case& c : {Case{Form::k_TextLf, "line 8: line longer than 16777216 bytes"},
                          Case{Form::k_Binary, "string longer than 16777216 bytes"}})
    {
        StartKit();
        // The form's name goes into the file name, which keeps the two encodings in separate
        // files.
        const std::string path =
            WriteFile(std::string(FormName(c.m_Form)) + ".dxf", Encode(pairs, c.m_Form));
        Loaded drawing(odtLoadDrawing(path.c_str(), 1, 1));
        EXPECT_FALSE(drawing) << FormName(c.m_Form);
        EXPECT_EQ(odtGetLastError(), ODT_ERR_FORMAT) << FormName(c.m_Form);
        EXPECT_NE(LastErrorText().find(c.m_Text), std::string::npos) << LastErrorText();
    }
}

} // namespace
