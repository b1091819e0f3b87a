// Unit and code-page names of a drawing and its 8-bit text converted through code pages.
#include "dxfimport/AcadModel.h"
#include "kscore/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iconv.h>
#include <set>

namespace
{

// A drawing holding only a header with these values.
class HeaderDrawing
{
public:
    HeaderDrawing(const std::string& insUnits, const std::string& codePage)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and a model can open it as soon as the constructor returns. Both values go in
        // verbatim, which lets a test write numbers outside the named units.
        std::ofstream(m_Path) << "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n"
                              << "  9\n$INSUNITS\n 70\n"
                              << insUnits << "\n  9\n$DWGCODEPAGE\n  3\n"
                              << codePage << "\n  0\nENDSEC\n  0\nEOF\n";
    }
    const std::string& Path() const { return m_Path; }

private:
    kstest::TempFolder m_Folder{"dxf_header"};
    // Must stay declared after m_Folder: members are initialised in declaration order and this
    // path is built from the folder.
    std::string m_Path = (m_Folder / "header.dxf").string();
};

// Text in a code page, made by iconv from UTF-8.
std::string Encode(const char* iconvName, const std::string& utf8)
{
    // iconv_open takes the target encoding first and the source second.
    iconv_t converter = iconv_open(iconvName, "UTF-8");
    // EXPECT rather than ASSERT, because the ASSERT macros work only in functions returning void.
    EXPECT_NE(reinterpret_cast<iconv_t>(-1), converter) << iconvName;
    std::string in = utf8;
    // Room for four output bytes per input byte and four spare, as iconv fails when the output
    // buffer is too small.
    std::string out(4 * utf8.size() + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    EXPECT_NE(static_cast<size_t>(-1), iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft));
    iconv_close(converter);
    // iconv has lowered outLeft by what it wrote, so the difference is the encoded length. "Слой
    // медь" is 17 bytes of UTF-8, giving a buffer of 72; CP1251 fills 9 of them, outLeft is 63 and
    // 9 bytes remain.
    out.resize(out.size() - outLeft);
    return out;
}

TEST(TextConversionTest, UnitNames)
{
    struct Case
    {
        const char* m_InsUnits;
        const char* m_Name;
    };
    // -1 and 21 lie just outside the named range and must read like 0, as "none"; 20 is the
    // highest number with a name of its own.
    const Case cases[] = {
        {"-1", "none"},    {"0", "none"},  {"4", "millimeters"}, {"18", "astronomical units"},
        {"20", "parsecs"}, {"21", "none"},
    };
    for (const Case& c : cases)
    {
        const HeaderDrawing drawing(c.m_InsUnits, "ANSI_1252");
        const AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
        ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
        EXPECT_EQ(AString(c.m_Name), model.GetUnitsName()) << c.m_InsUnits;
    }
    // Before a drawing is loaded: inches.
    EXPECT_EQ(AString("inches"), AcadModel(nullptr, KS_KIT_DIR).GetUnitsName());
}

TEST(TextConversionTest, CodePageNames)
{
    const AcadModel none(nullptr, KS_KIT_DIR);
    const std::vector<AString> names = none.GetCodePageNames();
    ASSERT_EQ(41u, names.size());
    EXPECT_EQ(AString("ascii"), names.front());
    EXPECT_EQ(AString("ansi_950"), names.back());
    AString name;
    // Without a drawing the call still succeeds and reports a default page.
    EXPECT_TRUE(none.GetCodePageName(name));
    EXPECT_EQ(AString("dos850"), name);

    const HeaderDrawing drawing("4", "ANSI_1251");
    const AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
    EXPECT_TRUE(model.GetCodePageName(name));
    EXPECT_EQ(AString("ansi_1251"), name);

    // Numbers of a damaged or newer drawing.
    for (int page : {-1, 42, 1000, -32768})
    {
        EXPECT_EQ(AString("undefined"), GetCodePageName_G(page)) << page;
        // Filled beforehand, so that the empty result proves the failing call cleared it. A page
        // number without a name empties the output, whereas an unknown page name leaves it alone.
        AString out("stale");
        EXPECT_FALSE(ConvertTextThrough_G(page, "Layer1", out)) << page;
        EXPECT_TRUE(out.IsEmpty());
    }
}

TEST(TextConversionTest, AsciiNameThroughEveryPage)
{
    const AcadModel model(nullptr, KS_KIT_DIR);
    for (const AString& page : model.GetCodePageNames())
    {
        AString out;
        EXPECT_TRUE(model.ConvertText("Layer1", page, out)) << page.ToUtf8();
        EXPECT_EQ(AString("Layer1"), out) << page.ToUtf8();
    }
    // "undefined" maps nothing: it fails at the first byte.
    AString out("stale");
    // The loop above expects success from each listed page, so "undefined" can't be in that list,
    // yet it is accepted as a page name: the output is emptied, unlike with "ansi_9999" below.
    EXPECT_FALSE(model.ConvertText("Layer1", "undefined", out));
    EXPECT_TRUE(out.IsEmpty());
    // An empty text is the empty string through any page; an unknown page leaves the output.
    out = "stale";
    EXPECT_TRUE(model.ConvertText("", "dos437", out));
    EXPECT_TRUE(out.IsEmpty());
    out = "stale";
    EXPECT_FALSE(model.ConvertText("Layer1", "ansi_9999", out));
    // A name far longer than any page name has to be refused like an unknown one. Neither of these
    // two calls may touch the output, so one check covers both.
    EXPECT_FALSE(model.ConvertText("Layer1", AString(std::string(300, 'a')), out));
    EXPECT_EQ(AString("stale"), out);
}

TEST(TextConversionTest, NamesThroughTheirPages)
{
    struct Case
    {
        const char* m_Name;
        const char* m_Page; // the kit's name, in any case
        std::string m_Bytes;
        const char* m_Utf8; // what the name reads as
        // The expected return value; when false, m_Utf8 is the part converted before the stop.
        bool m_Complete;
    };
    // The second bytes of ソ and 表 in code page 932 are 0x5C, the backslash, so a trail byte must
    // not be taken for the start of an escape. The surrogate pair D83D DE00 joins to 0x10000 +
    // 0xF400 + 0x200 = U+1F600. In "lead_without_trail" the space after 0x82 is no valid trail
    // byte. The last literal is split because "cd" would otherwise be read as more hex digits of
    // \xe9.
    const Case cases[] = {
        {"e_acute_ansi_1252", "ANSI_1252", "\xe9", "\xc3\xa9", true},
        {"cyrillic_ansi_1251", "ansi_1251", Encode("CP1251", "Слой медь"), "Слой медь", true},
        {"greek_iso8859_7", "iso8859-7", Encode("ISO-8859-7", "Στρώμα"), "Στρώμα", true},
        {"escapes_anywhere", "ansi_1252", "Cu\\U+00E9\\U+4e2D-\\U+0416", "Cué中-Ж", true},
        {"surrogate_pair", "ascii", "\\U+D83D\\U+DE00", "\xf0\x9f\x98\x80", true},
        {"short_escape_is_text", "ansi_1252", "\\U+4E2", "\\U+4E2", true},
        {"not_hex_is_text", "ansi_1252", "\\U+4G2D", "\\U+4G2D", true},
        {"japanese_ansi_932", "ansi_932", Encode("CP932", "銅層ソ1ｱ"), "銅層ソ1ｱ", true},
        {"japanese_dos932", "DOS932", Encode("CP932", "表示"), "表示", true},
        {"chinese_gb2312", "gb2312", Encode("GB2312", "铜层"), "铜层", true},
        {"chinese_big5", "big5", Encode("BIG5", "銅層"), "銅層", true},
        {"korean_ansi_949", "ansi_949", Encode("CP949", "구리 층"), "구리 층", true},
        {"korean_johab", "johab", Encode("JOHAB", "구리"), "구리", true},
        {"lead_without_trail", "ansi_932", Encode("CP932", "銅") + "\x82 x", "銅", false},
        {"lead_byte_at_end", "ansi_936", "a\xb0", "a", false},
        // ASCII lacks 0xE9: the part before it is kept.
        {"stops_at_unmapped", "ascii",
         "ab\xe9"
         "cd",
         "ab", false},
    };
    const AcadModel model(nullptr, KS_KIT_DIR);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        AString out;
        EXPECT_EQ(c.m_Complete, model.ConvertText(c.m_Bytes, c.m_Page, out));
        // Compared for failing cases too, which checks that the converted beginning is kept.
        EXPECT_EQ(AString::FromUtf8(c.m_Utf8), out) << out.ToUtf8();
    }

    // Through the drawing's own page.
    const HeaderDrawing drawing("4", "ANSI_1251");
    const AcadModel cyrillic(drawing.Path().c_str(), KS_KIT_DIR);
    AString out;
    // No page is passed here, so the one named in the header, ANSI_1251, has to be used.
    EXPECT_TRUE(cyrillic.ConvertText(Encode("CP1251", "Медь"), out));
    EXPECT_EQ(AString::FromUtf8("Медь"), out);
}

TEST(TextConversionTest, NonAsciiLayerNamesOfAnR2010Drawing)
{
    // The import is tried in a separate process, and a non-zero exit status skips the test instead
    // of failing it.
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-ezdxf is not installed; the ezdxf check is skipped";
    const kstest::TempFolder folder("dxf_r2010_names");
    const std::string stem = (folder / "names_").string();
    const std::string script = (folder / "write.py").string();
    // Closed at the end of the statement, so the script is complete on disk before python3 runs
    // it. It saves each of three code pages as text and as binary, six drawings named stem + page
    // + form.
    std::ofstream(script) << R"(
import sys, ezdxf
names = ['Медь', 'Στρώμα', '铜层', 'Plan Слой é 中']
for page in ('ANSI_1252', 'ANSI_1251', 'ANSI_936'):
    doc = ezdxf.new('R2010')
    doc.header['$DWGCODEPAGE'] = page
    msp = doc.modelspace()
    for name in names:
        doc.layers.add(name)
        msp.add_line((0, 0), (1, 1), dxfattribs={'layer': name})
    doc.saveas(sys.argv[1] + page + '.dxf')
    doc.saveas(sys.argv[1] + page + '_bin.dxf', fmt='bin')
)";
    ASSERT_EQ(0, std::system(("/usr/bin/python3 " + script + " " + stem).c_str()));
    const char* written[] = {"Медь", "Στρώμα", "铜层", "Plan Слой é 中"};
    // The same four names must come back whatever page the header states, even those that page
    // can't encode, such as 铜层 under ANSI_1252.
    for (const char* page : {"ANSI_1252", "ANSI_1251", "ANSI_936"})
        for (const char* form : {"", "_bin"})
        {
            const std::string path = stem + page + form + ".dxf";
            SCOPED_TRACE(path);
            AcadModel model(path.c_str(), KS_KIT_DIR);
            ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
            const std::unique_ptr<DrawingLayerMap> layers = model.GetDrawingLayers();
            ASSERT_NE(nullptr, layers);
            // Only the presence of the written names is checked, since a new ezdxf drawing brings
            // layers of its own, such as "0".
            std::set<std::string> shown;
            for (const auto& [name, layer] : *layers)
            {
                AString display;
                EXPECT_TRUE(model.ConvertText(name.ASCII(), display)) << name.ToUtf8();
                shown.insert(display.ToUtf8());
            }
            for (const char* name : written)
                EXPECT_EQ(1u, shown.count(name)) << name;
        }
}

} // namespace
