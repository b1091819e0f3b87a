// Block references: placements checked against ezdxf's own world coordinates of the block
// entities, the layers of block entities, cyclic and runaway nesting, and the levels and their
// merging.
#include "EzdxfDrawing.h"

#include "dxfimport/LayerSelectionInfo.h"
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/Arc.h"

#include <cmath>
#include <filesystem>

using namespace dxftest;

namespace
{
constexpr double k_Pi = 3.14159265358979323846;
constexpr double k_Accuracy = 1e-9;

// Every drawing layer mapped to itself and imported, but those named.
LayerSelectionMap SelectAll(AcadModel& model, const std::vector<std::string>& skipped = {})
{
    LayerSelectionMap selection;
    const auto layers = model.GetDrawingLayers();
    for (const auto& [name, info] : *layers)
    {
        const bool import =
            std::find(skipped.begin(), skipped.end(), name.ToUtf8()) == skipped.end();
        selection.emplace(name, LayerSelectionInfo(name, name, import, name, -1, false));
    }
    return selection;
}

bool Translate(AcadModel& model, ConvertedLayer& layer, const char* name,
               const LayerSelectionMap& selection)
{
    layer.Clear();
    return model.TranslateLayer(AString(name), layer.m_Widths, layer.m_Count, false, layer.m_Layers,
                                selection);
}

// ezdxf's world results of INSERTs: each array cell's transform (Matrix44), composed with
// those of nested INSERTs, applied to the block entities. (Its virtual entities cannot serve
// under unequal scales: a turned nested INSERT there would need a shear.) A report prints
// the counts of lines, arcs and circles, then each line's ends, each arc's start, end and middle
// point, and each circle's centre and radius.
constexpr const char* k_Flatten = R"(
def flat(insert, m=None):
    single = insert.dxf.row_count == 1 and insert.dxf.column_count == 1
    for cell in [insert] if single else insert.multi_insert():
        mm = cell.matrix44() if m is None else cell.matrix44() * m
        for e in doc.blocks[cell.dxf.name]:
            if e.dxftype() == 'INSERT':
                yield from flat(e, mm)
            else:
                yield e, mm
def report(*inserts):
    items = [item for insert in inserts for item in flat(insert)]
    kinds = [[(e, m) for e, m in items if e.dxftype() == k] for k in ('LINE', 'ARC', 'CIRCLE')]
    print(*[len(k) for k in kinds])
    for e, m in kinds[0]:
        a, b = m.transform(e.dxf.start), m.transform(e.dxf.end)
        print(a.x, a.y, b.x, b.y)
    for e, m in kinds[1]:
        c, r = Vec3(e.dxf.center), e.dxf.radius
        a, b = e.dxf.start_angle, e.dxf.end_angle
        mid = (a + b) / 2 if b > a else (a + b) / 2 + 180
        for angle in (a, b, mid):
            p = m.transform(c + Vec3.from_deg_angle(angle, r))
            print(p.x, p.y, end=' ')
        print()
    for e, m in kinds[2]:
        c = m.transform(e.dxf.center)
        print(c.x, c.y, m.transform_direction(Vec3(e.dxf.radius, 0, 0)).magnitude)
)";

bool Near(const geom::Point& p, double x, double y)
{
    return std::fabs(p.m_X - x) <= k_Accuracy && std::fabs(p.m_Y - y) <= k_Accuracy;
}

// Reads one report and matches every line, arc and circle of it to a distinct object of the
// layer; unless `others`, the layer holds nothing else.
void ExpectReport(const ConvertedLayer& layer, const std::vector<double>& e, std::size_t& at,
                  bool others = false)
{
    ASSERT_LE(at + 3, e.size());
    const auto lines = std::size_t(e[at]);
    const auto arcs = std::size_t(e[at + 1]);
    const auto circles = std::size_t(e[at + 2]);
    at += 3;
    if (!others)
        EXPECT_EQ(lines + arcs + circles, layer.m_Widths.size());
    std::vector<const geom::BaseGeom*> objects = layer.Objects();
    const auto take = [&](auto matches) -> bool
    {
        for (auto& object : objects)
            if (object && matches(object))
            {
                object = nullptr;
                return true;
            }
        return false;
    };
    for (std::size_t i = 0; i < lines; ++i, at += 4)
        EXPECT_TRUE(take(
            [&](const geom::BaseGeom* o)
            {
                const geom::Path* path = AsPath(o);
                if (!path || path->size() != 2 || path->back().mChordHeight.GetValue() != 0)
                    return false;
                return Near(path->front().mVertex, e[at], e[at + 1]) &&
                       Near(path->back().mVertex, e[at + 2], e[at + 3]);
            }))
            << "line " << i << " from (" << e[at] << ", " << e[at + 1] << ")";
    for (std::size_t i = 0; i < arcs; ++i, at += 6)
        EXPECT_TRUE(take(
            [&](const geom::BaseGeom* o)
            {
                const geom::Path* path = AsPath(o);
                if (!path || path->size() != 2)
                    return false;
                const geom::Arc arc(geom::Segment(path->front().mVertex, path->back().mVertex),
                                    path->back().mChordHeight);
                return Near(arc.GetStart(), e[at], e[at + 1]) &&
                       Near(arc.GetEnd(), e[at + 2], e[at + 3]) &&
                       Near(arc.GetMiddlePoint(), e[at + 4], e[at + 5]);
            }))
            << "arc " << i << " from (" << e[at] << ", " << e[at + 1] << ")";
    for (std::size_t i = 0; i < circles; ++i, at += 3)
        EXPECT_TRUE(take(
            [&](const geom::BaseGeom* o)
            {
                if (o->GetGeomType() != geom::k_CircleGeomType)
                    return false;
                const auto* circle = static_cast<const geom::CircleObject*>(o);
                return Near(circle->GetCenter(), e[at], e[at + 1]) &&
                       std::fabs(circle->GetRadius().GetValue() - e[at + 2]) <= k_Accuracy;
            }))
            << "circle " << i << " at (" << e[at] << ", " << e[at + 1] << ")";
}

// Each row inserts a block on a layer of its own; the blocks' entities are on layer "0".
TEST(InsertTest, PlacementsMatchEzdxf)
{
    SKIP_WITHOUT_EZDXF();
    const char* const names[] = {
        "plain",           "scaled",
        "mirror_x",        "mirror_y",
        "half_turn",       "extrusion",
        "array",           "nested",
        "nested_mirrored", "based",
        "array_nested",    "unequal",
        "unequal_nested",  "mirrored_unequal_nested",
    };
    const EzdxfDrawing drawing(std::string(k_Flatten) + R"(
b = doc.blocks.new('B')
b.add_line((0, 0), (2, 1))
b.add_arc((1, 1), 0.5, 0, 90)
b.add_circle((3, 0), 0.25)
n = doc.blocks.new('N')
n.add_blockref('B', (1, 1), dxfattribs={'rotation': 90, 'xscale': 0.5, 'yscale': 0.5})
n.add_line((0, 0), (0, 3))
based = doc.blocks.new('BASED', base_point=(1, 2))
based.add_line((1, 2), (3, 2))
based.add_arc((1, 2), 1, 0, 60)
l = doc.blocks.new('L')
l.add_line((0, 0), (2, 1))
l.add_line((1, 0), (1, 2))
nl = doc.blocks.new('NL')
nl.add_blockref('L', (1, 1), dxfattribs={'rotation': 90, 'xscale': 0.5, 'yscale': 0.5})
nl.add_line((0, 0), (0, 3))
cases = [
    ('plain', 'B', (5, 3), dict(rotation=30)),
    ('scaled', 'B', (-4, 2), dict(xscale=2, yscale=2, rotation=45)),
    ('mirror_x', 'B', (1, 1), dict(xscale=-1, rotation=30)),
    ('mirror_y', 'B', (2, -3), dict(yscale=-1, rotation=20)),
    ('half_turn', 'B', (0, 0), dict(xscale=-2, yscale=-2)),
    ('extrusion', 'B', (4, 1), dict(rotation=15, extrusion=(0, 0, -1))),
    ('array', 'B', (5, 3), dict(row_count=2, column_count=3, row_spacing=5, column_spacing=10,
                                rotation=30, xscale=2, yscale=2)),
    ('nested', 'N', (10, 0), dict(xscale=2, yscale=2, rotation=10)),
    ('nested_mirrored', 'N', (3, 4), dict(xscale=-1, rotation=25)),
    ('based', 'BASED', (5, 5), dict(rotation=90, xscale=2, yscale=2)),
    ('array_nested', 'N', (0, 20), dict(row_count=2, row_spacing=7, rotation=10)),
    ('unequal', 'L', (1, 2), dict(xscale=2, rotation=35)),
    ('unequal_nested', 'NL', (0, 0), dict(xscale=2, yscale=3, rotation=10)),
    ('mirrored_unequal_nested', 'NL', (0, 0), dict(xscale=-1, yscale=3, rotation=20)),
]
for name, block, at, attribs in cases:
    report(msp.add_blockref(block, at, dxfattribs=dict(attribs, layer=name)))
)");
    ASSERT_TRUE(drawing.IsWritten());
    AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
    ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
    const LayerSelectionMap selection = SelectAll(model);
    std::size_t at = 0;
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        ConvertedLayer layer;
        ASSERT_TRUE(Translate(model, layer, name, selection));
        EXPECT_EQ(int(layer.m_Widths.size()), layer.m_Count);
        for (const auto& [key, width] : layer.m_Widths)
        {
            EXPECT_EQ(AString(name), layer.m_Layers.at(key));
            EXPECT_EQ(0.0, width);
        }
        ExpectReport(layer, drawing.Expected(), at);
    }
    EXPECT_EQ(drawing.Expected().size(), at);
    EXPECT_TRUE(model.GetWarnings().empty());
}

// Under unequal scales, wide shapes and circles become outline polygons recorded with width 0:
// each row's outline is checked by its area and box against ezdxf's transform of the shape.
TEST(InsertTest, UnequalScalesTurnWideShapesIntoOutlines)
{
    SKIP_WITHOUT_EZDXF();
    const EzdxfDrawing drawing(R"(
w = doc.blocks.new('W')
w.add_lwpolyline([(0, 0), (4, 0)], dxfattribs={'const_width': 0.5})
w.add_circle((0, 2), 1)
w.add_lwpolyline([(6, 0), (7, 0), (7, 1), (6, 1)], close=True, dxfattribs={'const_width': 0.2})
w.add_lwpolyline([(0, 5), (3, 5), (3, 7)])
for name, xscale in (('unequal', 2), ('mirrored', -2)):
    m = msp.add_blockref('W', (10, 10), dxfattribs={'layer': name, 'xscale': xscale, 'yscale': 3,
                                                   'rotation': 30}).matrix44()
    # The band of the wide line (flat ends), the circle, the square grown by 0.1 and the thin
    # path, each by the box of its placed outline points.
    shapes = [[(0, -0.25), (4, -0.25), (4, 0.25), (0, 0.25)],
              [(math.cos(a / 100), 2 + math.sin(a / 100)) for a in range(629)],
              [(6 + c % 2 + 0.1 * math.cos(a / 100), c // 2 + 0.1 * math.sin(a / 100))
               for c in range(4) for a in range(629)],
              [(0, 5), (3, 5), (3, 7)]]
    for points in shapes:
        placed = [m.transform(Vec3(x, y)) for x, y in points]
        print(min(p.x for p in placed), min(p.y for p in placed),
              max(p.x for p in placed), max(p.y for p in placed))
)");
    ASSERT_TRUE(drawing.IsWritten());
    const std::vector<double>& e = drawing.Expected();
    ASSERT_EQ(32u, e.size());
    AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
    ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
    const LayerSelectionMap selection = SelectAll(model);
    // Areas in the block times |2 x 3|: the band; the disc; the square grown with round corners.
    const double areas[] = {4 * 0.5 * 6, k_Pi * 6, (1 + 4 * 0.1 + k_Pi * 0.01) * 6};
    for (int row = 0; row < 2; ++row)
    {
        const char* name = row == 0 ? "unequal" : "mirrored";
        SCOPED_TRACE(name);
        ConvertedLayer layer;
        ASSERT_TRUE(Translate(model, layer, name, selection));
        const std::vector<const geom::BaseGeom*> objects = layer.Objects();
        ASSERT_EQ(4u, objects.size());
        for (const auto& [key, width] : layer.m_Widths)
            EXPECT_EQ(0.0, width);
        for (std::size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            const double* box = &e[16 * row + 4 * i];
            const geom::Box bbox = objects[i]->GetBBox();
            // Arcs scaled apart become chords inside them.
            const double slack = i == 1 || i == 2 ? 0.02 : 1e-9;
            EXPECT_NEAR(box[0], bbox.GetXRange().GetMin(), slack);
            EXPECT_NEAR(box[1], bbox.GetYRange().GetMin(), slack);
            EXPECT_NEAR(box[2], bbox.GetXRange().GetMax(), slack);
            EXPECT_NEAR(box[3], bbox.GetYRange().GetMax(), slack);
            if (i == 3)
            {
                ASSERT_NE(nullptr, AsPath(objects[i])) << "a path of width 0 stays a path";
                EXPECT_EQ(3u, AsPath(objects[i])->size());
                continue;
            }
            const geom::Polygon* outline = AsPolygon(objects[i]);
            ASSERT_NE(nullptr, outline);
            EXPECT_NEAR(areas[i], outline->GetArea().GetValue(), i == 0 ? 1e-9 : 0.02 * areas[i]);
        }
    }
}

// Arc and segment objects, which drawings do not yield but every transform takes: equal scales
// keep the kind, unequal ones give chains, and widths give outlines; a per-kind operation handed
// another kind reports it and gives nothing.
TEST(InsertTest, ArcAndSegmentObjectsArePlacedByKind)
{
    kstest::TempFolder noKit{"dxf_inserts"};
    const AcadModel model(nullptr, noKit.Path().c_str());
    const geom::Segment segment(geom::Point(1, 0), geom::Point(3, 0));
    const geom::Arc arc(geom::Segment(geom::Point(1, 0), geom::Point(-1, 0)), geom::Unit(-1));
    struct Case
    {
        const char* m_Name;
        const geom::BaseGeom* m_Object;
        double m_Width;
        double m_YScale; // x scale 2
        int m_Kind;
        double m_XMin, m_XMax; // of the placed box
        double m_Area;         // of an outline
    };
    const geom::SegmentObject segmentObject(segment);
    const geom::ArcObject arcObject(arc);
    const Case cases[] = {
        {"segment_equal", &segmentObject, 0, 2, geom::k_SegmentGeomType, -1, 3, 0},
        {"arc_equal", &arcObject, 0, 2, geom::k_ArcGeomType, 3, 7, 0},
        {"segment_unequal", &segmentObject, 0, 3, geom::k_SegmentGeomType, -1, 3, 0},
        {"arc_unequal", &arcObject, 0, 3, geom::k_PathGeomType, 3, 7, 0},
        {"wide_segment_unequal", &segmentObject, 0.2, 3, geom::k_PolygonGeomType, -1.2, 3.2,
         (2 * 0.2 + k_Pi * 0.01) * 6},
        {"wide_arc_unequal", &arcObject, 0.2, 3, geom::k_PolygonGeomType, 2.8, 7.2,
         (k_Pi * 0.2 + k_Pi * 0.01) * 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        InsertTransform level;
        level.m_X = 5;
        level.m_XScale = 2;
        level.m_YScale = c.m_YScale;
        level.m_Mirror = true;
        std::vector<std::unique_ptr<geom::BaseGeom>> placed;
        double width = c.m_Width;
        bool scaledOut = false;
        model.ApplyInsertTransforms(c.m_Object, geom::Vector(0, 0), width, {level}, placed,
                                    scaledOut);
        ASSERT_EQ(1u, placed.size());
        EXPECT_EQ(c.m_Kind, placed[0]->GetGeomType());
        EXPECT_EQ(c.m_YScale != 2, scaledOut);
        EXPECT_EQ(c.m_YScale != 2 ? 0 : 2 * c.m_Width, width);
        // Moved to x = 5, scaled about it, mirrored in x = 5: x 1 lands on 3, x 3 on -1.
        const geom::Box box = placed[0]->GetBBox();
        EXPECT_NEAR(c.m_XMin, box.GetXRange().GetMin(), 1e-2);
        EXPECT_NEAR(c.m_XMax, box.GetXRange().GetMax(), 1e-2);
        if (c.m_Area > 0)
            EXPECT_NEAR(c.m_Area, AsPolygon(placed[0].get())->GetArea().GetValue(),
                        0.02 * c.m_Area);
    }

    kstest::AssertRecorder asserts;
    asserts.ExpectAssert("AcadModel", "!\"No object!\"", 4);
    std::vector<std::unique_ptr<geom::BaseGeom>> out;
    ScaleArcObjectXY_G(&segmentObject, 0, geom::Point(0, 0), 2, 3, 1e-6, out);
    ScaleSegmentObjectXY_G(&arcObject, 0, geom::Point(0, 0), 2, 3, 1e-6, out);
    ScalePolygonObjectXY_G(nullptr, 0, geom::Point(0, 0), 2, 3, 1e-6, out);
    ScalePathObjectXY_G(&arcObject, geom::Point(0, 0), 2, 3, 1e-6, out);
    EXPECT_TRUE(out.empty());
}

// Inside a block, layer "0" stands for the INSERT's layer; other layers are admitted by their
// own mappings and keep their names.
TEST(InsertTest, BlockEntitiesFollowTheirOwnLayers)
{
    SKIP_WITHOUT_EZDXF();
    const EzdxfDrawing drawing(R"(
for name in ('Walls', 'Doors', 'Hidden'):
    doc.layers.add(name)
b = doc.blocks.new('B')
b.add_line((0, 0), (1, 0))
b.add_line((0, 1), (1, 1), dxfattribs={'layer': 'Doors'})
b.add_line((0, 2), (1, 2), dxfattribs={'layer': 'Hidden'})
b.add_region(dxfattribs={'layer': 'Doors'})
n = doc.blocks.new('N')
n.add_blockref('B', (0, 0), dxfattribs={'layer': 'Doors'})
n.add_blockref('B', (10, 0), dxfattribs={'layer': 'Hidden'})
msp.add_blockref('B', (0, 0), dxfattribs={'layer': 'Walls'})
msp.add_blockref('N', (0, 10), dxfattribs={'layer': 'Walls'})
msp.add_blockref('B', (0, 20), dxfattribs={'layer': 'Hidden'})
)");
    ASSERT_TRUE(drawing.IsWritten());
    AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
    ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
    const LayerSelectionMap selection = SelectAll(model, {"Hidden"});

    ConvertedLayer walls;
    ASSERT_TRUE(Translate(model, walls, "Walls", selection));
    // Per INSERT (y of its lines, recorded layer): B on Walls, then N's B on Doors.
    const std::vector<std::pair<double, const char*>> expected = {
        {0, "Walls"}, {1, "Doors"}, {10, "Doors"}, {11, "Doors"}};
    ASSERT_EQ(expected.size(), walls.m_Widths.size());
    EXPECT_EQ(4, walls.m_Count);
    std::size_t i = 0;
    for (const auto& [key, width] : walls.m_Widths)
    {
        const geom::Path* path = AsPath(key.m_Object);
        ASSERT_NE(nullptr, path);
        EXPECT_EQ(expected[i].first, path->front().mVertex.m_Y) << i;
        EXPECT_EQ(AString(expected[i].second), walls.m_Layers.at(key)) << i;
        ++i;
    }
    // A REGION inside a block warns once for each placement that is admitted.
    EXPECT_EQ(2u, model.GetWarnings().size());

    // The INSERT on the layer that is not imported, walked all the same: its layer-"0" line
    // follows that layer's mapping and is skipped, the line on Doors is admitted.
    ConvertedLayer hidden;
    ASSERT_TRUE(Translate(model, hidden, "Hidden", selection));
    ASSERT_EQ(1, hidden.m_Count);
    EXPECT_EQ(AString("Doors"), hidden.m_Layers.begin()->second);
}

// Blocks that insert themselves, directly or through another, end with a warning that says so;
// references that would place without end stop at the allowance, with a warning.
TEST(InsertTest, CyclicAndRunawayNestingIsBounded)
{
    SKIP_WITHOUT_EZDXF();
    const EzdxfDrawing drawing(R"(
doc.layers.add('Cycles')
doc.layers.add('Runaway')
doc.layers.add('Hidden')
a = doc.blocks.new('A')
a.add_line((0, 0), (1, 0))
a.add_blockref('A', (0, 1))
b = doc.blocks.new('B')
c = doc.blocks.new('C')
b.add_line((0, 0), (2, 0))
b.add_blockref('C', (0, 1))
c.add_line((0, 0), (3, 0))
c.add_blockref('B', (0, 1))
msp.add_blockref('A', (0, 0), dxfattribs={'layer': 'Cycles'})
msp.add_blockref('B', (0, 0), dxfattribs={'layer': 'Cycles'})
leaf = doc.blocks.new('LEAF0')
for i in range(1000):
    leaf.add_line((0, i), (1, i), dxfattribs={'layer': 'Hidden'})
for level in range(1, 15):
    block = doc.blocks.new('LEAF%d' % level)
    block.add_blockref('LEAF%d' % (level - 1), (0, 0))
    block.add_blockref('LEAF%d' % (level - 1), (5, 0))
msp.add_blockref('LEAF14', (0, 0), dxfattribs={'layer': 'Runaway'})
)");
    ASSERT_TRUE(drawing.IsWritten());
    AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
    ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
    const LayerSelectionMap selection = SelectAll(model, {"Hidden"});

    ConvertedLayer cycles;
    ASSERT_TRUE(Translate(model, cycles, "Cycles", selection));
    // A's own line, B's and C's: each cycle is cut once.
    EXPECT_EQ(3, cycles.m_Count);
    std::vector<AString> warnings = model.GetWarnings();
    ASSERT_EQ(2u, warnings.size());
    for (const AString& warning : warnings)
        EXPECT_NE(std::string::npos,
                  warning.ToUtf8().find(
                      "skipped: its block is missing, contains itself or is nested too deeply"))
            << warning.ToUtf8();

    // 2^14 copies of 1000 entities: past the allowance of entities read and placed.
    ConvertedLayer runaway;
    ASSERT_TRUE(Translate(model, runaway, "Runaway", selection));
    EXPECT_EQ(0, runaway.m_Count);
    warnings = model.GetWarnings();
    ASSERT_EQ(3u, warnings.size());
    EXPECT_EQ(AString("Block references of this layer place more than 5000000 entities: the "
                      "rest was skipped"),
              warnings[2]);
    // The allowance is the layer walk's: the next walk starts afresh.
    ASSERT_TRUE(Translate(model, cycles, "Cycles", selection));
    EXPECT_EQ(3, cycles.m_Count);
}

// The level of an INSERT: negative scales as a mirror and a half turn, the base point landing
// on the insertion point; and the merging of a nested level into a parent of equal scales.
TEST(InsertTest, LevelsAndTheirMerging)
{
    // Where the level puts a block point.
    const auto place = [](const InsertTransform& level, double x, double y)
    {
        x *= level.m_XScale;
        y *= level.m_YScale;
        if (level.m_Mirror)
            x = -x;
        const double c = std::cos(level.m_Rotation);
        const double s = std::sin(level.m_Rotation);
        return geom::Point(level.m_X + x * c - y * s, level.m_Y + x * s + y * c);
    };
    struct Case
    {
        const char* m_Name;
        double m_XScale, m_YScale, m_Rotation;
        bool m_Mirror;
        double m_LevelX, m_LevelY;
    };
    const Case cases[] = {
        {"uniform", 2, 2, 0.5, false, 2, 2},     {"unequal", 2, 1, 0.5, false, 2, 1},
        {"mirror_x", -1, 1, 0.5, true, 1, 1},    {"mirror_y", 1, -1, 0.5, true, 1, 1},
        {"half_turn", -2, -2, 0.5, false, 2, 2}, {"mirror_unequal", -1, 3, 0.5, true, 1, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        OdtInsertData insert{};
        insert.pt0[0] = 3;
        insert.pt0[1] = 4;
        insert.xscale = c.m_XScale;
        insert.yscale = c.m_YScale;
        insert.rotation = c.m_Rotation;
        const InsertTransform level = InsertTransform::FromInsert(insert, 1, 2);
        EXPECT_EQ(c.m_Mirror, level.m_Mirror);
        EXPECT_EQ(c.m_LevelX, level.m_XScale);
        EXPECT_EQ(c.m_LevelY, level.m_YScale);
        // The block point (bx, by) lands at insertion + R (sx (bx - 1), sy (by - 2)).
        for (const auto& [bx, by] : {std::pair{1.0, 2.0}, {4.0, -1.0}})
        {
            const double dx = c.m_XScale * (bx - 1);
            const double dy = c.m_YScale * (by - 2);
            const double cs = std::cos(c.m_Rotation);
            const double sn = std::sin(c.m_Rotation);
            const geom::Point p = place(level, bx, by);
            EXPECT_NEAR(3 + dx * cs - dy * sn, p.m_X, 1e-12);
            EXPECT_NEAR(4 + dx * sn + dy * cs, p.m_Y, 1e-12);
        }
    }

    // Merged under equal scales, a level of its own under unequal ones; either way the stack
    // places a point where the two levels in turn do.
    InsertTransform inner;
    inner.m_X = 1;
    inner.m_Y = -2;
    inner.m_XScale = 0.5;
    inner.m_YScale = 1.5;
    inner.m_Rotation = 0.3;
    for (const bool mirror : {false, true})
        for (const double parentY : {2.0, 3.0})
        {
            SCOPED_TRACE(std::string(mirror ? "mirrored" : "plain") + " parent y " +
                         std::to_string(parentY));
            InsertTransform outer;
            outer.m_X = 10;
            outer.m_Y = 5;
            outer.m_XScale = 2;
            outer.m_YScale = parentY;
            outer.m_Rotation = 1.1;
            outer.m_Mirror = mirror;
            InsertTransformStack stack = {outer};
            inner.AppendTo(stack);
            ASSERT_EQ(parentY == 2 ? 1u : 2u, stack.size());
            for (const auto& [x, y] : {std::pair{0.0, 0.0}, {3.0, 1.0}, {-1.0, 4.0}})
            {
                const geom::Point once = place(inner, x, y);
                const geom::Point expected = place(outer, once.m_X, once.m_Y);
                geom::Point p(x, y);
                for (auto level = stack.rbegin(); level != stack.rend(); ++level)
                    p = place(*level, p.m_X, p.m_Y);
                EXPECT_NEAR(expected.m_X, p.m_X, 1e-12);
                EXPECT_NEAR(expected.m_Y, p.m_Y, 1e-12);
            }
        }
}

// Real drawings: the lines, arcs and circles that their INSERTs place are among the objects
// of the whole drawing, where ezdxf's transforms put them.
TEST(InsertTest, SampleDrawingsPlaceTheirBlocks)
{
    SKIP_WITHOUT_EZDXF();
    const std::filesystem::path samples = std::filesystem::path(KS_SAMPLES_DIR) / "acadsharp";
    if (!std::filesystem::exists(samples))
        GTEST_SKIP() << "no sample drawings";
    for (const char* name :
         {"sample_AC1015_ascii.dxf", "sample_AC1018_binary.dxf", "sample_AC1032_ascii.dxf"})
    {
        SCOPED_TRACE(name);
        const std::string path = (samples / name).string();
        if (!std::filesystem::exists(path))
            continue;
        const EzdxfDrawing expected(std::string(k_Flatten) + "doc = ezdxf.readfile('" + path +
                                    "')\nreport(*doc.modelspace().query('INSERT'))\n"
                                    "doc = ezdxf.new('R2000')");
        ASSERT_TRUE(expected.IsWritten());
        AcadModel model(path.c_str(), KS_KIT_DIR);
        ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
        ConvertedLayer all;
        ASSERT_TRUE(Translate(model, all, "", SelectAll(model)));
        std::size_t at = 0;
        ExpectReport(all, expected.Expected(), at, true);
        EXPECT_EQ(expected.Expected().size(), at);
        EXPECT_GT(expected.Expected()[0] + expected.Expected()[2], 0) << "lines and circles";
    }
}
} // namespace
