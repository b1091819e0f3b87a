// Code pages: names, lookup, byte mapping, and the data file the kit refuses to start without.
#include "../DataFile.h"
#include "KitFixtures.h"

#include <fstream>
#include <iterator>

using namespace kittest;

namespace
{

// Page numbers are part of the interface, since the header record stores one, so fixed positions
// are checked as well as the way from number to name and back.
TEST(CodePages, NamesInNumberOrder)
{
    EXPECT_EQ(odtGetCodePageCount(), 42);
    EXPECT_STREQ(odtGetCodePageName(0), "undefined");
    EXPECT_STREQ(odtGetCodePageName(1), "ascii");
    EXPECT_STREQ(odtGetCodePageName(12), "dos850");
    EXPECT_STREQ(odtGetCodePageName(30), "ansi_1252");
    EXPECT_STREQ(odtGetCodePageName(41), "ansi_950");
    EXPECT_EQ(odtGetCodePageName(-1), nullptr);
    EXPECT_EQ(odtGetCodePageName(42), nullptr);
    // Each name must lead back to its own number. If two pages shared a name, the lookup could
    // return only one of them and the other would fail here.
    for (int page = 0; page < odtGetCodePageCount(); ++page)
    {
        int found = -1;
        ASSERT_EQ(odtFindCodePage(odtGetCodePageName(page), &found), 1) << page;
        EXPECT_EQ(found, page);
    }
    int found = -1;
    EXPECT_EQ(odtFindCodePage("ANSI_1252", &found), 1);
    EXPECT_EQ(found, 30);
    // The whole name has to match; a known name with something after it is unknown.
    EXPECT_EQ(odtFindCodePage("ansi_1252x", &found), 0);
    EXPECT_EQ(odtFindCodePage("", &found), 0);
    EXPECT_EQ(odtFindCodePage(nullptr, &found), 0);
}

// Table-driven: each row names a page, a byte and the expected outcome. Pages are looked up by
// name, so the rows do not depend on page numbers.
TEST(CodePages, BytesThroughPages)
{
    StartKit();
    struct Case
    {
        const char* m_Page;
        unsigned m_Byte;
        // Expected return value of odtMapChar, which also decides whether m_Wide is compared. In
        // rows with 0 here, m_Wide is only a filler.
        int m_Mapped;
        std::uint16_t m_Wide;
    };
    const Case cases[] = {
        {"ansi_1252", 0xE9, 1, 0x00E9}, // e acute
        {"ansi_1252", 0x80, 1, 0x20AC}, // euro sign
        {"ansi_1252", 0x81, 0, 0},      // left undefined by the page
        {"iso8859-1", 0xE9, 1, 0x00E9}, {"dos850", 0x82, 1, 0x00E9},
        {"dos437", 0xE1, 1, 0x00DF},    // sharp s
        {"ansi_1251", 0xC0, 1, 0x0410}, // Cyrillic A
        {"iso8859-7", 0xC1, 1, 0x0391}, // Greek Alpha
        {"mac-roman", 0x8E, 1, 0x00E9}, {"ascii", 0x41, 1, 0x0041},
        {"ascii", 0xE9, 0, 0},          {"undefined", 0x41, 0, 0},
        {"ansi_932", 0x41, 1, 0x0041}, // double-byte pages map single bytes
        {"ansi_932", 0xB1, 1, 0xFF71}, // half-width katakana
        {"ansi_932", 0x82, 0, 0},      // a lead byte alone is no character
        {"ansi_936", 0xB0, 0, 0},       {"big5", 0x30, 1, 0x0030},
    };
    for (const Case& c : cases)
    {
        int page = -1;
        ASSERT_EQ(odtFindCodePage(c.m_Page, &page), 1) << c.m_Page;
        std::uint16_t wide = 0;
        EXPECT_EQ(odtMapChar(page, c.m_Byte, &wide), c.m_Mapped) << c.m_Page << " " << c.m_Byte;
        if (c.m_Mapped)
        {
            EXPECT_EQ(wide, c.m_Wide) << c.m_Page << " " << c.m_Byte;
        }
    }
    std::uint16_t wide = 0;
    // Each of these calls has one argument just outside its range: bytes end at 255 and pages run
    // from 0 to 41.
    EXPECT_EQ(odtMapChar(30, 256, &wide), 0);
    EXPECT_EQ(odtMapChar(42, 0x41, &wide), 0);
    EXPECT_EQ(odtMapChar(-1, 0x41, &wide), 0);
}

// Same scheme for pairs of bytes. Rows that fail cover a bad trail byte, a first byte that is no
// lead byte, and pages that have no pairs at all.
TEST(CodePages, PairsThroughDoubleBytePages)
{
    StartKit();
    struct Case
    {
        const char* m_Page;
        unsigned m_Lead;
        unsigned m_Trail;
        int m_Mapped;
        std::uint16_t m_Wide;
    };
    const Case cases[] = {
        {"dos932", 0x82, 0xA0, 1, 0x3042},   {"ansi_932", 0x82, 0xA0, 1, 0x3042}, // hiragana a
        {"ansi_932", 0x83, 0x5C, 1, 0x30BD}, // a trail byte in the ASCII range
        {"ansi_936", 0xB0, 0xA1, 1, 0x554A}, {"gb2312", 0xB0, 0xA1, 1, 0x554A},
        {"big5", 0xA4, 0x40, 1, 0x4E00},     {"ansi_950", 0xA4, 0x40, 1, 0x4E00},
        {"ksc5601", 0xB0, 0xA1, 1, 0xAC00},  {"ansi_949", 0xB0, 0xA1, 1, 0xAC00},
        {"johab", 0x88, 0x61, 1, 0xAC00},    {"ansi_932", 0x82, 0x20, 0, 0}, // no trail byte
        {"ansi_932", 0x41, 0x42, 0, 0},                                      // no lead byte
        {"ansi_1252", 0xE9, 0xE9, 0, 0}, // a single-byte page has no pairs
        {"undefined", 0x82, 0xA0, 0, 0},
    };
    for (const Case& c : cases)
    {
        int page = -1;
        ASSERT_EQ(odtFindCodePage(c.m_Page, &page), 1) << c.m_Page;
        std::uint16_t wide = 0;
        EXPECT_EQ(odtMapDoubleByte(page, c.m_Lead, c.m_Trail, &wide), c.m_Mapped)
            << c.m_Page << " " << c.m_Lead << " " << c.m_Trail;
        // The output is defined only when the call returns 1, so it is not looked at after a
        // refusal.
        if (c.m_Mapped)
        {
            EXPECT_EQ(wide, c.m_Wide) << c.m_Page << " " << c.m_Lead << " " << c.m_Trail;
        }
    }
    std::uint16_t wide = 0;
    // The trail byte is one past the largest byte value; the next two calls use page numbers just
    // outside the valid range.
    EXPECT_EQ(odtMapDoubleByte(38, 0x82, 256, &wide), 0);
    EXPECT_EQ(odtMapDoubleByte(42, 0x82, 0xA0, &wide), 0);
    EXPECT_EQ(odtMapDoubleByte(-1, 0x82, 0xA0, &wide), 0);
    EXPECT_EQ(odtMapDoubleByte(38, 0x82, 0xA0, nullptr), 0);
    // Must directly follow the call with the null output, because the kit keeps only the number of
    // the last failure.
    EXPECT_EQ(odtGetLastError(), ODT_ERR_BAD_ARGUMENT);
}

TEST(CodePages, AsciiLettersThroughEveryPageThatMapsThem)
{
    StartKit();
    const std::string text = "Layer1";
    // Starts at 1 because page 0, "undefined", maps no byte at all.
    for (int page = 1; page < odtGetCodePageCount(); ++page)
    {
        for (char c : text)
        {
            // The kit takes the byte as an unsigned int. Without the cast, a negative char would
            // become a huge number instead of a value from 128 to 255.
            std::uint16_t wide = 0;
            ASSERT_EQ(odtMapChar(page, static_cast<unsigned char>(c), &wide), 1)
                << odtGetCodePageName(page);
            EXPECT_EQ(wide, static_cast<std::uint16_t>(c)) << odtGetCodePageName(page);
        }
    }
}

// Binary mode keeps the bytes exactly as stored, and the buffer iterators do not skip white space.
// A file that cannot be opened gives an empty string, which the caller has to check.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes with the checksum the kit expects after them.
std::string WithChecksum(std::string bytes)
{
    // Covers every byte passed in, so the argument must not still end with an old checksum.
    const std::uint32_t crc =
        kit::Crc32_G(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Lowest byte first: a checksum of 0x11223344 is appended as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((crc >> (8 * i)) & 0xFF);
    return bytes;
}

// Damages a good data file in one way per case and expects each start to be refused for its own
// reason. Every refusal leaves the kit stopped, which the later checks use; the last step starts
// it again from an unchanged copy.
TEST(CodePages, StartRefusedWithoutAnIntactDataFile)
{
    const std::string good = ReadAll(DataFilePath());
    ASSERT_FALSE(good.empty());
    std::string flipped = good;
    // Flips one bit in the middle and keeps the length, so only the checksum can reveal the
    // damage.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x01);
    std::string badMagic = good;
    // This breaks the checksum too, yet the expected text is about the kind of file: that check
    // has to report first.
    badMagic[0] = 'X';
    struct Case
    {
        const char* m_Name;
        std::string m_Bytes;
        // Part of the expected error text. All cases share one error number, so only the text
        // shows which check refused the file.
        const char* m_Text;
    };
    // The two pair-table cases get a fresh checksum, so they pass that check and fail on the
    // tables themselves. The second first drops the 4 old checksum bytes and then adds "xy", hence
    // exactly 2 bytes too many.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() - 1), "is damaged"},
        {"longer", good + "x", "is damaged"},
        {"no_pair_tables", WithChecksum(good.substr(0, kit::GetDataTablesSize_G(42))),
         "two-byte tables end early"},
        {"pair_tables_longer", WithChecksum(good.substr(0, good.size() - 4) + "xy"),
         "2 bytes too many"},
        {"one_bit_flipped", flipped, "checksum mismatch"},
        {"other_file", badMagic, "is not the kit's data file"},
        {"empty", "", "is damaged"},
    };
    for (const Case& c : cases)
    {
        const std::string path = WriteFile(std::string(c.m_Name) + "_adinit.dat", c.m_Bytes);
        EXPECT_EQ(odtInitialize(path.c_str()), 0) << c.m_Name;
        EXPECT_EQ(odtGetLastError(), ODT_ERR_DATA_FILE) << c.m_Name;
        EXPECT_NE(LastErrorText().find(c.m_Text), std::string::npos)
            << c.m_Name << ": " << LastErrorText();
    }
    EXPECT_EQ(odtInitialize("/no/such/folder/adinit.dat"), 0);
    EXPECT_NE(LastErrorText().find("cannot be opened"), std::string::npos);
    EXPECT_EQ(odtInitialize(nullptr), 0);

    // A kit that is not started loads nothing and maps nothing.
    const std::string drawing = WriteFile("d.dxf", "  0\nEOF\n");
    // The error number checked next shows that the load failed because the kit is stopped, not
    // because of this tiny drawing.
    EXPECT_EQ(odtLoadDrawing(drawing.c_str(), 1, 1), nullptr);
    EXPECT_EQ(odtGetLastError(), ODT_ERR_NOT_INITIALIZED);
    std::uint16_t wide = 0;
    // The letter A maps through this page when the kit runs, so the 0 comes from the stopped kit.
    EXPECT_EQ(odtMapChar(30, 0x41, &wide), 0);

    // The same bytes under a new path must be accepted. This shows that the refusals came from the
    // damage, and that a refused kit can be started again.
    const std::string copy = WriteFile("adinit.dat", good);
    EXPECT_EQ(odtInitialize(copy.c_str()), 1) << LastErrorText();
}

} // namespace
