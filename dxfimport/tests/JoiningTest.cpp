// The layer walk's matching and errors, and the joining of paths end to end.
#include "EzdxfDrawing.h"
#include "FullScanJoin.h"

#include <algorithm>
#include <random>

using namespace dxftest;

namespace
{
// A straight path of two vertices. The same vertex is added twice with only its position changed,
// so both ends carry the same start and end width.
geom::Path WidePath(const geom::Point& a, const geom::Point& b, double width)
{
    geom::Path path;
    StyledVertex v;
    v.mVertex = a;
    v.mEndWidth = v.mStartWidth = width;
    path.AddVertex(v);
    v.mVertex = b;
    path.AddVertex(v);
    return path;
}

// Runs JoinPaths on hand-made layers, so the model needs no drawing and is given a null path.
class JoiningTest : public ::testing::Test
{
protected:
    JoiningTest() { m_Model.EnableJoinPaths(); }

    // Must stay declared before m_Model: members are initialised in order of declaration, and the
    // model's initialiser reads this folder's path.
    kstest::TempFolder m_NoKit{"dxf_joining"};
    AcadModel m_Model{nullptr, m_NoKit.Path().c_str()}; // t = 1e-6
};

// Copies the vertices of each object in the layer's order. Every object must be a path, because
// the result of AsPath is dereferenced unchecked; a layer in which a loop became a polygon cannot
// be passed.
std::vector<std::vector<StyledVertex>> Output(const ConvertedLayer& layer)
{
    std::vector<std::vector<StyledVertex>> out;
    for (const geom::BaseGeom* object : layer.Objects())
        out.push_back(VerticesOf(*AsPath(object)));
    return out;
}

// Compares positions, chord heights and widths exactly, with no tolerance. The four-iterator form
// of std::equal also returns false when the numbers of paths or of vertices differ.
bool SameVertices(const std::vector<std::vector<StyledVertex>>& a,
                  const std::vector<std::vector<StyledVertex>>& b)
{
    const auto same = [](const StyledVertex& u, const StyledVertex& v)
    {
        return u.mVertex == v.mVertex && u.mChordHeight == v.mChordHeight &&
               u.mEndWidth == v.mEndWidth && u.mStartWidth == v.mStartWidth;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](const auto& p, const auto& q)
                      { return std::equal(p.begin(), p.end(), q.begin(), q.end(), same); });
}

TEST(LayerWalkTest, SquareOfLinesJoinsIntoOnePolygon)
{
    if (!EzdxfDrawing::Available())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    // The lines are not drawn head to tail: the second ends where the first starts, the third ends
    // where the second starts, and the fourth closes the gap from (3, 0) to (3, 3). Joining
    // therefore has to extend a path at its start as well.
    const EzdxfDrawing drawing(R"(
for a, b in (((0, 0), (3, 0)), ((0, 3), (0, 0)), ((3, 3), (0, 3)), ((3, 0), (3, 3))):
    msp.add_line(a, b, dxfattribs={'layer': 'Walls'})
msp.add_circle((1, 1), 0.5, dxfattribs={'layer': 'Walls'})
)");
    ASSERT_TRUE(drawing.IsWritten());
    AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
    ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
    ConvertedLayer layer;
    // A name that matches nothing is no error: the walk succeeds with a count of 0.
    ASSERT_TRUE(layer.Translate(model, "walls"));
    EXPECT_EQ(0, layer.m_Count) << "the walk matches layer names byte for byte";

    model.EnableJoinPaths();
    ASSERT_TRUE(layer.Translate(model, "Walls"));
    // The count is of entities taken from the drawing, four lines and a circle, while only two
    // objects remain after joining.
    EXPECT_EQ(5, layer.m_Count);
    ASSERT_EQ(2u, layer.m_Widths.size());
    const std::vector<const geom::BaseGeom*> objects = layer.Objects();
    // The square takes the place of its first line, ahead of the circle.
    EXPECT_EQ(geom::k_CircleGeomType, objects[1]->GetGeomType());
    const geom::Polygon* square = AsPolygon(objects[0]);
    ASSERT_NE(nullptr, square);
    // The corners are whole numbers, so 3 by 3 gives exactly 9 and can be compared without a
    // tolerance.
    EXPECT_EQ(9.0, square->GetArea().GetValue());
    EXPECT_EQ(0.0, layer.m_Widths.begin()->second);
    EXPECT_EQ(AString("Walls"), layer.m_Layers.begin()->second);
    EXPECT_EQ(2u, layer.m_Layers.size()) << "the lines' entries went with them";
}

// Entities of several layers interleaved, two on a layer that only they name: each walk takes
// its layer's entities in drawing order, whichever layers the walks before it took.
TEST(LayerWalkTest, EachWalkTakesItsLayersEntitiesInOrder)
{
    if (!EzdxfDrawing::Available())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    // Line i starts at x = i, so the x of a path's first vertex gives its place in the drawing.
    // "Ghost" is used by two lines but never added to the layer table.
    const EzdxfDrawing drawing(R"(
doc.layers.add('Walls')
doc.layers.add('Floor')
for i, name in enumerate(('Walls', 'Floor', 'Ghost', 'Walls', '0', 'Ghost', 'Floor', 'Walls')):
    msp.add_line((i, 0), (i, 1), dxfattribs={'layer': name})
)");
    ASSERT_TRUE(drawing.IsWritten());
    AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
    ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
    // "Walls" comes twice, first and last, to show that a walk can be repeated after others and
    // gives the same entities.
    const std::pair<const char*, std::vector<double>> walks[] = {
        {"Walls", {0, 3, 7}}, {"Ghost", {2, 5}},    {"0", {4}},
        {"Floor", {1, 6}},    {"Walls", {0, 3, 7}},
    };
    for (const auto& [name, starts] : walks)
    {
        // The layer is new for each walk but the model is shared, so whatever the model keeps from
        // one walk is present in the next.
        ConvertedLayer layer;
        ASSERT_TRUE(layer.Translate(model, name)) << name;
        std::vector<double> got;
        for (const geom::BaseGeom* object : layer.Objects())
            got.push_back(AsPath(object)->front().mVertex.m_X);
        EXPECT_EQ(starts, got) << name;
        EXPECT_EQ(static_cast<int>(starts.size()), layer.m_Count) << name;
    }
}

// More layers than the walk's table of layer handles starts with: the answers it keeps for the
// handles seen so far survive its growth.
TEST(LayerWalkTest, ManyLayersEachWalkTakesItsOwn)
{
    if (!EzdxfDrawing::Available())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    const EzdxfDrawing drawing(R"(
for k in range(90):
    doc.layers.add('L%d' % k)
for i in range(270):
    msp.add_line((i, 0), (i, 1), dxfattribs={'layer': 'L%d' % (i % 90)})
)");
    ASSERT_TRUE(drawing.IsWritten());
    AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
    ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
    // The highest layer goes first: its first line is number 89, so that walk passes the 89 other
    // layers before it finds a match. The two later walks then run on the same model.
    for (const int k : {89, 0, 45})
    {
        const std::string name = "L" + std::to_string(k);
        ConvertedLayer layer;
        ASSERT_TRUE(layer.Translate(model, name.c_str())) << name;
        std::vector<double> got;
        for (const geom::BaseGeom* object : layer.Objects())
            got.push_back(AsPath(object)->front().mVertex.m_X);
        EXPECT_EQ((std::vector<double>{k + 0.0, k + 90.0, k + 180.0}), got) << name;
    }
}

TEST(LayerWalkTest, NoDrawingHasNoModelSpace)
{
    kstest::TempFolder noKit("dxf_walk");
    // With a null drawing path the model can still be constructed; it is Translate that fails and
    // sets the error code.
    AcadModel model(nullptr, noKit.Path().c_str());
    ConvertedLayer layer;
    EXPECT_FALSE(layer.Translate(model, "0"));
    EXPECT_EQ(AcadModel::k_NoModelSpace, model.GetErrorCode());
    EXPECT_EQ(AString("No model space in drawing to translate!"), model.GetErrorMessage());
    EXPECT_TRUE(layer.m_Widths.empty());
}

TEST_F(JoiningTest, WidthsAndLayerNamesDecideWhatJoins)
{
    struct Case
    {
        const char* m_Name;
        double m_Widths[2];
        const char* m_Layers[2];
        std::size_t m_Objects;
    };
    // Widths are compared relative to their size with t = 1e-6: 0.5 and 0.5000001 differ by 2e-7
    // of their value and join, 0.5 and 0.5001 by 2e-4 and do not. Two empty layer names are equal,
    // yet they keep the paths apart.
    const Case cases[] = {
        {"equal_widths", {0.5, 0.5}, {"A", "A"}, 1},
        {"within_relative_t", {0.5, 0.5000001}, {"A", "A"}, 1},
        {"beyond_relative_t", {0.5, 0.5001}, {"A", "A"}, 2},
        {"two_widths", {0.5, 1.0}, {"A", "A"}, 2},
        {"names_without_case", {0, 0}, {"Walls", "WALLS"}, 1},
        {"other_layer", {0, 0}, {"Walls", "Floor"}, 2},
        {"no_layer_name", {0, 0}, {"", ""}, 2},
    };
    for (const Case& c : cases)
    {
        ConvertedLayer layer;
        // The first path ends at (1, 0), where the second starts, so the geometry allows a join in
        // every case and only width and name can prevent it.
        layer.Add(new geom::PathObject(WidePath({0, 0}, {1, 0}, c.m_Widths[0])), c.m_Widths[0],
                  AString(c.m_Layers[0]));
        layer.Add(new geom::PathObject(WidePath({1, 0}, {2, 1}, c.m_Widths[1])), c.m_Widths[1],
                  AString(c.m_Layers[1]));
        m_Model.JoinPaths(layer.m_Widths, layer.m_Layers, false);
        EXPECT_EQ(c.m_Objects, layer.m_Widths.size()) << c.m_Name;
        // Both maps hold one entry per object, so a join has to remove the absorbed path from each
        // of them.
        EXPECT_EQ(layer.m_Widths.size(), layer.m_Layers.size()) << c.m_Name;
    }
}

TEST_F(JoiningTest, ClosedWidePathStaysAPathUnlessFilled)
{
    for (const bool filled : {false, true})
    {
        ConvertedLayer layer;
        const geom::Point corners[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
        // The modulo leads the fourth side back to corner 0 and so closes the square.
        for (int i = 0; i < 4; ++i)
            layer.Add(new geom::PathObject(WidePath(corners[i], corners[(i + 1) % 4], 0.2)), 0.2,
                      AString("L"));
        m_Model.JoinPaths(layer.m_Widths, layer.m_Layers, filled);
        ASSERT_EQ(1u, layer.m_Widths.size());
        // The width decides here: a loop of zero width becomes a polygon even with the flag off,
        // as the square of lines above does, but one of width 0.2 needs the flag.
        EXPECT_EQ(filled ? geom::k_PolygonGeomType : geom::k_PathGeomType,
                  layer.Objects()[0]->GetGeomType());
        EXPECT_EQ(0.2, layer.m_Widths.begin()->second);
    }
}

TEST_F(JoiningTest, SelfCrossingOutlineStaysAClosedPath)
{
    ConvertedLayer layer;
    // The first side, (0, 0) to (2, 2), and the third, (2, 0) to (0, 2), cross at (1, 1).
    const geom::Point bowTie[] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    for (int i = 0; i < 4; ++i)
        layer.Add(new geom::PathObject(geom::Path(bowTie[i], bowTie[(i + 1) % 4])), 0,
                  AString("L"));
    // Zero width and the fill flag both favour a polygon, so only the crossing can keep this a
    // path.
    m_Model.JoinPaths(layer.m_Widths, layer.m_Layers, true);
    ASSERT_EQ(1u, layer.m_Widths.size());
    const geom::Path* path = AsPath(layer.Objects()[0]);
    ASSERT_NE(nullptr, path) << "not lost, and no polygon that crosses itself";
    // Four corners, and the first one repeated to close the path.
    EXPECT_EQ(5u, path->size());
    EXPECT_TRUE(path->IsClosed(geom::Unit(1e-6)));
}

TEST_F(JoiningTest, ShuffledChainJoinsTheSameWayEveryTime)
{
    // One polyline of 1000 segments, entered in shuffled orders.
    std::vector<geom::Point> chain;
    // A fixed seed, so that a failing run can be repeated.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> step(0.1, 1.0);
    geom::Point p(0, 0);
    // Runs to 1000 inclusive, because 1000 segments need 1001 points.
    for (int i = 0; i <= 1000; ++i)
    {
        chain.push_back(p);
        // x grows by at least 0.1 at each step, so the chain never meets itself: an inner point is
        // shared by exactly two segments, and there is only one way to join them.
        p = p + geom::Vector(step(random), step(random) - 0.55);
    }
    std::vector<int> order(1000);
    for (int i = 0; i < 1000; ++i)
        order[i] = i;
    std::vector<std::vector<StyledVertex>> first;
    for (int shuffle = 0; shuffle < 4; ++shuffle)
    {
        std::shuffle(order.begin(), order.end(), random);
        ConvertedLayer layer;
        for (int i : order)
            layer.Add(new geom::PathObject(geom::Path(chain[i], chain[i + 1])), 0, AString("L"));
        m_Model.JoinPaths(layer.m_Widths, layer.m_Layers, false);
        ASSERT_EQ(1u, layer.m_Widths.size());
        const auto output = Output(layer);
        ASSERT_EQ(1001u, output[0].size());
        // Every segment is entered from chain[i] to chain[i + 1], and the joined path must keep
        // that direction whatever the order.
        EXPECT_EQ(chain.front(), output[0].front().mVertex);
        EXPECT_EQ(chain.back(), output[0].back().mVertex);
        // The first shuffle sets the reference, and the later ones must match it vertex for
        // vertex.
        if (shuffle == 0)
            first = output;
        else
            EXPECT_TRUE(SameVertices(first, output)) << "shuffle " << shuffle;
    }
}

TEST_F(JoiningTest, IndexGivesTheJoinsOfTheFullScan)
{
    // Random walks on a coarse grid: ends meet often, at forks too, in both directions, on
    // layers and widths that match and that do not; arcs among the segments.
    std::mt19937 random(5);
    // The grid has 49 points and a round has 120 path ends, so many ends must coincide.
    std::uniform_int_distribution<int> coordinate(0, 6);
    std::uniform_int_distribution<int> pick(0, 5);
    const char* names[] = {"A", "a", "B"};
    // The first two widths are within t of each other and the third is not; likewise "A" and "a"
    // match without case while "B" stands apart.
    const double widths[] = {0.5, 0.5000001, 1.0};
    const double t = m_Model.GetSizeTolerance();
    std::size_t joins = 0;
    for (int round = 0; round < 40; ++round)
    {
        ConvertedLayer layer;
        for (int i = 0; i < 60; ++i)
        {
            const geom::Point a(coordinate(random), coordinate(random));
            geom::Point b(coordinate(random), coordinate(random));
            // Two equal points would give a path of no length, so the end moves one to the right,
            // which may take it to x = 7, just off the grid.
            if (a == b)
                b = b + geom::Vector(1, 0);
            const int kind = pick(random);
            // About one path in six is an arc, with a chord height of -0.25, so that joins must
            // also carry the chord heights over correctly.
            geom::Path path = kind == 0 ? geom::Path(a, b, geom::Unit(-0.25)) : geom::Path(a, b);
            if (kind == 1)
            {
                StyledVertex v = path.back();
                // Another sixth get a third vertex half a unit above their start, so they end
                // between grid points, where only paths of the same kind can meet them.
                v.mVertex = a + geom::Vector(0, 0.5);
                path.AddVertex(v);
            }
            const double w = widths[pick(random) % 3];
            // The width is written to every vertex so that the path agrees with the width it is
            // entered under. It is never zero here, so a closed chain stays a path and Output can
            // read it.
            for (StyledVertex& v : path)
                v.mEndWidth = v.mStartWidth = w;
            layer.Add(new geom::PathObject(path), w, AString(names[pick(random) % 3]));
        }
        // The full scan goes first, because JoinPaths changes the layer's maps in place.
        const auto expected = FullScanJoin_G(layer.m_Widths, layer.m_Layers, t);
        m_Model.JoinPaths(layer.m_Widths, layer.m_Layers, false);
        EXPECT_TRUE(SameVertices(expected, Output(layer))) << "round " << round;
        // Each join leaves one path fewer, so 60 paths reduced to 50 count as 10 joins.
        joins += 60 - expected.size();
    }
    EXPECT_GT(joins, 200u) << "the rounds must join often to show anything";
}
} // namespace
