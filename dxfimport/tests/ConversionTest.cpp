// Entity conversion: the simple kinds, mirrored entities, ellipses and polylines, from drawings
// that ezdxf writes.
#include "EzdxfDrawing.h"

#include "dxfimport/LayerSelectionInfo.h"

#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/GeomConstants.h"

#include <cmath>
#include <functional>

using namespace dxftest;

namespace
{
constexpr double k_Pi = 3.14159265358979323846;
// An absolute tolerance, meant for coordinates of a few units as in these drawings.
constexpr double k_Accuracy = 1e-9;

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body. The
// macro ends in an open if statement and must not be followed by an else.
#define SKIP_WITHOUT_EZDXF()                                                                       \
    if (!EzdxfDrawing::Available())                                                                \
    GTEST_SKIP() << "python3-ezdxf is not installed"

void ExpectPoint(const geom::Point& p, double x, double y, const std::string& what)
{
    EXPECT_NEAR(p.m_X, x, k_Accuracy) << what;
    EXPECT_NEAR(p.m_Y, y, k_Accuracy) << what;
}

// The arc of the path's piece that ends at vertex i.
geom::Arc PieceArc(const std::vector<StyledVertex>& vertices, std::size_t i)
{
    // The index must be at least 1, since no piece ends at vertex 0. The chord height is stored
    // with the vertex that ends the piece; a negative one turns counter-clockwise and a positive
    // one clockwise.
    return geom::Arc(geom::Segment(vertices[i - 1].mVertex, vertices[i].mVertex),
                     vertices[i].mChordHeight);
}

// How far the point lies from the chain of the path's vertices.
double DistanceToChords(const std::vector<StyledVertex>& vertices, const geom::Point& p)
{
    // Stays at this huge value for fewer than two vertices, so an empty path fails any check that
    // a point is near it. Arcs are measured by their chords.
    double best = 1e300;
    for (std::size_t i = 1; i < vertices.size(); ++i)
        best = std::min(best, geom::Segment(vertices[i - 1].mVertex, vertices[i].mVertex)
                                  .GetDistanceTo(p, geom::k_InfiniteUnit)
                                  .GetValue());
    return best;
}

struct LayerCase
{
    const char* m_Layer;
    double m_MinFeature; // 0: the switch off
    int m_Count;
    // Left empty where the count alone decides, as for layers that give no objects.
    std::function<void(const ConvertedLayer&)> m_Check;
};

// One drawing and one model serve all the cases, each looking at its own layer. Switches and
// warnings therefore carry over from case to case.
TEST(ConversionTest, SimpleEntitiesByLayer)
{
    SKIP_WITHOUT_EZDXF();
    // Invalid extents: t is 1e-6.
    const EzdxfDrawing drawing(R"(
msp.add_line((0, 0), (1e-6, 0), dxfattribs={'layer': 'line_t'})
msp.add_line((0, 0), (0.9e-6, 0), dxfattribs={'layer': 'line_short'})
msp.add_circle((1, 1), 0.4, dxfattribs={'layer': 'circle_small'})
msp.add_circle((1, 1), 0.6, dxfattribs={'layer': 'circle_small'})
msp.add_arc((0, 0), 2, 350, 10, dxfattribs={'layer': 'arc_wrap'})
msp.add_arc((5, 0), 1, 0, 90, dxfattribs={'layer': 'arc_mirrored', 'extrusion': (0, 0, -1)})
msp.add_solid([(0, 0), (4, 0), (0, 3), (0, 3)], dxfattribs={'layer': 'solid_triangle'})
msp.add_text('hello', dxfattribs={'layer': 'texts'})
msp.add_mtext('hello', dxfattribs={'layer': 'texts'})
msp.add_region(dxfattribs={'layer': 'regions'})
msp.add_region(dxfattribs={'layer': 'regions'})
)");
    ASSERT_TRUE(drawing.IsWritten());
    AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
    ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
    // The two line cases rest on this value: a line exactly 1e-6 long is kept, while one of 0.9e-6
    // is dropped.
    ASSERT_EQ(1e-6, model.GetSizeTolerance());

    // Needs a layer whose first object is a path. An empty layer makes at() throw, which fails the
    // test.
    const auto onePath = [](const ConvertedLayer& layer)
    { return VerticesOf(*AsPath(layer.Objects().at(0))); };
    const LayerCase cases[] = {
        {"line_t", 0, 1, [&](const ConvertedLayer& l) { EXPECT_EQ(2u, onePath(l).size()); }},
        {"line_short", 0, 0, nullptr},
        {"circle_small", 1, 1,
         [](const ConvertedLayer& l)
         {
             // The cast itself checks nothing, so the kind is asserted before the radius is read.
             // The minimum is compared with the diameter: 0.4 gives 0.8 and is dropped, 0.6 gives
             // 1.2 and stays.
             const auto* circle = static_cast<const geom::CircleObject*>(l.Objects().at(0));
             ASSERT_EQ(geom::k_CircleGeomType, circle->GetGeomType());
             EXPECT_EQ(0.6, circle->GetRadius().GetValue()) << "diameter 0.8 is below 1";
         }},
        {"arc_wrap", 0, 1,
         [&](const ConvertedLayer& l)
         {
             const auto v = onePath(l);
             ASSERT_EQ(2u, v.size());
             // The arc from 350 to 10 degrees passes through 0 and sweeps 20 degrees. Half of that
             // is 10, so its height over the chord is 2 * (1 - cos 10), about 0.0304; the wrong
             // way round would give an arc of 340 degrees.
             const double a = 350 * k_Pi / 180;
             const double b = 10 * k_Pi / 180;
             ExpectPoint(v[0].mVertex, 2 * std::cos(a), 2 * std::sin(a), "start");
             ExpectPoint(v[1].mVertex, 2 * std::cos(b), 2 * std::sin(b), "end");
             // 20 degrees counter-clockwise, not 340.
             EXPECT_NEAR(-2 * (1 - std::cos(b)), v[1].mChordHeight.GetValue(), k_Accuracy);
         }},
        {"arc_mirrored", 0, 1,
         [&](const ConvertedLayer& l)
         {
             // An extrusion along negative z negates x: the start (6, 0) becomes (-6, 0) and the
             // end (5, 1) becomes (-5, 1). Mirroring also reverses the sense, so the quarter
             // circle gets the positive height 1 - cos 45, about 0.293.
             const auto v = onePath(l);
             ASSERT_EQ(2u, v.size());
             ExpectPoint(v[0].mVertex, -6, 0, "start");
             ExpectPoint(v[1].mVertex, -5, 1, "end");
             EXPECT_NEAR(1 - std::sqrt(0.5), v[1].mChordHeight.GetValue(), k_Accuracy)
                 << "clockwise";
             // Start, end and height describe the arc only together; the centre shows that the
             // sign bends it to the right side.
             ExpectPoint(PieceArc(v, 1).GetCenter(), -5, 0, "centre");
         }},
        {"solid_triangle", 0, 1,
         [](const ConvertedLayer& l)
         {
             // The fourth corner repeats the third, so three sides must remain and not a fourth of
             // zero length. The area is 4 * 3 / 2 = 6.
             const geom::Polygon* triangle = AsPolygon(l.Objects().at(0));
             ASSERT_NE(nullptr, triangle);
             EXPECT_EQ(3, triangle->GetPolyArc().size());
             EXPECT_NEAR(6, triangle->GetArea().GetValue(), k_Accuracy);
         }},
        {"texts", 0, 0, nullptr},
        {"regions", 0, 0, nullptr},
    };
    for (const LayerCase& c : cases)
    {
        SCOPED_TRACE(c.m_Layer);
        // Set in both directions for each case, because the shared model would otherwise keep the
        // switch of the case before.
        if (c.m_MinFeature > 0)
        {
            model.EnableMinFeatureSize();
            model.SetMinFeatureSize(c.m_MinFeature);
        }
        else
            model.DisableMinFeatureSize();
        ConvertedLayer layer;
        ASSERT_TRUE(layer.Translate(model, c.m_Layer));
        EXPECT_EQ(c.m_Count, layer.m_Count);
        // One width is recorded for each converted object, and the same key finds the object's
        // layer in m_Layers.
        ASSERT_EQ(std::size_t(c.m_Count), layer.m_Widths.size());
        for (const auto& [key, width] : layer.m_Widths)
        {
            EXPECT_EQ(0.0, width);
            EXPECT_EQ(AString(c.m_Layer), layer.m_Layers.at(key));
        }
        if (c.m_Check)
            c.m_Check(layer);
    }
    // Warnings collect in the model over all the translations above. The text and line layers add
    // none, so the two REGION entities account for the whole list.
    const std::vector<AString> warnings = model.GetWarnings();
    ASSERT_EQ(2u, warnings.size()) << "one warning per REGION met";
    EXPECT_EQ(AString("This file has ASIC data \"REGION\": Not Supported"), warnings[1]);
}

TEST(ConversionTest, MirroredEntitiesLandWhereTheWorldHasThem)
{
    SKIP_WITHOUT_EZDXF();
    // ezdxf's own OCS conversion gives the expected world points.
    const EzdxfDrawing drawing(R"(
ocs = OCS((0, 0, -1))
mirror = {'extrusion': (0, 0, -1)}
c = msp.add_circle((3, 4), 1, dxfattribs=dict(mirror, layer='circle'))
def xy(v):
    v = ocs.to_wcs(v)
    print(v.x, v.y)
xy(c.dxf.center)
corners = [(1, 1), (5, 1), (1, 3), (6, 4)]
msp.add_solid(corners, dxfattribs=dict(mirror, layer='solid'))
for p in corners:
    xy(p)
points = [(0, 0, 0, 0, 0.5), (4, 0, 0, 0, -1), (4, 3, 0, 0, 0), (7, 5, 0, 0, 0)]
msp.add_lwpolyline(points, format='xyseb', dxfattribs=dict(mirror, layer='lwpolyline'))
msp.add_polyline2d(points, format='xyseb', dxfattribs=dict(mirror, layer='polyline'))
for i, p in enumerate(points):
    xy((p[0], p[1]))
    if i + 1 < len(points):
        q = points[i + 1]
        if p[4]:
            center, a, b, r = bulge_to_arc(p[:2], q[:2], p[4])
            m = (a + b) / 2 if b > a else (a + b) / 2 + math.pi
            xy(Vec3(center) + Vec3.from_angle(m, r))
        else:
            xy(((p[0] + q[0]) / 2, (p[1] + q[1]) / 2))
)");
    ASSERT_TRUE(drawing.IsWritten());
    const std::vector<double>& e = drawing.Expected();
    // The script prints the circle's centre (2 numbers), four corners (8), and then four vertices
    // with three piece middles between them (14). The offsets used below follow this order.
    ASSERT_EQ(2u + 8u + 14u, e.size());
    AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
    ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();

    ConvertedLayer circle;
    ASSERT_TRUE(circle.Translate(model, "circle"));
    ASSERT_EQ(1, circle.m_Count);
    ExpectPoint(static_cast<const geom::CircleObject*>(circle.Objects()[0])->GetCenter(), e[0],
                e[1], "circle centre");

    ConvertedLayer solid;
    ASSERT_TRUE(solid.Translate(model, "solid"));
    const geom::Polygon* quad = AsPolygon(solid.Objects().at(0));
    ASSERT_NE(nullptr, quad);
    // Corners 1, 2, 4, 3 in travel order; the outline is turned counter-clockwise.
    const std::vector<geom::Point> expected = {
        {e[2], e[3]}, {e[4], e[5]}, {e[8], e[9]}, {e[6], e[7]}};
    // The start points of the sides are the corners in the order in which the outline visits them.
    std::vector<geom::Point> starts;
    for (const geom::Arc& arc : quad->GetArcs())
        starts.push_back(arc.GetStart());
    ASSERT_EQ(4u, starts.size());
    const bool forward = std::find(starts.begin(), starts.end(), expected[0]) != starts.end();
    ASSERT_TRUE(forward);
    for (std::size_t i = 0; i < 4; ++i)
    {
        // Either sense, from any start.
        const auto at = std::find(starts.begin(), starts.end(), expected[i]) - starts.begin();
        // The outline may begin anywhere and run either way, so only neighbours are compared.
        // Joining the corners in stored order 1, 2, 3, 4 would put corner 3 after corner 2, which
        // is a diagonal here, and fail. Adding 3 instead of subtracting 1 keeps the unsigned index
        // from wrapping.
        const geom::Point next = expected[(i + 1) % 4];
        const geom::Point prev = expected[(i + 3) % 4];
        const geom::Point after = starts[(at + 1) % 4];
        EXPECT_TRUE(after == next || after == prev) << "corner " << i;
    }
    EXPECT_GT(quad->GetArea().GetValue(), 0);

    // Every vertex mirrored, each bulge negated, for both kinds of polyline.
    for (const char* layerName : {"lwpolyline", "polyline"})
    {
        SCOPED_TRACE(layerName);
        ConvertedLayer polyline;
        ASSERT_TRUE(polyline.Translate(model, layerName));
        // Both kinds hold the same points, so one set of expected numbers serves both passes.
        const auto v = VerticesOf(*AsPath(polyline.Objects().at(0)));
        ASSERT_EQ(4u, v.size());
        for (std::size_t i = 0; i < 4; ++i)
        {
            // Vertices and middles alternate in the printed list: vertex 1 is at 14 and 15, and
            // the middle of the piece leading to it is at 12 and 13. The middle reveals a bulge of
            // the wrong sign, which the end points alone would not.
            ExpectPoint(v[i].mVertex, e[10 + 4 * i], e[11 + 4 * i], "vertex " + std::to_string(i));
            if (i > 0)
                ExpectPoint(PieceArc(v, i).GetMiddlePoint(), e[8 + 4 * i], e[9 + 4 * i],
                            "middle of piece " + std::to_string(i));
        }
    }
}

TEST(ConversionTest, EllipsesCoverTheirOwnPart)
{
    SKIP_WITHOUT_EZDXF();
    // Arcs from 5.5 to 0.5 cross parameter 0; ezdxf computes points inside and outside them.
    const EzdxfDrawing drawing(R"(
inside = [5.5, 5.8, 6.1, 0.1, 0.3, 0.5]
outside = [1.5, 3.0, 4.5]
for layer, extrusion in (('plain', (0, 0, 1)), ('mirrored', (0, 0, -1))):
    e = msp.add_ellipse((1, 2), major_axis=(4, 1), ratio=0.5, start_param=5.5, end_param=0.5,
                        dxfattribs={'layer': layer, 'extrusion': extrusion})
    for p in list(e.vertices(inside)) + list(e.vertices(outside)):
        print(p.x, p.y)
msp.add_ellipse((0, 0), major_axis=(3, 0), ratio=0.123456, dxfattribs={'layer': 'whole'})
msp.add_ellipse((0, 0), major_axis=(3, 0), ratio=0.5, start_param=1, end_param=1.0005,
                dxfattribs={'layer': 'refused'})
msp.add_ellipse((0, 0, 1), major_axis=(3, 0, 0), ratio=0.5, dxfattribs={'layer': 'raised'})
)");
    ASSERT_TRUE(drawing.IsWritten());
    const std::vector<double>& e = drawing.Expected();
    // Two layers with nine points each, two numbers to a point.
    ASSERT_EQ(36u, e.size());
    AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
    // Rounding is on for all the ellipses below, so that the test can tell which of their values
    // it touches.
    model.EnableRounding();
    ASSERT_TRUE(model.SetRoundingDecimals(2));
    // The sampling's own accuracy, 0.015 |M| k.
    const double accuracy = 0.015 * std::sqrt(17.0) * 0.5;
    // The accuracy comes to about 0.031: the major axis (4, 1) has length sqrt(17) and the ratio
    // is 0.5. With the allowance for rounding an inside point may lie about 0.041 away.
    for (int row = 0; row < 2; ++row)
    {
        const char* layerName = row == 0 ? "plain" : "mirrored";
        SCOPED_TRACE(layerName);
        ConvertedLayer layer;
        ASSERT_TRUE(layer.Translate(model, layerName));
        const geom::Path* path = AsPath(layer.Objects().at(0));
        ASSERT_NE(nullptr, path);
        const auto v = VerticesOf(*path);
        // The first six points lie on the drawn part and the last three on the part left out. An
        // ellipse sampled the wrong way round from 5.5 to 0.5 would pass near the last three and
        // miss the first six.
        for (int i = 0; i < 9; ++i)
        {
            const geom::Point p(e[18 * row + 2 * i], e[18 * row + 2 * i + 1]);
            const double d = DistanceToChords(v, p);
            if (i < 6)
                // Rounding to two places moves the centre and axis by up to 0.005 each.
                EXPECT_LE(d, accuracy + 0.01) << "inside point " << i;
            else
                EXPECT_GT(d, 1.0) << "outside point " << i;
        }
    }
    ConvertedLayer whole;
    ASSERT_TRUE(whole.Translate(model, "whole"));
    // A whole ellipse becomes a polygon, whereas the partial ones above are paths.
    const geom::Polygon* outline = AsPolygon(whole.Objects().at(0));
    ASSERT_NE(nullptr, outline);
    // The ratio is not rounded: the samples at a quarter turn lie at 3 times 0.123456, not 0.12.
    EXPECT_NEAR(3 * 0.123456, outline->GetBBox().GetMax().m_Y, 1e-12);
    EXPECT_NEAR(k_Pi * 3 * 3 * 0.123456, outline->GetArea().GetValue(), 0.05);

    kstest::AssertRecorder asserts;
    // The expectation has to be in place before the translation that raises the assert. Parameters
    // 1 and 1.0005 differ, but by so little that they are treated as the same.
    asserts.ExpectAssert("EllipseSampling", "!\"Ellipse has same start and end params\"", 1);
    ConvertedLayer refused;
    // Translating the layer still succeeds; the refusal shows only in the count and the assert.
    ASSERT_TRUE(refused.Translate(model, "refused"));
    EXPECT_EQ(0, refused.m_Count) << "a refused ellipse gives nothing, no empty polygon";
    // Settles the first expected assert before the next one is announced.
    asserts.Verify();

    asserts.ExpectAssert("AcadModel",
                         "!entity_body->ellipse.pt0[2] && !entity_body->ellipse.pt1offset[2]", 1);
    ConvertedLayer raised;
    ASSERT_TRUE(raised.Translate(model, "raised"));
    ASSERT_EQ(1, raised.m_Count) << "converted in x and y after the report";
    // The half axes are 3 and 3 * 0.5 = 1.5, so the area is about 14.14; the sampled outline may
    // differ by 0.1.
    EXPECT_NEAR(k_Pi * 3 * 1.5, AsPolygon(raised.Objects()[0])->GetArea().GetValue(), 0.1);
}

// Each layer isolates one rule on widths, closing or bulges. The kind of object depends on the
// widths, the fill flag and the closing switch, so some layers are converted more than once.
TEST(ConversionTest, PolylinesByLayer)
{
    SKIP_WITHOUT_EZDXF();
    const EzdxfDrawing drawing(R"(
p = msp.add_polyline2d([(0, 0), (1, 0), (2, 0), (3, 0)], dxfattribs={'layer': 'poly_widths',
    'default_start_width': 0.1, 'default_end_width': 0.3})
p.vertices[1].dxf.start_width = 0.5
msp.add_polyline2d([], dxfattribs={'layer': 'seqend'})
msp.add_line((0, 0), (1, 1), dxfattribs={'layer': 'seqend'})
square = [(0, 0), (4, 0), (4, 4), (0, 4)]
msp.add_lwpolyline(square, close=True, dxfattribs={'layer': 'lw_const', 'const_width': 0.2})
msp.add_lwpolyline([(x, y, 0.5, 0) for x, y in square], format='xyse', close=True,
    dxfattribs={'layer': 'lw_half'})
msp.add_lwpolyline([(0, 0, 0.1, 0.2), (4, 0, 0.3, 0.4), (4, 3, 0.5, 0.6)], format='xyse',
    close=True, dxfattribs={'layer': 'lw_taper'})
msp.add_lwpolyline([(0, 0, 1), (2, 0, 0)], format='xyb', dxfattribs={'layer': 'lw_bulge'})
msp.add_lwpolyline([(0, 0), (4, 0), (4, 4), (1e-9, 0)], dxfattribs={'layer': 'lw_near'})
)");
    ASSERT_TRUE(drawing.IsWritten());
    AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
    ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();

    struct Case
    {
        const char* m_Layer;
        bool m_Filled;
        bool m_ClosePolylines;
        int m_Kind; // geometry kind of the one object, or -1 for a layer whose count is checked
        double m_Width;
        // Per path vertex: mEndWidth, mStartWidth; empty: not checked.
        std::vector<std::pair<double, double>> m_Widths;
    };
    // A path vertex carries the end width of the piece arriving at it and the start width of the
    // piece leaving it. In poly_widths vertex 1 has 0.3 from the first piece and its own 0.5 for
    // the next. The first vertex has no arriving piece and repeats its start width. The width
    // expected for the object equals the largest one in these cases: 0.5 there and 0.6 in
    // lw_taper. A closed path repeats its first vertex, hence five entries for the square.
    const Case cases[] = {
        {"poly_widths",
         false,
         false,
         geom::k_PathGeomType,
         0.5,
         {{0.1, 0.1}, {0.3, 0.5}, {0.3, 0.1}, {0.3, 0.1}}},
        {"seqend", false, false, -1, 0, {}},
        {"lw_const",
         false,
         false,
         geom::k_PathGeomType,
         0.2,
         {{0.2, 0.2}, {0.2, 0.2}, {0.2, 0.2}, {0.2, 0.2}, {0.2, 0.2}}},
        {"lw_const", true, false, geom::k_PolygonGeomType, 0.2, {}},
        {"lw_half", false, false, geom::k_PolygonGeomType, 0.5, {}},
        // The closing piece ends at the last vertex's own end width, 0.6.
        {"lw_taper",
         false,
         false,
         geom::k_PathGeomType,
         0.6,
         {{0.1, 0.1}, {0.2, 0.3}, {0.4, 0.5}, {0.6, 0.1}}},
        {"lw_bulge", false, false, geom::k_PathGeomType, 0, {}},
        {"lw_near", false, false, geom::k_PathGeomType, 0, {}},
        {"lw_near", false, true, geom::k_PolygonGeomType, 0, {}},
    };
    for (const Case& c : cases)
    {
        // The flags are part of the trace because lw_const and lw_near each appear twice.
        SCOPED_TRACE(std::string(c.m_Layer) + (c.m_Filled ? " filled" : "") +
                     (c.m_ClosePolylines ? " closing" : ""));
        // Set both ways, since the model is shared and the switch would otherwise last into the
        // next case. For lw_near it decides the result: the ends are 1e-9 apart, giving a path
        // with it off and a polygon with it on.
        if (c.m_ClosePolylines)
            model.EnableClosePolylines();
        else
            model.DisableClosePolylines();
        ConvertedLayer layer;
        ASSERT_TRUE(layer.Translate(model, c.m_Layer, c.m_Filled));
        if (c.m_Kind < 0)
        {
            // The empty POLYLINE gave nothing and took its SEQEND; the LINE after it came.
            ASSERT_EQ(1, layer.m_Count);
            EXPECT_NE(nullptr, AsPath(layer.Objects()[0]));
            continue;
        }
        ASSERT_EQ(1, layer.m_Count);
        const geom::BaseGeom* object = layer.Objects()[0];
        EXPECT_EQ(c.m_Kind, object->GetGeomType());
        // The count was just asserted to be 1, so the first entry belongs to the only object.
        EXPECT_DOUBLE_EQ(c.m_Width, layer.m_Widths.begin()->second);
        if (c.m_Widths.empty())
            continue;
        const auto v = VerticesOf(*AsPath(object));
        // Asserted because the loop below uses one index for both lists.
        ASSERT_EQ(c.m_Widths.size(), v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
        {
            EXPECT_DOUBLE_EQ(c.m_Widths[i].first, v[i].mEndWidth) << "vertex " << i;
            EXPECT_DOUBLE_EQ(c.m_Widths[i].second, v[i].mStartWidth) << "vertex " << i;
        }
    }

    // Polyline closing is still on from the last case, but the ends (0, 0) and (2, 0) are far
    // apart and the path stays open.
    ConvertedLayer bulge;
    ASSERT_TRUE(bulge.Translate(model, "lw_bulge"));
    const auto v = VerticesOf(*AsPath(bulge.Objects().at(0)));
    ASSERT_EQ(2u, v.size());
    // Bulge 1 on a chord of 2: the counter-clockwise half circle around the chord's middle.
    EXPECT_NEAR(-1, v[1].mChordHeight.GetValue(), k_Accuracy);
    // For a half circle the height equals the radius, here 1, so the centre is the middle of the
    // chord and the length is pi.
    ExpectPoint(PieceArc(v, 1).GetCenter(), 1, 0, "centre");
    EXPECT_NEAR(k_Pi, PieceArc(v, 1).GetLength().GetValue(), k_Accuracy);
}

// Vertex lists without a drawing.
class VertexListTest : public ::testing::Test
{
protected:
    // Drops z, widths and bulge; only the positions are compared.
    static std::vector<geom::Point> Points(const DrawingVertexList& vertices)
    {
        std::vector<geom::Point> points;
        for (const DrawingVertex& v : vertices)
            points.emplace_back(v.m_Point[0], v.m_Point[1]);
        return points;
    }

    // Must stay declared before m_Model, because members are initialised in this order and the
    // model needs the folder's path.
    kstest::TempFolder m_NoKit{"dxf_vertices"};
    AcadModel m_Model{nullptr, m_NoKit.Path().c_str()};
};

// MergeShortPieces removes vertices until no piece is shorter than the given size, and returns
// whether it removed any.
TEST_F(VertexListTest, ShortPiecesMergeIntoTheirSuccessors)
{
    struct Case
    {
        const char* m_Name;
        DrawingVertexList m_Vertices;
        bool m_Closed;
        double m_MinSize;
        bool m_Removed;
        std::vector<geom::Point> m_Left;
    };
    // In the first case the piece of 0.1 goes and its end vertex with it, so the next piece starts
    // at (0, 0) and the chain keeps its beginning. In the closed one all three pieces are below
    // 0.01, about 0.0014 at most, and no vertex is left. The arc is kept because its length pi *
    // 0.15 = 0.471 exceeds 0.45, although its chord of 0.3 does not.
    const Case cases[] = {
        {"open_first_piece",
         {{0, 0, 0}, {0.1, 0, 0}, {5, 0, 0}},
         false,
         0.5,
         true,
         {{0, 0}, {5, 0}}},
        {"nothing_short",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
         true,
         0.5,
         false,
         {{0, 0}, {1, 0}, {1, 1}}},
        {"closed_collapses", {{0, 0, 0}, {1e-3, 0, 0}, {0, 1e-3, 0}}, true, 0.01, true, {}},
        // A bulge of 1 on a chord of 0.3 is a half circle of length 0.47.
        {"arc_measured_along_the_arc",
         {{0, 0, 0.1, 0.1, 1}, {0.3, 0, 0.1, 0.1, 0}, {5, 0, 0.1, 0.1, 0}},
         false,
         0.45,
         false,
         {{0, 0}, {0.3, 0}, {5, 0}}},
    };
    for (const Case& c : cases)
    {
        // The list is edited in place, so each case works on a copy.
        DrawingVertexList vertices = c.m_Vertices;
        EXPECT_EQ(c.m_Removed, m_Model.MergeShortPieces(vertices, c.m_Closed, c.m_MinSize))
            << c.m_Name;
        EXPECT_EQ(c.m_Left, Points(vertices)) << c.m_Name;
    }

    m_Model.EnableMinFeatureSize();
    ASSERT_TRUE(m_Model.SetMinFeatureSize(0.01));
    // Index 2 is the case "closed_collapses", so the order of the table matters here. With the
    // switch on, VerticesToPath merges short pieces itself; when nothing is left it returns null,
    // which callers have to expect.
    DrawingVertexList collapsing = cases[2].m_Vertices;
    EXPECT_EQ(nullptr, m_Model.VerticesToPath(collapsing, true));
}

TEST_F(VertexListTest, SkippedPiecesKeepTheChainClosed)
{
    // The last vertex lies within t of the first, and a short piece sits in the middle.
    DrawingVertexList vertices = {
        {0, 0, 0}, {4, 0, 0}, {4, 5e-7, 0}, {4, 3, 0}, {1e-7, 0, 0},
    };
    // The path gets its own copy so that the polygon below starts from the same untouched list.
    DrawingVertexList forPath = vertices;
    const std::unique_ptr<geom::PathObject> path = m_Model.VerticesToPath(forPath, true);
    ASSERT_NE(nullptr, path);
    const auto v = VerticesOf(*path);
    // Five vertices and a return to the start would make six. The piece of 5e-7 and the closing
    // one of 1e-7 are both below the tolerance of 1e-6, which leaves four.
    ASSERT_EQ(4u, v.size()) << "the short piece and the closing piece are skipped";
    // The path ends at the last vertex as given and is not moved onto the first one.
    EXPECT_EQ(geom::Point(1e-7, 0), v.back().mVertex);

    const std::unique_ptr<geom::PolygonObject> polygon = m_Model.VerticesToPolygon(vertices, true);
    ASSERT_NE(nullptr, polygon);
    const std::vector<geom::Arc> arcs = polygon->GetArcs();
    ASSERT_EQ(3u, arcs.size());
    // Compared exactly: leaving out a short piece must not open a gap, so each side has to start
    // at the very point where the one before it ended, and the last must meet the first.
    for (std::size_t i = 0; i < arcs.size(); ++i)
        EXPECT_EQ(arcs[i].GetEnd(), arcs[(i + 1) % arcs.size()].GetStart()) << "joint " << i;
    // What remains is a triangle with legs 4 and 3. Shifts of up to 5e-7 along them change the
    // area by far less than the 1e-5 allowed.
    EXPECT_NEAR(6, polygon->GetArea().GetValue(), 1e-5);
}

TEST_F(VertexListTest, RoundingRefusesWhatItCannotHold)
{
    m_Model.EnableRounding();
    EXPECT_FALSE(m_Model.SetRoundingDecimals(309)) << "10^309 is not a finite double";
    EXPECT_EQ(4, m_Model.GetRoundingDecimals());
    // 10^300 is finite and therefore accepted, but scaling 1e10 by it overflows. Round must then
    // return the value unchanged instead of infinity.
    ASSERT_TRUE(m_Model.SetRoundingDecimals(300));
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {1e10, -1e10, inf, -inf})
        EXPECT_EQ(x, m_Model.Round(x)) << x;
    // NaN does not compare equal even to itself, so it needs a check of its own.
    EXPECT_TRUE(std::isnan(m_Model.Round(std::nan(""))));
}

TEST(ConversionTest, WorldInsertMirrorsPointRotationAndBlock)
{
    // Both structures start zeroed, so only the fields set below play a part.
    OdtEntityHeader header{};
    OdtInsertData insert{};
    insert.pt0[0] = 3;
    insert.pt0[1] = 4;
    insert.xscale = 2;
    insert.yscale = 2;
    insert.rotation = 0.5;
    header.extrusion[2] = 1;
    OdtInsertData world = GetWorldInsert_G(header, insert);
    EXPECT_EQ(3.0, world.pt0[0]);
    EXPECT_EQ(0.5, world.rotation);
    // With extrusion z at 1 nothing changed; at -1 the insert is mirrored in x. Mirroring after a
    // turn by 0.5 is the same as mirroring the block first and then turning by -0.5, so the
    // rotation and the x scale change sign together with the point's x, while the y values stay.
    // Negating only one of them would place the block wrongly.
    header.extrusion[2] = -1;
    world = GetWorldInsert_G(header, insert);
    EXPECT_EQ(-3.0, world.pt0[0]);
    EXPECT_EQ(4.0, world.pt0[1]);
    EXPECT_EQ(-0.5, world.rotation);
    EXPECT_EQ(-2.0, world.xscale);
    EXPECT_EQ(2.0, world.yscale);
}
} // namespace
