// Entity records, header variables and layers of one drawing, read in every text and binary form.
#include "KitFixtures.h"

#include <cmath>

using namespace kittest;

namespace
{

// Checks that a drawing comes back with the right header variables, entities, layers and polyline
// vertices whichever way it is encoded. The pairs below are parsed by ParsePairs, and LoadPairs
// encodes them in the form under test, writes a file and loads it through the kit. ListEntities,
// OfKind, ListLayers and BlobValues then turn the kit's cursors into vectors that are compared
// with literals, so a changed pair here usually needs a changed expectation further down. The
// parameterised tests share this drawing but load it afresh, while the plain tests at the end
// build their own pairs for defaults, odd spellings and sizes around the read block.
const char* const k_Drawing = R"(
0 SECTION
2 HEADER
9 $ACADVER
1 AC1015
9 $EXTMIN
10 -1.5
20 -2.5
30 0
9 $EXTMAX
10 100
20 40
30 0
9 $INSUNITS
70 4
9 $DWGCODEPAGE
3 DOS850
9 $ENDCAPS
280 1
9 $JOINSTYLE
280 2
9 $FILLETRAD
40 0.25
9 $HANDSEED
5 100
0 ENDSEC
0 SECTION
2 CLASSES
0 CLASS
1 ACDBDICTIONARYWDFLT
2 AcDbDictionaryWithDefault
3 ObjectDBX Classes
90 0
280 0
281 0
0 CLASS
1 LWPOLYLINE
2 AcDbPolyline
3 ObjectDBX Classes
90 0
280 0
281 1
0 ENDSEC
0 SECTION
2 TABLES
0 TABLE
2 LAYER
5 2
70 3
0 LAYER
5 10
100 AcDbSymbolTableRecord
2 0
70 0
62 7
6 CONTINUOUS
0 LAYER
5 11
2 Walls
70 0
62 -3
6 DASHED
0 LAYER
5 12
2 Frozen
70 1
62 5
6 CONTINUOUS
0 ENDTAB
0 ENDSEC
0 SECTION
2 ENTITIES
0 LINE
5 40
102 {ACAD_REACTORS
330 99
102 }
100 AcDbEntity
8 Walls
62 1
100 AcDbLine
10 1
20 2
30 3
11 4
21 5
31 6
0 CIRCLE
5 41
8 0
10 1.25
20 -2
30 0
40 0.5
0 ARC
5 42
8 0
10 5
20 0
30 0
40 1
50 350
51 10
210 0
220 0
230 -1
0 ELLIPSE
5 43
8 0
10 0
20 0
30 0
11 2
21 0
31 0
40 0.5
41 0.25
42 3.0
0 SOLID
5 44
8 0
10 0
20 0
11 1
21 0
12 0
22 1
0 POLYLINE
5 45
8 0
66 1
10 0
20 0
30 0
70 1
40 0.1
41 0.3
0 VERTEX
5 46
8 0
10 0
20 0
30 0
40 0.5
42 1
0 VERTEX
5 47
8 0
10 7
20 0
30 0
41 0.7
0 SEQEND
5 48
8 0
0 LWPOLYLINE
5 49
8 0
90 3
70 1
10 0
20 0
40 0.1
41 0.2
42 0.5
10 1
20 0
10 1
20 1
42 -1
0 LWPOLYLINE
5 4E
8 0
90 999999
70 0
43 0.2
10 0
20 0
10 3
20 4
0 TEXT
5 4B
8 0
10 0
20 0
40 1
1 Hello
0 REGION
5 4C
8 0
1 opaque
0 3DSOLID
5 4D
8 0
0 BODY
5 4F
8 0
0 LINE
5 50
8 paper layer
67 1
10 0
20 0
11 1
21 1
0 LINE
5 51
8 walls
10 0
20 0
11 1
21 1
0 LINE
5 52
8 Made On Use
10 0
20 0
11 1
21 1
0 ENDSEC
0 EOF
)";

const double k_Pi = 3.14159265358979323846;

// Adds nothing to the gtest base class; it only carries the Form that GetParam returns, so no
// state passes from one test to the next.
class EntityRecords : public ::testing::TestWithParam<Form>
{
};

TEST_P(EntityRecords, HeaderVariables)
{
    Loaded drawing(LoadPairs(ParsePairs(k_Drawing), GetParam()));
    ASSERT_TRUE(drawing);
    const OdtHeader* header = odtGetHeader(drawing.get());
    ASSERT_NE(header, nullptr);
    EXPECT_STREQ(header->acadver, "AC1015");
    // The reals in this test, such as -1.5 and 0.25, are exact in binary, so plain equality holds
    // for text and binary alike.
    EXPECT_EQ(header->extmin[0], -1.5);
    EXPECT_EQ(header->extmin[1], -2.5);
    EXPECT_EQ(header->extmax[0], 100.0);
    EXPECT_EQ(header->extmax[1], 40.0);
    EXPECT_EQ(header->insunits, 4);
    // The file writes DOS850, but the name is looked up from the stored page number and comes back
    // in the kit's own lower-case spelling.
    EXPECT_STREQ(odtGetCodePageName(header->dwgcodepage), "dos850");
    EXPECT_EQ(header->endcaps, 1);
    EXPECT_EQ(header->joinstyle, 2);
    EXPECT_EQ(header->filletrad, 0.25);
    // The right side is a bool and compares as 0 or 1, so a binary drawing must report exactly 1,
    // not just some nonzero value.
    EXPECT_EQ(header->isBinary,
              GetParam() == Form::k_Binary || GetParam() == Form::k_BinaryShortCodes);
    // The CLASSES section lists LWPOLYLINE second: its kind is the second class number.
    EXPECT_EQ(odtGetLwPolylineType(drawing.get()), ODT_KIND_CLASS_BASE + 1);
}

TEST_P(EntityRecords, SimpleKinds)
{
    Loaded drawing(LoadPairs(ParsePairs(k_Drawing), GetParam()));
    ASSERT_TRUE(drawing);
    const std::vector<Entity> entities = ListEntities(drawing.get());

    const auto lines = OfKind(entities, ODT_KIND_LINE);
    ASSERT_EQ(lines.size(), 3u); // the paper-space LINE is not in the model space
    const OdtLineData& line = lines[0].m_Data.line;
    // Handles are hex text: the pair "5 40" is 0x40, not forty. The 330 pair inside the 102 braces
    // of this LINE must not disturb the handle or the fields after it.
    EXPECT_EQ(lines[0].m_Header.handle, 0x40u);
    EXPECT_EQ(lines[0].m_Header.color, 1);
    EXPECT_STREQ(lines[0].m_Header.name, "LINE");
    EXPECT_EQ((std::vector<double>{line.pt0[0], line.pt0[1], line.pt0[2], line.pt1[0], line.pt1[1],
                                   line.pt1[2]}),
              (std::vector<double>{1, 2, 3, 4, 5, 6}));

    const auto circles = OfKind(entities, ODT_KIND_CIRCLE);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].m_Data.circle.pt0[0], 1.25);
    EXPECT_EQ(circles[0].m_Data.circle.pt0[1], -2.0);
    EXPECT_EQ(circles[0].m_Data.circle.radius, 0.5);

    const auto arcs = OfKind(entities, ODT_KIND_ARC);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].m_Data.arc.pt0[0], 5.0);
    EXPECT_EQ(arcs[0].m_Data.arc.radius, 1.0);
    // The order in which the kit multiplies and divides can change the last bits, so the angles
    // are compared within a few units in the last place instead of exactly.
    EXPECT_DOUBLE_EQ(arcs[0].m_Data.arc.startangle, 350 * k_Pi / 180); // degrees become radians
    EXPECT_DOUBLE_EQ(arcs[0].m_Data.arc.endangle, 10 * k_Pi / 180);
    EXPECT_EQ(arcs[0].m_Header.extrusion[2], -1.0);
    EXPECT_EQ(circles[0].m_Header.extrusion[2], 1.0); // the default direction

    const auto ellipses = OfKind(entities, ODT_KIND_ELLIPSE);
    ASSERT_EQ(ellipses.size(), 1u);
    const OdtEllipseData* entity_body = &ellipses[0].m_Data.ellipse;
    EXPECT_EQ(entity_body->pt1offset[0], 2.0);
    EXPECT_EQ(entity_body->pt0[2], 0.0);
    EXPECT_EQ(entity_body->minortomajor, 0.5);
    EXPECT_EQ(entity_body->startparam, 0.25); // parameters are radians already
    EXPECT_EQ(entity_body->endparam, 3.0);

    const auto solids = OfKind(entities, ODT_KIND_SOLID);
    ASSERT_EQ(solids.size(), 1u);
    // Corners count from 0: codes 10/20 give pt0, 11/21 give pt1 and 12/22 give pt2. The drawing
    // has no 13/23 pair, which is what the pt3 checks rely on.
    const OdtSolidData& solid = solids[0].m_Data.solid;
    EXPECT_EQ(solid.pt1[0], 1.0);
    EXPECT_EQ(solid.pt2[1], 1.0);
    // Three corners given: the fourth is the third.
    EXPECT_EQ(solid.pt3[0], solid.pt2[0]);
    EXPECT_EQ(solid.pt3[1], solid.pt2[1]);

    // Kinds the import passes over still come with their kind and header.
    for (int kind : {ODT_KIND_TEXT, ODT_KIND_REGION, ODT_KIND_SOLID3D, ODT_KIND_BODY})
        EXPECT_EQ(OfKind(entities, kind).size(), 1u) << "kind " << kind;
}

TEST_P(EntityRecords, PolylineWithVerticesAndSeqend)
{
    Loaded drawing(LoadPairs(ParsePairs(k_Drawing), GetParam()));
    ASSERT_TRUE(drawing);
    const std::vector<Entity> entities = ListEntities(drawing.get());
    // OfKind would lose the neighbours, and this test is about what follows the POLYLINE, so it
    // searches for the position in the full list.
    std::size_t at = 0;
    while (at < entities.size() && entities[at].m_Header.kind != ODT_KIND_POLYLINE)
        ++at;
    // Guards the reads up to at + 3 below. It also catches a missing POLYLINE, since the search
    // then ends with at equal to the size.
    ASSERT_LT(at + 3, entities.size());
    const OdtPolylineData& polyline = entities[at].m_Data.polyline;
    EXPECT_EQ(polyline.flags & 1, 1);
    // Neither 0.1 nor 0.3 is exact in binary, so equality here also demands that the text reader
    // rounds a decimal to the same double as the compiler does.
    EXPECT_EQ(polyline.defstartwidth, 0.1);
    EXPECT_EQ(polyline.defendwidth, 0.3);
    // The list holds the vertices and the SEQEND right after their POLYLINE.
    ASSERT_EQ(entities[at + 1].m_Header.kind, ODT_KIND_VERTEX);
    ASSERT_EQ(entities[at + 2].m_Header.kind, ODT_KIND_VERTEX);
    EXPECT_EQ(entities[at + 3].m_Header.kind, ODT_KIND_SEQEND);
    const OdtVertexData& first = entities[at + 1].m_Data.vertex;
    const OdtVertexData& second = entities[at + 2].m_Data.vertex;
    // The has flags tell a width that was written from one that was left out. The first VERTEX has
    // code 40 only and the second code 41 only, so each flag is seen both set and clear.
    EXPECT_EQ(first.hasstartwidth, 1);
    EXPECT_EQ(first.startwidth, 0.5);
    EXPECT_EQ(first.hasendwidth, 0);
    EXPECT_EQ(first.bulge, 1.0);
    EXPECT_EQ(second.pt0[0], 7.0);
    EXPECT_EQ(second.hasstartwidth, 0);
    EXPECT_EQ(second.hasendwidth, 1);
    EXPECT_EQ(second.endwidth, 0.7);
}

TEST_P(EntityRecords, LwPolylineVertexData)
{
    Loaded drawing(LoadPairs(ParsePairs(k_Drawing), GetParam()));
    ASSERT_TRUE(drawing);
    // The kind number of LWPOLYLINE depends on the drawing's CLASSES section, so it is asked of
    // this drawing and cannot be a constant like ODT_KIND_LINE.
    const auto polylines = OfKind(ListEntities(drawing.get()), odtGetLwPolylineType(drawing.get()));
    ASSERT_EQ(polylines.size(), 2u);

    const OdtLwPolylineData& varying = polylines[0].m_Data.lwpolyline;
    EXPECT_EQ(varying.numverts, 3);
    // Equality on the whole word also proves that the constant-width bit is clear. One vertex with
    // a bulge or width is enough to set the bit for the polyline, and every vertex then stores
    // those fields: 3 vertices of 5 doubles make the 15 values below.
    EXPECT_EQ(varying.flags, ODT_LWPLINE_CLOSED | ODT_LWPLINE_HASBULGES | ODT_LWPLINE_HASWIDTHS);
    // Per vertex: point, bulge, start and end width; vertices without widths have 0.
    EXPECT_EQ(BlobValues(varying),
              (std::vector<double>{0, 0, 0.5, 0.1, 0.2, 1, 0, 0, 0, 0, 1, 1, -1, 0, 0}));

    const OdtLwPolylineData& constant = polylines[1].m_Data.lwpolyline;
    // The count is that of the vertices read, not the file's claim of 999999.
    EXPECT_EQ(constant.numverts, 2);
    // Code 43 gives one width for the whole polyline, and with 70 0 and no code 42 neither the
    // closed nor the bulge bit may appear.
    EXPECT_EQ(constant.flags, ODT_LWPLINE_CONSTWIDTH);
    EXPECT_EQ(constant.constwidth, 0.2);
    // Without bulges or varying widths a vertex is just its point, so 2 vertices give 4 doubles.
    EXPECT_EQ(BlobValues(constant), (std::vector<double>{0, 0, 3, 4}));

    // BlobValues has read a blob of its own to the end; a newly opened one starts again at the
    // first vertex.
    OdtBlob* blob = odtOpenBlob(constant.vertexdata);
    double point[2] = {};
    EXPECT_EQ(odtReadBlobPoint(blob, point), 1);
    EXPECT_EQ(odtReadBlobPoint(blob, point), 1);
    EXPECT_EQ(point[1], 4.0);
    EXPECT_EQ(odtReadBlobPoint(blob, point), 0); // used up
    odtCloseBlob(blob);
}

TEST_P(EntityRecords, LayersAndEntityLayerHandles)
{
    Loaded drawing(LoadPairs(ParsePairs(k_Drawing), GetParam()));
    ASSERT_TRUE(drawing);
    // The expected order is 0, Walls, Frozen, paper layer, Made On Use. The LINE on "walls" adds
    // no sixth layer because that name matches Walls.
    const std::vector<OdtLayer> layers = ListLayers(drawing.get());
    // The table's three in file order, then the layers named only by entities.
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_STREQ(layers[1].name, "Walls");
    EXPECT_EQ(layers[1].color, -3); // off
    EXPECT_STREQ(layers[1].linetype, "DASHED");
    EXPECT_STREQ(layers[2].name, "Frozen");
    EXPECT_EQ(layers[2].flags & 1, 1);
    EXPECT_STREQ(layers[3].name, "paper layer");
    EXPECT_STREQ(layers[4].name, "Made On Use");
    // A layer that only an entity names has no table record to take values from, so it gets colour
    // 7 and no flags.
    EXPECT_EQ(layers[4].color, 7);
    EXPECT_EQ(layers[4].flags, 0);

    const auto lines = OfKind(ListEntities(drawing.get()), ODT_KIND_LINE);
    ASSERT_EQ(lines.size(), 3u);
    OdtLayer layer{};
    ASSERT_EQ(odtGetLayerByHandle(drawing.get(), lines[0].m_Header.layer, &layer), 1);
    EXPECT_STREQ(layer.name, "Walls");
    // The LAYER record's "5 11" is hex as well, so an entity on Walls refers to 0x11.
    EXPECT_EQ(lines[0].m_Header.layer, 0x11u);
    // Layer names are matched without case, as CAD programs do.
    EXPECT_EQ(lines[1].m_Header.layer, 0x11u);
    ASSERT_EQ(odtGetLayerByHandle(drawing.get(), lines[2].m_Header.layer, &layer), 1);
    EXPECT_STREQ(layer.name, "Made On Use");
    // A layer made by the kit gets a handle above the file's.
    EXPECT_GT(layer.handle, 0x100u);
    // No record uses 0x9999, and an unknown handle must be reported with 0 instead of some
    // fallback layer.
    EXPECT_EQ(odtGetLayerByHandle(drawing.get(), 0x9999, &layer), 0);
}

TEST_P(EntityRecords, PaperSpaceHasItsOwnList)
{
    Loaded drawing(LoadPairs(ParsePairs(k_Drawing), GetParam()));
    ASSERT_TRUE(drawing);
    // ListEntities takes a block of 0 to mean model space, so the handle must really be filled in,
    // or the wrong list would be read.
    OdtHandle paper = 0;
    ASSERT_EQ(odtGetSpaceBlockHandle(drawing.get(), &paper, ODT_PAPER_SPACE), 1);
    const std::vector<Entity> entities = ListEntities(drawing.get(), paper);
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].m_Header.handle, 0x50u);
    EXPECT_EQ(entities[0].m_Header.paperspace, 1);
}

// The generator turns FormName into the last part of the test name, as in
// AllForms/EntityRecords.HeaderVariables/text_lf. gtest wants these names unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(AllForms, EntityRecords, ::testing::ValuesIn(k_AllForms),
                         [](const ::testing::TestParamInfo<Form>& info)
                         { return FormName(info.param); });

// The parameterised suite is registered as AllForms/EntityRecords, so a plain suite called
// EntityRecords can stand beside it although the two use different fixture classes.
TEST(EntityRecords, HeaderDefaultsWhenAbsent)
{
    Loaded drawing(
        LoadPairs(ParsePairs("0 SECTION\n2 ENTITIES\n0 ENDSEC\n0 EOF\n"), Form::k_TextLf));
    ASSERT_TRUE(drawing);
    const OdtHeader* header = odtGetHeader(drawing.get());
    // Extents that no valid box has, so that callers measure the drawing themselves.
    EXPECT_LT(header->extmax[0], header->extmin[0]);
    EXPECT_LT(header->extmax[1], header->extmin[1]);
    EXPECT_EQ(header->insunits, 0);
    EXPECT_STREQ(odtGetCodePageName(header->dwgcodepage), "ansi_1252");
    EXPECT_EQ(header->endcaps, 0);
    EXPECT_EQ(header->joinstyle, 0);
    EXPECT_EQ(header->filletrad, 0.0);
    EXPECT_STREQ(header->acadver, "");
    // Without a CLASSES section there is no class number to derive the kind from, so the fixed
    // default applies.
    EXPECT_EQ(odtGetLwPolylineType(drawing.get()), ODT_KIND_LWPOLYLINE_DEFAULT);
    EXPECT_TRUE(ListEntities(drawing.get()).empty());
}

TEST(EntityRecords, DwgCodePageNames)
{
    struct Case
    {
        const char* m_Written;
        const char* m_Page;
    };
    // Page names match in any case and come back in lower case. An unknown or empty name gives
    // "undefined", which differs from a missing $DWGCODEPAGE, where the default is ansi_1252.
    const Case cases[] = {
        {"ANSI_1252", "ansi_1252"},    {"dos850", "dos850"},       {"ANSI_932", "ansi_932"},
        {"iso8859-1", "iso8859-1"},    {"MAC-ROMAN", "mac-roman"}, {"GB2312", "gb2312"},
        {"no such page", "undefined"}, {"", "undefined"},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("0 SECTION\n2 HEADER\n9 $DWGCODEPAGE\n3 ") +
                                 c.m_Written + "\n0 ENDSEC\n0 EOF\n";
        Loaded drawing(LoadPairs(ParsePairs(text), Form::k_TextLf));
        ASSERT_TRUE(drawing) << c.m_Written;
        EXPECT_STREQ(odtGetCodePageName(odtGetHeader(drawing.get())->dwgcodepage), c.m_Page)
            << c.m_Written;
    }
}

} // namespace

namespace
{

// Drawings of several read blocks: line ends, CR LF partners and values fall on block
// boundaries somewhere, and every form must still give the same entities.
TEST(EntityRecords, LargeDrawingSameInEveryForm)
{
    Pairs pairs = ParsePairs("0 SECTION\n2 ENTITIES\n");
    for (int i = 0; i < 40000; ++i)
    {
        pairs.push_back({0, "LINE"});
        pairs.push_back({8, "Layer" + std::to_string(i % 13)});
        // Spreads the coordinates over about -500 to 500 in a repeatable way. For i = 0 and code
        // 10, 1047290 % 1000003 is 47287, which gives 47.287 - 500 = -452.713. The largest product
        // sum is near 319 million, so int does not overflow.
        for (int code : {10, 20, 11, 21})
            pairs.push_back(
                {code, std::to_string((i * 7919 + code * 104729) % 1000003 / 1000.0 - 500)});
        // Forty strings of 3000 to 42000 characters; their differing lengths also shift where
        // later lines fall against the block boundaries.
        if (i % 1000 == 0)
            pairs.push_back({1, std::string(3000 + i, 'x')}); // values longer than the usual
    }
    pairs.push_back({0, "ENDSEC"});
    pairs.push_back({0, "EOF"});
    // Set by the k_TextLf pass and compared in every pass, so k_TextLf has to come first in
    // k_AllForms; a form before it would be compared with 0.
    double expected = 0;
    for (Form form : k_AllForms)
    {
        Loaded drawing(LoadPairs(pairs, form, "large.dxf"));
        ASSERT_TRUE(drawing) << FormName(form);
        const auto lines = ListEntities(drawing.get());
        ASSERT_EQ(lines.size(), 40000u) << FormName(form);
        double sum = 0;
        // The factor i % 97 ties a start point to its place in the list, so lost, repeated or
        // reordered lines will in general change the sum.
        for (std::size_t i = 0; i < lines.size(); ++i)
            sum += lines[i].m_Data.line.pt0[0] * static_cast<double>(i % 97) +
                   lines[i].m_Data.line.pt1[1];
        if (form == Form::k_TextLf)
            expected = sum;
        // Exact equality is fair although this is a floating-point sum: every form must yield the
        // same doubles, and they are added in the same order.
        EXPECT_EQ(sum, expected) << FormName(form);
        // Layer0 to Layer12, and nothing else: a drawing without a LAYER table does not gain a
        // layer "0" here.
        EXPECT_EQ(ListLayers(drawing.get()).size(), 13u) << FormName(form);
    }
}

TEST(EntityRecords, PolylinesOfEverySizeAmongOtherEntities)
{
    // Vertex data is stored with its entity: small and huge polylines, some extruded, each
    // followed by a LINE, must all come back whole and in order.
    const int counts[] = {1, 2, 7, 1000, 20000, 3, 70000, 1};
    Pairs pairs = ParsePairs("0 SECTION\n2 ENTITIES\n");
    for (int p = 0; p < 8; ++p)
    {
        pairs.push_back({0, "LWPOLYLINE"});
        pairs.push_back({8, "P"});
        for (int v = 0; v < counts[p]; ++v)
        {
            pairs.push_back({10, std::to_string(v)});
            pairs.push_back({20, std::to_string(p)});
            // Bulges on odd p only, so vertices of two and of three doubles alternate in storage.
            if (p % 2 == 1)
                pairs.push_back({42, "0.5"});
        }
        // The extrusion, for p = 0, 3 and 6, is written after the vertices, so it reaches the
        // reader when up to 70000 points have already been taken in.
        if (p % 3 == 0)
            pairs.push_back({230, "-1"});
        pairs.push_back({0, "LINE"});
        pairs.push_back({10, std::to_string(p)});
        pairs.push_back({11, std::to_string(counts[p])});
    }
    pairs.push_back({0, "ENDSEC"});
    pairs.push_back({0, "EOF"});
    for (Form form : {Form::k_TextLf, Form::k_Binary})
    {
        Loaded drawing(LoadPairs(pairs, form, "sizes.dxf"));
        ASSERT_TRUE(drawing) << FormName(form);
        const auto entities = ListEntities(drawing.get());
        ASSERT_EQ(entities.size(), 16u) << FormName(form);
        for (int p = 0; p < 8; ++p)
        {
            const auto& polyline = entities[static_cast<std::size_t>(2 * p)];
            const auto& line = entities[static_cast<std::size_t>(2 * p + 1)];
            ASSERT_EQ(polyline.m_Data.lwpolyline.numverts, counts[p]) << FormName(form);
            EXPECT_EQ(polyline.m_Header.extrusion[2], p % 3 == 0 ? -1.0 : 1.0) << FormName(form);
            const std::vector<double> values = BlobValues(polyline.m_Data.lwpolyline);
            // Point plus bulge, or point alone: p = 3 gives 3 * 1000 values and p = 4 gives 2 *
            // 20000.
            const std::size_t per = p % 2 == 1 ? 3 : 2;
            ASSERT_EQ(values.size(), per * static_cast<std::size_t>(counts[p])) << FormName(form);
            // Samples every 997th vertex to keep the run short: 71 checks for the polyline of
            // 70000. The size check above and the last value below cover the rest of the extent.
            for (int v = 0; v < counts[p]; v += 997)
            {
                EXPECT_EQ(values[per * static_cast<std::size_t>(v)], v) << FormName(form);
                EXPECT_EQ(values[per * static_cast<std::size_t>(v) + 1], p) << FormName(form);
            }
            EXPECT_EQ(values.back(), p % 2 == 1 ? 0.5 : p) << FormName(form);
            EXPECT_EQ(line.m_Data.line.pt0[0], p) << FormName(form);
            EXPECT_EQ(line.m_Data.line.pt1[0], counts[p]) << FormName(form);
        }
    }
}

TEST(EntityRecords, ValueLargerThanAReadBlock)
{
    const std::string name(3 << 20, 'L'); // three times the read block
    Pairs pairs = ParsePairs("0 SECTION\n2 ENTITIES\n0 LINE\n10 1.5\n0 ENDSEC\n0 EOF\n");
    // Goes in after SECTION, ENTITIES and LINE, so the long layer name belongs to the LINE and the
    // "10 1.5" pair follows it. Reading 1.5 afterwards shows that the reader found its place
    // again.
    pairs.insert(pairs.begin() + 3, Pair{8, name});
    for (Form form : {Form::k_TextCrLf, Form::k_Binary})
    {
        Loaded drawing(LoadPairs(pairs, form, "long.dxf"));
        ASSERT_TRUE(drawing) << FormName(form);
        const auto layers = ListLayers(drawing.get());
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(std::string(layers[0].name), name) << FormName(form);
        EXPECT_EQ(ListEntities(drawing.get())[0].m_Data.line.pt0[0], 1.5) << FormName(form);
    }
}

TEST(EntityRecords, HandleSpellings)
{
    // Hex in either case, up to sixteen digits and beyond with leading zeros; anything else is
    // no handle, and the entity gets one of the kit's own (above the file's largest, 0x40).
    struct Case
    {
        const char* m_Text;
        OdtHandle m_Expected; // 0: one of the kit's own
    };
    // The seventeen-digit case is 2 to the power 64, the first value that no longer fits, while
    // the long 0x41 case shows that it is the value and not the digit count that decides.
    const Case k_Cases[] = {
        {"ab", 0xAB},
        {"Ab", 0xAB},
        {"00FF", 0xFF},
        {"fFfFfFfFfFfFfFf0", 0xFFFFFFFFFFFFFFF0ull},
        {"000000000000000000041", 0x41},
        {"1g", 0},
        {"-1", 0},
        {"@", 0},
        {"10000000000000000", 0}, // beyond 64 bits
    };
    for (const Case& test : k_Cases)
    {
        // The spelling under test is on the first LINE; the second always has 40, which fixes the
        // largest valid handle when the first has none.
        const std::string text = std::string("0 SECTION\n2 ENTITIES\n0 LINE\n5 ") + test.m_Text +
                                 "\n10 1\n0 LINE\n5 40\n10 2\n0 ENDSEC\n0 EOF\n";
        Loaded drawing(LoadPairs(ParsePairs(text.c_str()), Form::k_TextLf));
        ASSERT_TRUE(drawing) << test.m_Text;
        const auto entities = ListEntities(drawing.get());
        ASSERT_EQ(entities.size(), 2u) << test.m_Text;
        if (test.m_Expected != 0)
            EXPECT_EQ(entities[0].m_Header.handle, test.m_Expected) << test.m_Text;
        else
            EXPECT_GT(entities[0].m_Header.handle, 0x40u) << test.m_Text;
    }
}

} // namespace
