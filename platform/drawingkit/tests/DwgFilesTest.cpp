// DWG drawings: the sample drawing in each DWG version against its DXF twin, and damaged files.
#include "KitFixtures.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace kittest;

namespace
{

std::filesystem::path SampleFolder()
{
    return std::filesystem::path(KS_SAMPLES_DIR) / "acadsharp";
}

// R14 names are in capitals, and its writer gave blanks and @ as _.
std::string Folded(std::string name, bool fold)
{
    // With fold set, "Top side@1" becomes "TOP_SIDE_1"; without it the name comes back unchanged.
    // ExpectSameDrawing folds both sides, so the twin's names meet the R14 ones.
    if (fold)
        for (char& c : name)
        {
            // Only a to z are changed, by plain arithmetic, so bytes outside ASCII stay as they
            // are whatever the locale.
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (c == ' ' || c == '@')
                c = '_';
        }
    return name;
}

// What a walk sees of one entity, with the entities of the block an INSERT names after it.
struct Seen
{
    std::string m_Type;
    std::string m_Layer;
    OdtHandle m_Handle = 0;
    std::vector<double> m_Numbers;
};

// Appends one Seen for each entity of the block to out, and after each INSERT the contents of its
// block, by calling itself. Handle 0 stands for the drawing's own entities. Both drawings go
// through the same steps, so equal drawings give lists that match index by index.
void Describe(OdtDrawing* drawing, OdtHandle block, bool fold, int depth, std::vector<Seen>& out)
{
    const int lwKind = odtGetLwPolylineType(drawing);
    for (const Entity& entity : ListEntities(drawing, block))
    {
        const OdtEntityHeader& header = entity.m_Header;
        const OdtEntityData& d = entity.m_Data;
        Seen seen{header.name, "", header.handle, {}};
        OdtLayer layer{};
        if (odtGetLayerByHandle(drawing, header.layer, &layer))
            seen.m_Layer = Folded(layer.name, fold);
        std::vector<double>& n = seen.m_Numbers;
        // Each list opens with the extrusion's three numbers and the colour, so the values that
        // belong to the kind start at index 4. When a mismatch names number 4 of a line, that is
        // the x of its first point.
        n.assign(header.extrusion, header.extrusion + 3);
        n.push_back(header.color);
        auto add = [&n](const double* values, int count)
        { n.insert(n.end(), values, values + count); };
        switch (header.kind)
        {
        case ODT_KIND_LINE:
            add(d.line.pt0, 3);
            add(d.line.pt1, 3);
            n.push_back(d.line.thickness);
            break;
        case ODT_KIND_POINT:
            add(d.point.pt0, 3);
            break;
        case ODT_KIND_CIRCLE:
            add(d.circle.pt0, 3);
            n.push_back(d.circle.radius);
            break;
        case ODT_KIND_ARC:
            add(d.arc.pt0, 3);
            n.insert(n.end(), {d.arc.radius, d.arc.startangle, d.arc.endangle});
            break;
        case ODT_KIND_ELLIPSE:
            add(d.ellipse.pt0, 3);
            add(d.ellipse.pt1offset, 3);
            n.insert(n.end(), {d.ellipse.minortomajor, d.ellipse.startparam, d.ellipse.endparam});
            break;
        case ODT_KIND_SOLID:
        case ODT_KIND_TRACE:
        case ODT_KIND_FACE3D:
            // Solids, traces and 3D faces are all read through the solid member, which relies on
            // the three keeping their corners in the same place.
            for (const double* corner : {d.solid.pt0, d.solid.pt1, d.solid.pt2, d.solid.pt3})
                add(corner, 3);
            break;
        case ODT_KIND_POLYLINE:
            // Of the polyline's own point only the height is taken; its corners follow from the
            // VERTEX entities.
            n.insert(n.end(), {d.polyline.pt0[2], d.polyline.defstartwidth, d.polyline.defendwidth,
                               double(d.polyline.flags)});
            break;
        case ODT_KIND_VERTEX:
            add(d.vertex.pt0, 3);
            n.insert(n.end(), {d.vertex.bulge, double(d.vertex.flags)});
            break;
        case ODT_KIND_BLOCK:
            add(d.block.pt0, 3);
            n.push_back(d.block.flags);
            break;
        case ODT_KIND_INSERT:
            add(d.insert.pt0, 3);
            // The block handle joins the list as a double, which holds whole numbers exactly up to
            // 2 to the 53rd. For a handle of 500 the later allowance is about 0.0000005, so a
            // neighbouring handle still shows as a difference.
            n.insert(n.end(), {d.insert.xscale, d.insert.yscale, d.insert.zscale, d.insert.rotation,
                               double(d.insert.numcols), double(d.insert.numrows),
                               double(d.insert.blockheader)});
            break;
        default:
            if (header.kind == lwKind)
            {
                // Per vertex the point, the bulge and both widths, whichever the data holds.
                const OdtLwPolylineData& poly = d.lwpolyline;
                const std::vector<double> values = BlobValues(poly);
                const bool bulges = poly.flags & ODT_LWPLINE_HASBULGES;
                const bool widths = poly.flags & ODT_LWPLINE_HASWIDTHS;
                // Numbers per vertex: 2 for the bare point, 3 with a bulge, 4 with widths, 5 with
                // both. The data has no gaps for what is absent, so each read below depends on
                // this step.
                const std::size_t per = 2 + (bulges ? 1 : 0) + (widths ? 2 : 0);
                EXPECT_EQ(values.size(), per * static_cast<std::size_t>(poly.numverts));
                n.insert(n.end(), {double(poly.numverts),
                                   double(poly.flags & (ODT_LWPLINE_CLOSED | ODT_LWPLINE_PLINEGEN)),
                                   poly.elevation});
                // Testing the whole group against the size keeps an incomplete last group from
                // being read past the end; the expectation above has already reported it.
                for (std::size_t at = 0; at + per <= values.size(); at += per)
                {
                    n.insert(n.end(), {values[at], values[at + 1], bulges ? values[at + 2] : 0});
                    // Widths are the last two of a group: at + 3 when there are bulges, at + 2
                    // when not. Without widths the constant width is written twice, so a polyline
                    // comes out the same whether its single width is stored once or at each
                    // vertex.
                    if (widths)
                        add(&values[at + per - 2], 2);
                    else
                        n.insert(n.end(), {poly.constwidth, poly.constwidth});
                }
            }
            break;
        }
        out.push_back(seen);
        // Handle 0 must not be followed, since it would list the drawing's own entities again. The
        // depth limit ends the walk at the third level of nesting, even for blocks that insert
        // each other in a circle.
        if (header.kind == ODT_KIND_INSERT && d.insert.blockheader != 0 && depth < 3)
            Describe(drawing, d.insert.blockheader, fold, depth + 1, out);
    }
}

// Compares the header first, then the layers, then the flattened entities. A differing count of
// layers or entities ends the helper, because the loops index both lists with one counter.
void ExpectSameDrawing(OdtDrawing* dwg, OdtDrawing* dxf, bool fold, const std::string& what)
{
    const OdtHeader& a = *odtGetHeader(dwg);
    const OdtHeader& b = *odtGetHeader(dxf);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(a.extmin[i], b.extmin[i], 1e-9) << what;
        EXPECT_NEAR(a.extmax[i], b.extmax[i], 1e-9) << what;
    }
    EXPECT_EQ(a.dwgcodepage, b.dwgcodepage) << what;
    EXPECT_EQ(a.endcaps, b.endcaps) << what;
    EXPECT_EQ(a.joinstyle, b.joinstyle) << what;
    EXPECT_EQ(a.filletrad, b.filletrad) << what;
    // The version tags have equal length and ascending digits, so comparing them as text orders
    // them by age: "AC1014" sorts before "AC1015".
    if (std::strcmp(a.acadver, "AC1015") >= 0) // R14 keeps no INSUNITS
    {
        EXPECT_EQ(a.insunits, b.insunits) << what;
    }
    // The flag marks the binary form of DXF, so a DWG leaves it at 0.
    EXPECT_EQ(a.isBinary, 0) << what;

    const auto layersA = ListLayers(dwg);
    const auto layersB = ListLayers(dxf);
    ASSERT_EQ(layersA.size(), layersB.size()) << what;
    // Layers are matched by position, so both readings must also give them in the same order.
    for (std::size_t i = 0; i < layersA.size(); ++i)
    {
        EXPECT_EQ(Folded(layersA[i].name, fold), Folded(layersB[i].name, fold)) << what;
        EXPECT_EQ(layersA[i].color, layersB[i].color) << what << " layer " << layersB[i].name;
        EXPECT_EQ(layersA[i].flags, layersB[i].flags) << what << " layer " << layersB[i].name;
    }

    std::vector<Seen> seenA, seenB;
    Describe(dwg, 0, fold, 0, seenA);
    Describe(dxf, 0, fold, 0, seenB);
    ASSERT_EQ(seenA.size(), seenB.size()) << what;
    for (std::size_t i = 0; i < seenA.size(); ++i)
    {
        const Seen& x = seenA[i];
        const Seen& y = seenB[i];
        const std::string where = what + " entity " + std::to_string(i) + " (" + y.m_Type + ")";
        EXPECT_EQ(x.m_Type, y.m_Type) << where;
        EXPECT_EQ(x.m_Layer, y.m_Layer) << where;
        EXPECT_EQ(x.m_Handle, y.m_Handle) << where;
        ASSERT_EQ(x.m_Numbers.size(), y.m_Numbers.size()) << where;
        // Far tighter than for text twins, as DWG and binary DXF both store full doubles: about
        // 0.000001 at 1000.
        for (std::size_t k = 0; k < x.m_Numbers.size(); ++k)
            EXPECT_NEAR(x.m_Numbers[k], y.m_Numbers[k], 1e-9 * (1 + std::abs(y.m_Numbers[k])))
                << where << " number " << k;
    }
}

TEST(DwgFiles, EachVersionLoadsLikeItsDxfTwin)
{
    const std::filesystem::path folder = SampleFolder();
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "no sample drawings at " << folder << "; the DWG twins check is skipped";
    StartKit();
    struct Case
    {
        const char* m_Dwg;
        const char* m_Twin;
        bool m_Fold;
    };
    const Case cases[] = {
        {"sample_AC1015.dwg", "sample_AC1015_binary.dxf", false},
        {"sample_AC1018.dwg", "sample_AC1018_binary.dxf", false},
        {"sample_AC1024.dwg", "sample_AC1024_binary.dxf", false},
        {"sample_AC1027.dwg", "sample_AC1027_binary.dxf", false},
        {"sample_AC1032.dwg", "sample_AC1032_binary.dxf", false},
        // No R14 twin: the drawing is the one saved as R2000.
        {"sample_AC1014.dwg", "sample_AC1015_binary.dxf", true},
    };
    for (const Case& c : cases)
    {
        const std::string dwgPath = (folder / c.m_Dwg).string();
        const std::string twinPath = (folder / c.m_Twin).string();
        ASSERT_EQ(odtCheckFile(dwgPath.c_str()), 0) << dwgPath;
        Loaded dwg(odtLoadDrawing(dwgPath.c_str(), 1, 1));
        ASSERT_TRUE(dwg) << dwgPath << ": " << LastErrorText();
        // A load that succeeds must also leave no error behind, not merely return a drawing.
        EXPECT_EQ(odtGetLastError(), ODT_ERR_NONE);
        Loaded twin(odtLoadDrawing(twinPath.c_str(), 1, 1));
        ASSERT_TRUE(twin) << twinPath << ": " << LastErrorText();
        ExpectSameDrawing(dwg.get(), twin.get(), c.m_Fold, c.m_Dwg);
        // "sample_" has seven letters, so the six after it are the version, such as "AC1015".
        // Taking it from the DWG's name matters for R14, whose twin carries another version.
        EXPECT_EQ(std::string(odtGetHeader(dwg.get())->acadver), std::string(c.m_Dwg).substr(7, 6));
    }
}

// The check accepts this version as an intact DWG and only the load refuses it, with an error of
// its own kind and not as a damaged file. The text is compared whole, so a changed wording fails
// here.
TEST(DwgFiles, R2007IsRefusedClearly)
{
    const std::filesystem::path path = SampleFolder() / "sample_AC1021.dwg";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no sample drawing " << path << "; the check is skipped";
    StartKit();
    EXPECT_EQ(odtCheckFile(path.c_str()), 0);
    EXPECT_EQ(odtLoadDrawing(path.c_str(), 1, 1), nullptr);
    EXPECT_EQ(odtGetLastError(), ODT_ERR_NOT_SUPPORTED);
    EXPECT_EQ(LastErrorText(), "kit error 7: reading DWG version AC1021 is not available");
}

// A file that cannot be opened gives an empty string, which the callers take as "no sample".
// Binary mode keeps the bytes as they are on disk.
std::string ReadSample(const char* name)
{
    std::ifstream in(SampleFolder() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes four bytes, lowest first: 60000, which is 0xEA60, becomes 60 EA 00 00. The string must
// already reach to at + 3, since nothing is appended.
void PutLong(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t GetLong(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // The step through unsigned char is needed where char is signed: a byte such as 0xEA would
    // otherwise widen to a negative number and fill the higher bits with ones.
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

TEST(DwgFiles, DamagedFilesFailWithTheirError)
{
    StartKit();
    struct Case
    {
        std::string m_Name;
        std::string m_Bytes;
        int m_Error;
        const char* m_Text; // a part of the error text
    };
    // A file header of its own: version, code page 30, the given locators.
    auto header = [](std::uint32_t count, std::uint32_t offset, std::uint32_t size)
    {
        std::string bytes = "AC1015" + std::string(0x80, '\0');
        bytes[0x13] = 30;
        PutLong(bytes, 0x15, count);
        // The count may claim more than is written: for 60000 only three locators are filled in,
        // which end at 0x34, well inside the 134 bytes.
        for (std::uint32_t i = 0; i < 3 && i < count; ++i)
        {
            bytes[0x19 + 9 * i] = static_cast<char>(i);
            PutLong(bytes, 0x1A + 9 * i, offset);
            PutLong(bytes, 0x1E + 9 * i, size);
        }
        return bytes;
    };
    // Each entry gets past the checks before the one it aims at. With offset 64 and size 64 a
    // section ends at 128, inside the 134 bytes, so the load goes on to look for the sentinel;
    // with size 1048576 it already stops at the locator.
    std::vector<Case> cases = {
        {"no_locators", header(0, 0, 0), ODT_ERR_FORMAT, "0 section locators"},
        {"locators_beyond_file", header(60000, 0, 0), ODT_ERR_FORMAT, "60000 section locators"},
        {"locator_beyond_file", header(3, 0x40, 0x100000), ODT_ERR_FORMAT,
         "section locator 0: offset 64 and size 1048576 reach beyond the file"},
        {"no_sentinel", header(3, 0x40, 0x40), ODT_ERR_FORMAT,
         "DWG header variables at offset 64: no section sentinel"},
        {"unknown_version", "AC1099" + std::string(0x80, '\0'), ODT_ERR_NOT_SUPPORTED,
         "reading DWG version AC1099 is not available"},
    };
    const std::string sample = ReadSample("sample_AC1015.dwg");
    // The built headers above need no samples and are tested in any case; the entries made from a
    // sample join only when it could be read.
    if (!sample.empty())
    {
        const std::uint32_t headerAt = GetLong(sample, 0x1A);
        // Offset of the third locator: two steps of nine bytes after the first one's at 0x1A.
        const std::uint32_t mapAt = GetLong(sample, 0x2C);
        // Cut anywhere, the file fails; the error says what was cut.
        cases.push_back({"cut_in_locators", sample.substr(0, 0x30), ODT_ERR_END_OF_FILE,
                         "the file ends inside its 6 section locators"});
        // Three lengths: shortly after the header section begins, half the file, and a single byte
        // short. The locators are still whole in each, so the error is about a section's reach and
        // not about the locators themselves.
        for (const std::size_t length :
             {std::size_t(headerAt + 30), sample.size() / 2, sample.size() - 1})
            cases.push_back({"cut_at_" + std::to_string(length), sample.substr(0, length),
                             ODT_ERR_FORMAT, "reach beyond the file"});
        // Each kind of damage starts from a fresh copy, so a file has one fault and the error can
        // be tied to it.
        std::string sizes = sample;
        PutLong(sizes, headerAt + 16, 0x7FFFFFFF);
        cases.push_back({"header_size_beyond_section", sizes, ODT_ERR_FORMAT,
                         "DWG header variables: size 2147483647 exceeds the section's"});
        std::string map = sample;
        map[mapAt] = '\x7F'; // a piece far longer than the map
        cases.push_back({"map_piece_too_long", map, ODT_ERR_FORMAT, "does not fit the map"});
        std::string offsets = sample;
        offsets[mapAt + 3] = '\x3F'; // the first object's offset points before the file
        offsets[mapAt + 4] = '\x7F';
        cases.push_back({"object_outside_file", offsets, ODT_ERR_FORMAT, "DWG object"});
    }
    const std::string paged = ReadSample("sample_AC1018.dwg");
    if (!paged.empty())
    {
        // The hidden part of the file header, its page map's place, a data page's header.
        std::string hidden = paged;
        // Flipping a bit with XOR changes the byte whatever it held, which writing a fixed value
        // would not ensure.
        hidden[0x80] = static_cast<char>(hidden[0x80] ^ 1);
        cases.push_back({"paged_signature", hidden, ODT_ERR_FORMAT,
                         "DWG AC1018: the file header's hidden part has no signature"});
        std::string map = paged;
        map[0x80 + 0x57] = static_cast<char>(map[0x80 + 0x57] ^ 0x40);
        cases.push_back(
            {"paged_map_beyond_file", map, ODT_ERR_FORMAT, "DWG AC1018: the page map at"});
        cases.push_back({"paged_cut", paged.substr(0, paged.size() / 2), ODT_ERR_FORMAT,
                         "DWG AC1018: the page map at"});
    }
    // The error is read straight after the load, and a part of its text is looked for as well,
    // because many of these cases share ODT_ERR_FORMAT and the code alone would not tell them
    // apart.
    for (const Case& c : cases)
    {
        const std::string path = WriteFile(c.m_Name + ".dwg", c.m_Bytes);
        EXPECT_EQ(odtLoadDrawing(path.c_str(), 1, 1), nullptr) << c.m_Name;
        EXPECT_EQ(odtGetLastError(), c.m_Error) << c.m_Name << ": " << LastErrorText();
        EXPECT_NE(LastErrorText().find(c.m_Text), std::string::npos)
            << c.m_Name << ": " << LastErrorText();
    }
}

} // namespace

namespace
{

TEST(DwgFiles, ReferencesToMissingBlocksAreCut)
{
    // One byte of the R2004 sample's last page cleared: some INSERTs then name a block header
    // the drawing lacks.
    std::string bytes = ReadSample("sample_AC1018.dwg");
    if (bytes.empty())
        GTEST_SKIP() << "no sample drawings at " << SampleFolder() << "; the check is skipped";
    // The position is a fixed fraction of the length, about 0.99197: in a file of 1000000 bytes it
    // is index 991973. The fraction is below one, so the index stays inside the string, and the
    // 64-bit product does not overflow before the shift.
    bytes[(std::uint64_t(0xFDF1FF) * bytes.size()) >> 24] = 0;
    StartKit();
    const std::string path = WriteFile("missing_blocks.dwg", bytes);
    Loaded drawing(odtLoadDrawing(path.c_str(), 1, 1));
    // This damage must not stop the load; the drawing is still returned, with the references that
    // lead nowhere set to 0.
    ASSERT_TRUE(drawing) << LastErrorText();
    int cut = 0;
    for (const Entity& insert : OfKind(ListEntities(drawing.get()), ODT_KIND_INSERT))
    {
        const OdtHandle block = insert.m_Data.insert.blockheader;
        OdtBlockHeader header{};
        // An INSERT either has handle 0, meaning its reference was cut, or a handle that must find
        // a block header. A handle left pointing at nothing fails the test.
        if (block == 0)
            ++cut;
        else
            EXPECT_EQ(odtGetBlockHeaderByHandle(drawing.get(), block, &header), 1);
    }
    // At least one reference must have been cut, or the changed byte did not bring about the case
    // this test is for.
    EXPECT_GT(cut, 0);
}

} // namespace
