// Whole files: the DWG check, the sample drawings' text and binary twins, drawings ezdxf writes.
#include "KitFixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

using namespace kittest;

namespace
{

// The answer of odtCheckFile has three outcomes by sign: below zero the file is no DWG, zero it is
// an intact one, above zero it is damaged or cannot be opened. The last part shows that a zero
// from the check does not promise that odtLoadDrawing succeeds.
TEST(DrawingFiles, CheckFileTellsDwgFromDxf)
{
    StartKit();
    // 256 zero bytes behind the six-letter version tag make a 262-byte file, long enough for the
    // check. The same tag with only two zero bytes counts as damaged.
    const std::string header(0x100, '\0');
    struct Case
    {
        const char* m_Name;
        std::string m_Bytes;
        int m_Sign; // -1 no DWG, 0 intact, 1 damaged
    };
    // The two strings with zero bytes inside give their length, 8 and 22. Built from the literal
    // alone they would stop at the first zero, so "too_short" would write six bytes and the binary
    // DXF mark would lose its last one.
    const Case cases[] = {
        {"r2000_dwg", "AC1015" + header, 0},
        {"r2018_dwg", "AC1032" + header, 0},
        {"unknown_version", "AC1099" + header, 1},
        {"too_short", std::string("AC1015\0\0", 8), 1},
        {"text_dxf", "  0\nSECTION\n", -1},
        {"binary_dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), -1},
        {"anything_else", "hello", -1},
    };
    for (const Case& c : cases)
    {
        const std::string path = WriteFile(c.m_Name, c.m_Bytes);
        const int result = odtCheckFile(path.c_str());
        // The subtraction turns any result into -1, 0 or 1, so the table fixes the sign and leaves
        // the size of the number open.
        EXPECT_EQ((result > 0) - (result < 0), c.m_Sign) << c.m_Name;
    }
    EXPECT_GT(odtCheckFile("/no/such/file.dwg"), 0);

    // A DWG header without sections passes the check but does not load.
    const std::string dwg = WriteFile("drawing.dwg", "AC1015" + header);
    // A failed load returns null and its reason is read from odtGetLastError before the next load,
    // which here fails for another reason.
    EXPECT_EQ(odtLoadDrawing(dwg.c_str(), 1, 1), nullptr);
    EXPECT_EQ(odtGetLastError(), ODT_ERR_FORMAT);
    EXPECT_EQ(odtLoadDrawing("/no/such/file.dxf", 1, 1), nullptr);
    EXPECT_EQ(odtGetLastError(), ODT_ERR_OPEN_FILE);
}

// A host's open hook that opens whatever it is given, as fopen does.
FILE* OpenAnything(const char* path)
{
    return std::fopen(path, "rb");
}

// Only regular files are read: a named pipe would wait for a writer (and the check would eat
// what the load then needs), a device never ends, and the system's files say they are empty.
TEST(DrawingFiles, OnlyRegularFilesAreOpened)
{
    const std::string pipe =
        ::testing::TempDir() + "kit_drawing_pipe_" + std::to_string(::getpid());
    ::unlink(pipe.c_str());
    // mkfifo fails when the name exists, so a pipe left by an earlier run is removed first. The
    // process id in the name keeps runs side by side apart.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = ::testing::TempDir();
    // A single name of 304 characters is over the usual limit of 255, so opening it fails for its
    // length and not because the file is missing.
    const std::string longName = folder + "/" + std::string(300, 'n') + ".dxf";
    struct Case
    {
        const char* m_Name;
        std::string m_Path;
        const char* m_Text;
    };
    const Case cases[] = {
        {"named_pipe", pipe, "the file is not a regular file (a named pipe)"},
        {"device", "/dev/urandom", "the file is not a regular file (a device)"},
        {"system_file", "/proc/self/status",
         "the file is not a regular file (a file of the system's whose size is not known)"},
        {"folder", folder, "the file is not a regular file (a folder)"},
        {"missing", folder + "/no_such_drawing.dxf", "there is no such file"},
        {"name_too_long", longName, "the file name is too long"},
    };
    OdtHooks anything{};
    anything.openFile = OpenAnything;
    // Null stands for the kit's own open. Both rounds expect the same texts, so refusing a file
    // must not depend on who opened it.
    const OdtHooks* const choices[] = {nullptr, &anything};
    for (const OdtHooks* installed : choices)
    {
        for (const Case& c : cases)
        {
            // m_Name is a plain char pointer, so one side is made a std::string to compare the
            // letters and not the addresses.
            if (installed && c.m_Name == std::string("named_pipe"))
                continue; // fopen itself would wait for a writer
            StartKit();
            odtSetHooks(installed);
            const char* how = installed ? "host's open" : "kit's open";
            EXPECT_GT(odtCheckFile(c.m_Path.c_str()), 0) << c.m_Name << ", " << how;
            EXPECT_EQ(odtGetLastError(), ODT_ERR_OPEN_FILE) << c.m_Name << ", " << how;
            EXPECT_NE(LastErrorText().find(c.m_Text), std::string::npos)
                << c.m_Name << ", " << how << ": " << LastErrorText();
            EXPECT_EQ(odtLoadDrawing(c.m_Path.c_str(), 1, 1), nullptr) << c.m_Name;
            EXPECT_NE(LastErrorText().find(c.m_Text), std::string::npos)
                << c.m_Name << ", " << how << ": " << LastErrorText();
        }
    }
    // Puts the kit's own open back, so the hook does not outlast this test.
    odtSetHooks(nullptr);
    ::unlink(pipe.c_str());
}

// What a walk sees of an entity, for comparing two readings of one drawing.
struct Seen
{
    std::string m_Type;
    std::string m_Layer;
    // Which numbers stand here, and in what order, depends on the kind; Walk leaves it empty for
    // kinds it has no case for, and those are compared by type and layer alone.
    std::vector<double> m_Numbers;
    bool operator==(const Seen&) const = default;
};

// Flattens a drawing into a list in reading order. The number for lightweight polylines is asked
// of each drawing at run time, so it comes in as lwKind and cannot be a case label below.
std::vector<Seen> Walk(OdtDrawing* drawing, int lwKind)
{
    std::vector<Seen> seen;
    for (const Entity& entity : ListEntities(drawing))
    {
        Seen one{entity.m_Header.name, "", {}};
        OdtLayer layer{};
        // The layer's name is kept instead of its handle, so two readings are compared by name.
        // When the handle finds no layer the name stays empty.
        if (odtGetLayerByHandle(drawing, entity.m_Header.layer, &layer))
            one.m_Layer = layer.name;
        const OdtEntityData& data = entity.m_Data;
        switch (entity.m_Header.kind)
        {
        case ODT_KIND_LINE:
            // x and y of both ends: a line from (1, 2) to (3, 4) gives {1, 2, 3, 4}.
            // ReadsWhatEzdxfWrites picks numbers by position, so a new value here or in the other
            // cases shifts what it reads.
            one.m_Numbers = {data.line.pt0[0], data.line.pt0[1], data.line.pt1[0],
                             data.line.pt1[1]};
            break;
        case ODT_KIND_CIRCLE:
            one.m_Numbers = {data.circle.pt0[0], data.circle.pt0[1], data.circle.radius};
            break;
        case ODT_KIND_ARC:
            // The start angle is at index 2, in radians.
            one.m_Numbers = {data.arc.pt0[0], data.arc.radius, data.arc.startangle,
                             data.arc.endangle};
            break;
        case ODT_KIND_INSERT:
            one.m_Numbers = {data.insert.pt0[0], data.insert.pt0[1], data.insert.xscale,
                             data.insert.rotation};
            break;
        case ODT_KIND_VERTEX:
            one.m_Numbers = {data.vertex.pt0[0], data.vertex.pt0[1], data.vertex.bulge};
            break;
        default:
            if (entity.m_Header.kind == lwKind)
                one.m_Numbers = BlobValues(data.lwpolyline);
            break;
        }
        seen.push_back(one);
    }
    return seen;
}

// Both twins were written from one drawing: text rounds numbers (old writers to a few
// digits), binary keeps them exactly.
void ExpectSameEntities(const std::vector<Seen>& text, const std::vector<Seen>& binary,
                        const std::string& what)
{
    // The sizes must match before anything is indexed. A failed ASSERT leaves only this helper;
    // the test that called it goes on.
    ASSERT_EQ(text.size(), binary.size()) << what;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        EXPECT_EQ(text[i].m_Type, binary[i].m_Type) << what << " entity " << i;
        EXPECT_EQ(text[i].m_Layer, binary[i].m_Layer) << what << " entity " << i;
        ASSERT_EQ(text[i].m_Numbers.size(), binary[i].m_Numbers.size()) << what << " entity " << i;
        // The allowance grows with the value: 0.00001 around zero, about 0.01 at 1000. Without the
        // added 1, a zero in the binary twin would demand an exact zero in the text.
        for (std::size_t k = 0; k < text[i].m_Numbers.size(); ++k)
            EXPECT_NEAR(text[i].m_Numbers[k], binary[i].m_Numbers[k],
                        1e-5 * (1 + std::abs(binary[i].m_Numbers[k])))
                << what << " entity " << i << " number " << k;
    }
}

TEST(DrawingFiles, SampleTwinsGiveTheSameEntities)
{
    const std::filesystem::path folder = std::filesystem::path(KS_SAMPLES_DIR) / "acadsharp";
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "no sample drawings at " << folder << "; the twins check is skipped";
    StartKit();
    int pairs = 0;
    for (const char* version :
         {"AC1009", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"})
    {
        const std::string base = (folder / ("sample_" + std::string(version))).string();
        const std::string textPath = base + "_ascii.dxf";
        const std::string binaryPath = base + "_binary.dxf";
        // A version without both twins is passed over. The count of pairs at the end makes the
        // test fail if that happened to all of them.
        if (!std::filesystem::exists(textPath) || !std::filesystem::exists(binaryPath))
            continue;
        EXPECT_LT(odtCheckFile(textPath.c_str()), 0);
        Loaded text(odtLoadDrawing(textPath.c_str(), 1, 1));
        ASSERT_TRUE(text) << textPath << ": " << LastErrorText();
        Loaded binary(odtLoadDrawing(binaryPath.c_str(), 1, 1));
        ASSERT_TRUE(binary) << binaryPath << ": " << LastErrorText();
        // Both files end in .dxf, so this shows that the binary form was recognised from the
        // content.
        EXPECT_EQ(odtGetHeader(binary.get())->isBinary, 1);
        const auto seen = Walk(text.get(), odtGetLwPolylineType(text.get()));
        // Two empty walks would count as equal, so the comparison means something only when
        // entities were found.
        EXPECT_FALSE(seen.empty()) << version;
        ExpectSameEntities(seen, Walk(binary.get(), odtGetLwPolylineType(binary.get())), version);
        EXPECT_EQ(ListLayers(text.get()).size(), ListLayers(binary.get()).size()) << version;
        ++pairs;
        const std::string dwg = base + ".dwg";
        if (std::filesystem::exists(dwg))
        {
            EXPECT_EQ(odtCheckFile(dwg.c_str()), 0) << dwg;
        }
    }
    EXPECT_GT(pairs, 0);
}

TEST(DrawingFiles, ReadsWhatEzdxfWrites)
{
    // A nonzero status covers both a missing interpreter and a missing module; either way the test
    // is skipped, not failed.
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-ezdxf is not installed; the ezdxf check is skipped";
    // The empty file only yields a path in the test's folder. The script appends to it, as in stem
    // + "R12.dxf" and stem + "R12_bin.dxf", and the loop below builds the same names.
    const std::string stem = WriteFile("ezdxf", "");
    const std::string script = WriteFile("write.py", R"(
import sys, ezdxf
for version in ('R12', 'R2000', 'R2018'):
    doc = ezdxf.new(version)
    doc.layers.add('Copper', color=1)
    doc.layers.add('Hidden', color=5).off()
    msp = doc.modelspace()
    msp.add_line((1, 2), (3, 4), dxfattribs={'layer': 'Copper'})
    msp.add_circle((5, 6), 0.75)
    msp.add_arc((0, 0), 2, 30, 120)
    block = doc.blocks.new('PAD')
    block.add_line((0, 0), (1, 0))
    msp.add_blockref('PAD', (7, 8), dxfattribs={'xscale': 2, 'yscale': 2, 'rotation': 45})
    if version == 'R12':
        msp.add_polyline2d([(0, 0, 0.1, 0.2, 0.5), (1, 0, 0, 0, 0)], format='xyseb')
    else:
        msp.add_lwpolyline([(0, 0, 0.1, 0.2, 0.5), (1, 0, 0, 0, -0.25)], format='xyseb', close=True)
    doc.saveas(sys.argv[1] + version + '.dxf')
    doc.saveas(sys.argv[1] + version + '_bin.dxf', fmt='bin')
)");
    ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + stem).c_str()), 0);
    StartKit();
    for (const char* version : {"R12", "R2000", "R2018"})
    {
        Loaded text(odtLoadDrawing((stem + version + ".dxf").c_str(), 1, 1));
        ASSERT_TRUE(text) << version << ": " << LastErrorText();
        Loaded binary(odtLoadDrawing((stem + version + "_bin.dxf").c_str(), 1, 1));
        ASSERT_TRUE(binary) << version << ": " << LastErrorText();
        const auto seen = Walk(text.get(), odtGetLwPolylineType(text.get()));
        ExpectSameEntities(seen, Walk(binary.get(), odtGetLwPolylineType(binary.get())), version);
        // At least five and not exactly five, because an R12 polyline is followed by its vertices
        // as entities of their own. The indexes below follow the order of the script: line,
        // circle, arc, insert.
        ASSERT_GE(seen.size(), 5u) << version;
        EXPECT_EQ(seen[0].m_Type, "LINE");
        EXPECT_EQ(seen[0].m_Layer, "Copper");
        // These values have exact binary forms, so even the text file must return them without any
        // allowance.
        EXPECT_EQ(seen[0].m_Numbers, (std::vector<double>{1, 2, 3, 4}));
        EXPECT_EQ(seen[1].m_Numbers, (std::vector<double>{5, 6, 0.75}));
        // The script gives degrees and the kit returns radians: 30 becomes about 0.5236.
        EXPECT_NEAR(seen[2].m_Numbers[2], 30 * 3.14159265358979323846 / 180, 1e-12);
        EXPECT_EQ(seen[3].m_Type, "INSERT");
        EXPECT_NEAR(seen[3].m_Numbers[3], 45 * 3.14159265358979323846 / 180, 1e-12);
        std::map<std::string, int> colours;
        for (const OdtLayer& layer : ListLayers(text.get()))
            colours[layer.name] = layer.color;
        EXPECT_EQ(colours["Copper"], 1) << version;
        // A layer that is switched off has its colour negated, so colour 5 reads as -5.
        EXPECT_EQ(colours["Hidden"], -5) << version;
        const auto inserts = OfKind(ListEntities(text.get()), ODT_KIND_INSERT);
        ASSERT_EQ(inserts.size(), 1u);
        // The insert's block header handle picks the block's own entities. Three are expected: the
        // line at index 1 with the block's begin and end around it.
        const auto pad = ListEntities(text.get(), inserts[0].m_Data.insert.blockheader);
        ASSERT_EQ(pad.size(), 3u) << version;
        EXPECT_EQ(pad[1].m_Header.kind, ODT_KIND_LINE);
        if (std::string(version) != "R12")
        {
            const auto polylines =
                OfKind(ListEntities(text.get()), odtGetLwPolylineType(text.get()));
            ASSERT_EQ(polylines.size(), 1u);
            EXPECT_EQ(polylines[0].m_Data.lwpolyline.flags & ODT_LWPLINE_CLOSED,
                      ODT_LWPLINE_CLOSED);
            // The script writes x, y, start width, end width, bulge; the kit gives the bulge
            // before the widths. So (0, 0, 0.1, 0.2, 0.5) comes back as 0, 0, 0.5, 0.1, 0.2.
            EXPECT_EQ(BlobValues(polylines[0].m_Data.lwpolyline),
                      (std::vector<double>{0, 0, 0.5, 0.1, 0.2, 1, 0, -0.25, 0, 0}));
        }
    }
}

} // namespace
