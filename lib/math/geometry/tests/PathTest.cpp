/*
 * Tests a path stored as a list of styled vertices, where a vertex carries the chord height of the
 * piece that ends at it, so n vertices make n - 1 pieces. Helpers build paths from short vertex
 * calls and read them back as points or as pieces, which lets reversal and joining be judged by
 * the arcs and widths they draw and not by where the numbers are stored. After changes, the box a
 * path reports is compared with one computed afresh. Joins are also checked for emptying the path
 * they took from. Tests that break a precondition announce the assert first.
 */
#include "math/geometry/Path.h"
#include "kscore/testing/AssertRecorder.h"
#include "kscore/testing/SameBits.h"
#include "math/geometry/Arc.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Line.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Polygon.h"

#include "math/geometry/tests/PolyArcChecks.h"
#include "math/geometry/tests/SamePoint.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

// The host reads vectors of the record: its layout is part of the interface.
static_assert(offsetof(StyledVertex, mVertex) == 0);
// The members follow each other without gaps: 16 bytes for the point, 8 for each length, 4 for
// each style and 8 for the radius make 56. SameVertexBits depends on this, since padding bytes
// could differ between equal vertices. The end width is stored before the start width, the order
// in which V takes them.
static_assert(offsetof(StyledVertex, mChordHeight) == 16);
static_assert(offsetof(StyledVertex, mEndWidth) == 24);
static_assert(offsetof(StyledVertex, mStartWidth) == 32);
static_assert(offsetof(StyledVertex, mJoinStyle) == 40);
static_assert(offsetof(StyledVertex, mCapStyle) == 44);
static_assert(offsetof(StyledVertex, mFilletRadius) == 48);
static_assert(sizeof(StyledVertex) == 56);

namespace geom
{
namespace
{
using PathTest = kstest::AssertTest;

// One vertex: position, height of the piece ending here, end and start width.
StyledVertex V(double x, double y, double height = 0, double end_width = 0, double start_width = 0)
{
    StyledVertex v;
    v.mVertex = Point(x, y);
    v.mChordHeight = height;
    v.mEndWidth = end_width;
    v.mStartWidth = start_width;
    // The styles and the radius are nonzero so that an operation that drops them, or forgets to
    // scale the radius, shows up.
    v.mJoinStyle = 1;
    v.mCapStyle = 2;
    v.mFilletRadius = 0.25;
    return v;
}

Path MakePath(const std::vector<StyledVertex>& vertices)
{
    Path path;
    for (const StyledVertex& v : vertices)
        path.AddVertex(v);
    return path;
}

std::vector<Point> PointsOf(const Path& path)
{
    std::vector<Point> ret;
    for (const StyledVertex& v : path)
        ret.push_back(v.mVertex);
    return ret;
}

// What the host draws of a piece. The path's starting width is read from its
// first vertex's mEndWidth, as the joints read it.
struct Piece
{
    Point from;
    Point to;
    double height;
    double start_width;
    double end_width;

    // Run backwards, a piece exchanges its ends and widths, and its height changes sign because
    // the side of the bulge is told relative to the direction: {A, B, 0.5, 1, 2} becomes {B, A,
    // -0.5, 2, 1}.
    Piece GetReversed() const { return {to, from, -height, end_width, start_width}; }
    // Doubles compare by value here, so a straight piece whose height became -0.0 still equals one
    // with 0.0.
    friend bool operator==(const Piece&, const Piece&) = default;
};

std::vector<Piece> PiecesOf(const Path& path)
{
    std::vector<Piece> ret;
    // The end test on v comes first because an empty path has no next vertex to step to. Paths of
    // no or one vertex give no pieces.
    for (auto v = path.begin(); v != path.end() && std::next(v) != path.end(); ++v)
    {
        const auto w = std::next(v);
        // A piece starts with the start width of the vertex it leaves and ends with the end width
        // of the vertex it reaches. Vertices with end and start widths (1, 1), (2, 3), (4, 5) give
        // pieces running from 1 to 2 and from 3 to 4; the last 5 belongs to no piece.
        const double start = v == path.begin() ? v->mEndWidth : v->mStartWidth;
        ret.push_back({v->mVertex, w->mVertex, w->mChordHeight.GetValue(), start, w->mEndWidth});
    }
    return ret;
}

std::vector<Piece> Reversed(const std::vector<Piece>& pieces)
{
    // Both the order of the pieces and each piece are turned; doing only one would leave pieces
    // that do not connect.
    std::vector<Piece> ret;
    for (auto p = pieces.rbegin(); p != pieces.rend(); ++p)
        ret.push_back(p->GetReversed());
    return ret;
}

std::vector<Piece> Concat(std::vector<Piece> a, const std::vector<Piece>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool SameVertexBits(const StyledVertex& a, const StyledVertex& b)
{
    // Comparing bytes is stricter than ==, since it tells -0.0 from 0.0.
    return std::memcmp(&a, &b, sizeof(StyledVertex)) == 0;
}

// Each vertex widens the box by half the larger of its two widths: widths 2 and 4 at (1, 1) reach
// from -1 to 3. In the chain, (0, 0) reaches 0.5 around itself and (10, 0) reaches 1, which gives
// -0.5 to 11 in x and -1 to 1 in y. The heights of -5 and 3 add nothing.
TEST_F(PathTest, BoxCountsWidthsButNotBulges)
{
    struct Row
    {
        const char* name;
        std::vector<StyledVertex> vertices;
        Box box;
    } rows[] = {
        {"no_vertices", {}, Box()},
        {"width_zero_gives_the_points", {V(0, 0), V(3, -1, -5)}, Box::FromCorners(0, -1, 3, 0)},
        {"larger_width_counts", {V(1, 1, 0, 2, 4)}, Box::FromCorners(-1, -1, 3, 3)},
        {"end_width_larger", {V(1, 1, 0, 4, 2)}, Box::FromCorners(-1, -1, 3, 3)},
        {"widths_on_a_chain",
         {V(0, 0, 0, 1, 1), V(10, 0, 3, 1, 2)},
         Box::FromCorners(-0.5, -1, 11, 1)},
    };
    for (const Row& r : rows)
    {
        const Path path = MakePath(r.vertices);
        EXPECT_EQ(r.box, path.GetBBox()) << r.name;
        EXPECT_EQ(r.box, path.ComputeBBox()) << r.name;
    }
}

// Equality is exact, so a box that was moved on its own, with other rounding than the vertices,
// could fail here.
TEST_F(PathTest, CachedBoxFollowsEveryChange)
{
    Path path = MakePath({V(0, 0, 0, 2, 2), V(5, 0), V(5, 5, -1, 0, 6), V(9, 9)});
    auto check = [](const Path& p, const char* what)
    { EXPECT_EQ(p.ComputeBBox(), p.GetBBox()) << what; };
    check(path, "built");
    check(path + Vector(1e6, -3), "translated");
    check(path.GetRotated(Point(1, 2), Angle::FromRadians(0.7)), "rotated");
    check(path.GetScaledAbout(Point(1, 2), -3), "scaled");
    check(path.GetMirrored(Line(Point(0, 0), Point(1, 1))), "mirrored");
    path.Reverse();
    check(path, "reversed");
    // After the reversal the second vertex is the one at (5, 5), which carries the width of 6.
    path.EraseVertex(std::next(path.begin()));
    check(path, "erased");
    // Erasing at the end is accepted and answers the end.
    EXPECT_EQ(path.end(), path.EraseVertex(path.end()));
    Path other = MakePath({V(9, 9), V(20, 30, 0, 8, 8)});
    // The path now runs (9, 9), (5, 0), (0, 0), so it meets other first to first and has to be
    // reversed before other is appended.
    EXPECT_TRUE(path.Join(other, 0.1));
    check(path, "joined");
    check(other, "joined away");
    EXPECT_TRUE(other.GetBBox().IsEmpty());
}

TEST_F(PathTest, TwoPointConstructors)
{
    const Path straight(Point(1, 2), Point(3, 4));
    const Path arc(Point(1, 2), Point(3, 4), -0.5);
    ASSERT_EQ(2u, straight.size());
    ASSERT_EQ(2u, arc.size());
    EXPECT_EQ(0, straight.back().mChordHeight.GetValue());
    // The height sits on the vertex where the piece ends. The first vertex ends no piece and keeps
    // 0.
    EXPECT_EQ(-0.5, arc.back().mChordHeight.GetValue());
    EXPECT_EQ(0, arc.front().mChordHeight.GetValue());
    EXPECT_EQ(0, arc.back().mEndWidth);
    EXPECT_EQ(Box::FromCorners(1, 2, 3, 4), arc.GetBBox());
}

TEST_F(PathTest, IsClosedIsStrictlyWithinTheDistance)
{
    // The first and last vertex are the same one, at distance 0, yet a path without pieces does
    // not count as closed.
    EXPECT_FALSE(MakePath({V(0, 0)}).IsClosed(1)) << "one_vertex";
    EXPECT_FALSE(MakePath({V(0, 0), V(5, 0), V(0, 1)}).IsClosed(1)) << "exactly_at_distance";
    EXPECT_TRUE(MakePath({V(0, 0), V(5, 0), V(0, 0.999)}).IsClosed(1)) << "inside";
    // 0 < 0 is false, so even coinciding ends need a distance above 0.
    EXPECT_FALSE(MakePath({V(0, 0), V(0, 0)}).IsClosed(0)) << "distance_zero";
}

TEST_F(PathTest, GetVerticesCopiesInOrder)
{
    const Path path = MakePath({V(0, 0), V(1, 0, 2), V(1, 1, 0, 3)});
    // The vertex already in the vector shows that the copy replaces the contents: 3 vertices are
    // expected, not 4.
    std::vector<StyledVertex> vertices{V(7, 7)};
    path.GetVertices(vertices);
    ASSERT_EQ(3u, vertices.size());
    auto v = path.begin();
    for (const StyledVertex& got : vertices)
        EXPECT_TRUE(SameVertexBits(*v++, got));
}

TEST_F(PathTest, ReverseMovesHeightsAndExchangesWidths)
{
    // A(0)-B(h1)-C(h2) gives C(0)-B(-h2)-A(-h1); A's and B's widths are
    // exchanged, C's are not.
    Path path = MakePath({V(0, 0, 0, 1, 1), V(4, 0, 0.5, 2, 3), V(4, 4, -1.5, 4, 5)});
    // A height belongs to the piece that ends at its vertex, so reversal moves it to the piece's
    // other end: 0.5 goes from B to A as -0.5, and -1.5 from C to B as 1.5. B's widths 2 and 3
    // become 3 and 2. C keeps 4 and 5, so that its end width, 4, is read as the starting width of
    // the reversed path.
    path.Reverse();
    const std::vector<StyledVertex> expected = {V(4, 4, 0, 4, 5), V(4, 0, 1.5, 3, 2),
                                                V(0, 0, -0.5, 1, 1)};
    ASSERT_EQ(expected.size(), path.size());
    auto v = path.begin();
    for (const StyledVertex& e : expected)
    {
        EXPECT_SAME_POINT(e.mVertex, v->mVertex);
        EXPECT_EQ(e.mChordHeight, v->mChordHeight);
        EXPECT_EQ(e.mEndWidth, v->mEndWidth);
        EXPECT_EQ(e.mStartWidth, v->mStartWidth);
        ++v;
    }
}

TEST_F(PathTest, ReverseTwiceIsTheIdentityBitForBit)
{
    // Each reversal exchanges the widths of every vertex but the last, so the
    // end vertices carry one width each, as the conversion gives its first.
    const std::vector<std::vector<StyledVertex>> rows = {
        {},
        {V(1, 2, 0, 3, 3)},
        {V(0, 0, 0, 1, 1), V(0.1, 1e-300, -0.0, 2, 2)},
        {V(-1e9, 1e9, 0, 0.3, 0.3), V(1e9 + 0.1, 3, 1.0 / 3, 0.7, 0.1), V(5, 6, -2e-7, 9, 8),
         V(-0.0, 0.0, 4, 1e-310, 1e-310)},
    };
    for (const std::vector<StyledVertex>& vertices : rows)
    {
        Path path = MakePath(vertices);
        const Box box = path.GetBBox();
        const std::vector<Piece> pieces = PiecesOf(path);
        path.Reverse();
        // The larger of a vertex's two widths sets the box, so exchanging them must leave it
        // unchanged.
        EXPECT_EQ(box, path.GetBBox());
        // Each piece keeps its arc and its widths, run backwards.
        EXPECT_EQ(Reversed(pieces), PiecesOf(path)) << vertices.size() << " vertices";
        // Flipping a sign twice restores each byte, while computing 0 - h would turn the -0.0
        // height in the third row into 0.0 for good.
        path.Reverse();
        ASSERT_EQ(vertices.size(), path.size());
        auto v = path.begin();
        for (const StyledVertex& e : vertices)
            EXPECT_TRUE(SameVertexBits(e, *v++)) << vertices.size() << " vertices";
        EXPECT_EQ(box, path.GetBBox());
    }
}

// Where like ends meet, it is this path that is turned around; p keeps its direction in all four
// rows.
TEST_F(PathTest, JoinTriesTheFourEndPairingsInOrder)
{
    // this: A-B; every p meets it at one pairing only.
    const std::vector<StyledVertex> self = {V(0, 0, 0, 1, 1), V(1, 0, -0.25, 2, 3)};
    struct Row
    {
        const char* name;
        std::vector<StyledVertex> p;
        std::vector<Point> points;
        bool self_reversed; // this path's pieces run backwards in the result
        bool p_first;       // p's pieces come first
    } rows[] = {
        {"last_to_first_appends",
         {V(1, 0.01, 0, 4, 4), V(2, 1, 0.5, 5, 6), V(3, 0, 0, 7, 8)},
         {{0, 0}, {1, 0}, {2, 1}, {3, 0}},
         false,
         false},
        {"first_to_last_prepends",
         {V(-3, 0, 0, 4, 4), V(-2, 1, 0.5, 5, 6), V(0.01, 0, 0, 7, 8)},
         {{-3, 0}, {-2, 1}, {0.01, 0}, {1, 0}},
         false,
         true},
        {"last_to_last_reverses_and_prepends",
         {V(3, 0, 0, 4, 4), V(2, 1, 0.5, 5, 6), V(1, 0.01, 0, 7, 8)},
         {{3, 0}, {2, 1}, {1, 0.01}, {0, 0}},
         true,
         true},
        {"first_to_first_reverses_and_appends",
         {V(0, 0.01, 0, 4, 4), V(-2, 1, 0.5, 5, 6), V(-3, 0, 0, 7, 8)},
         {{1, 0}, {0, 0}, {-2, 1}, {-3, 0}},
         true,
         false},
    };
    for (const Row& r : rows)
    {
        Path path = MakePath(self);
        Path p = MakePath(r.p);
        // The pieces are read before the join, which may reverse this path and leaves p empty.
        const std::vector<Piece> own = r.self_reversed ? Reversed(PiecesOf(path)) : PiecesOf(path);
        const std::vector<Piece> theirs = PiecesOf(p);
        ASSERT_TRUE(path.Join(p, 0.1)) << r.name;
        EXPECT_TRUE(p.empty()) << r.name;
        // The joint takes the position of whichever path comes first in the result: (1, 0) from
        // this path when p is appended, (0.01, 0) from p when p goes in front.
        EXPECT_EQ(r.points, PointsOf(path)) << r.name;
        // Each piece keeps its arc and its widths; only the joint's position
        // comes from one of the two paths.
        std::vector<Piece> expected = r.p_first ? Concat(theirs, own) : Concat(own, theirs);
        std::vector<Piece> got = PiecesOf(path);
        // Two and three vertices share one at the joint, leaving 4 vertices and 1 + 2 = 3 pieces.
        ASSERT_EQ(expected.size(), got.size()) << r.name;
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(expected[i].height, got[i].height) << r.name << " piece " << i;
            // The joint combines widths from both paths. In the first row it ends this path's
            // piece with 2 and starts p's with 4, p's starting width, so this path's own start
            // width of 3 must give way.
            EXPECT_EQ(expected[i].start_width, got[i].start_width) << r.name << " piece " << i;
            EXPECT_EQ(expected[i].end_width, got[i].end_width) << r.name << " piece " << i;
        }
        EXPECT_EQ(path.ComputeBBox(), path.GetBBox()) << r.name;
    }
}

TEST_F(PathTest, JoinRefusals)
{
    const std::vector<StyledVertex> self = {V(0, 0), V(1, 0)};
    {
        Path path = MakePath(self);
        Path p = MakePath({V(1, 0)});
        // The single vertex lies exactly on this path's end, so it is the lack of a piece that
        // makes the join refuse.
        EXPECT_FALSE(path.Join(p, 0.1)) << "p_of_one_vertex";
        EXPECT_EQ(2u, path.size());
        EXPECT_EQ(1u, p.size());
    }
    {
        Path path = MakePath(self);
        Path p = MakePath({V(5, 5), V(6, 6)});
        EXPECT_FALSE(path.Join(p, 0.1)) << "ends_apart";
        // A join that turned this path around while trying the pairings, and then refused, would
        // show the other end here.
        EXPECT_EQ(self[0].mVertex, path.front().mVertex) << "not reversed";
        EXPECT_EQ(2u, p.size());
    }
    {
        Path path = MakePath(self);
        Path p = MakePath({V(1.5, 0), V(6, 6)});
        // Join compares the plain distance and strictly: 0.5 < 0.5 fails.
        EXPECT_FALSE(path.Join(p, 0.5)) << "exactly_at_the_distance";
    }
    {
        Path path;
        Path p = MakePath({V(3, 4, 0, 2, 2)});
        // An empty path takes over even a single vertex, which a filled one refuses above. The box
        // comes along: width 2 around (3, 4) gives 2 to 4 and 3 to 5.
        EXPECT_TRUE(path.Join(p, 0.1)) << "empty_path_takes_all";
        EXPECT_EQ(1u, path.size());
        EXPECT_TRUE(p.empty());
        EXPECT_EQ(Box::FromCorners(2, 3, 4, 5), path.GetBBox());
        EXPECT_TRUE(p.GetBBox().IsEmpty());
    }
}

TEST_F(PathTest, JoiningDropsRetracedPieces)
{
    // A-B-C joined with C-B-D gives A-B-C-D, appended or prepended; the joint
    // takes the width of the last dropped piece.
    const std::vector<StyledVertex> abc = {V(0, 0, 0, 1, 1), V(1, 0, 0, 1, 1), V(2, 0, 0, 1, 1)};
    const std::vector<StyledVertex> cbd = {V(2, 0, 0, 5, 5), V(1, 0, 0, 6, 7), V(1, 3, 0, 8, 9)};
    const std::vector<Point> abcd = {{0, 0}, {1, 0}, {2, 0}, {1, 3}};
    // The second turn exchanges the roles, putting A-B-C in front of C-B-D; both ways must give
    // the same path.
    for (const bool prepend : {false, true})
    {
        Path path = MakePath(prepend ? cbd : abc);
        Path p = MakePath(prepend ? abc : cbd);
        EXPECT_TRUE(prepend ? path.Prepend(p, 0.01) : path.Append(p, 0.01)) << prepend;
        EXPECT_TRUE(p.empty()) << prepend;
        // 3 + 3 vertices, less the shared C and the retraced B, leave 4, and D follows C directly.
        EXPECT_EQ(abcd, PointsOf(path)) << prepend;
        // The joint at C starts the next piece with 6, the end width of the dropped B, and not
        // with C's own 5 or B's start width of 7.
        EXPECT_EQ(6, std::next(path.begin(), 2)->mStartWidth) << prepend;
        EXPECT_EQ(8, path.back().mEndWidth) << prepend;
        EXPECT_EQ(path.ComputeBBox(), path.GetBBox()) << prepend;
    }
}

TEST_F(PathTest, RetraceStopsAtArcs)
{
    // The piece B-C is an arc: nothing of p retraces it.
    Path path = MakePath({V(0, 0), V(1, 0), V(2, 0, 0.3)});
    Path p = MakePath({V(2, 0), V(1, 0), V(1, 3)});
    EXPECT_TRUE(path.Append(p, 0.01));
    // 3 + 3 vertices less the shared joint make 5. With a straight B-C, p's (1, 0) would be
    // dropped too, leaving 4.
    EXPECT_EQ(5u, path.size());
}

TEST_F(PathTest, AppendAndPrependThatMovedVerticesAnswerTrue)
{
    // The retrace runs back to this path's first vertex; p's vertices have
    // still been moved, and the caller must not hand them over again.
    Path path = MakePath({V(0, 0), V(1, 0)});
    Path p = MakePath({V(1, 0), V(0, 0), V(0, 5)});
    // p runs back over the only piece here, so its (0, 0) is dropped and (0, 5) follows (1, 0): 2
    // + 3 vertices less 2 leave 3.
    EXPECT_TRUE(path.Append(p, 0.01)) << "retrace_to_the_first_vertex";
    EXPECT_TRUE(p.empty());
    const std::vector<Point> points = {{0, 0}, {1, 0}, {0, 5}};
    EXPECT_EQ(points, PointsOf(path));

    Path single = MakePath({V(0, 0)});
    Path q = MakePath({V(0, 0), V(3, 3)});
    // With one vertex there is no piece to retrace; q's first vertex merges into it, and 1 + 2 - 1
    // = 2 remain.
    EXPECT_TRUE(single.Append(q, 0.01)) << "one_vertex_path";
    EXPECT_EQ(2u, single.size());
}

TEST_F(PathTest, AppendAndPrependRefuseEmptyPaths)
{
    // Each condition fails once per turn of the loop, in Append on the first and in Prepend on the
    // second, hence the counts of 2.
    ExpectAssert("Path", "!empty()", 2);
    ExpectAssert("Path", "!p.empty()", 2);
    for (int prepend = 0; prepend < 2; ++prepend)
    {
        Path empty;
        Path p = MakePath({V(0, 0), V(1, 0)});
        // An empty path on either side is refused, and the filled one must keep its 2 vertices,
        // since on false the caller still has them.
        EXPECT_FALSE(prepend ? empty.Prepend(p, 1) : empty.Append(p, 1));
        EXPECT_TRUE(empty.empty());
        EXPECT_EQ(2u, p.size());
        Path none;
        EXPECT_FALSE(prepend ? p.Prepend(none, 1) : p.Append(none, 1));
        EXPECT_EQ(2u, p.size());
    }
}

TEST_F(PathTest, AppendReportsEndsApartAndGoesOn)
{
    // Append measures the squared distance, here 1 against a tolerance of 0.01. p's first vertex
    // also carries a height of 0.5 although it ends no piece, so both conditions fail once. Unlike
    // an empty path, neither failure stops the append.
    ExpectAssert("Path",
                 "back().mVertex. GetDistanceSquareTo(p.front().mVertex).ToDouble() < "
                 "sqr_dist_tolerance",
                 1);
    ExpectAssert("Path", "p.front().mChordHeight.ToDouble() == 0", 1);
    Path path = MakePath({V(0, 0), V(1, 0)});
    Path p = MakePath({V(2, 0, 0.5), V(3, 0)});
    EXPECT_TRUE(path.Append(p, 0.01));
    // The ends are merged although they lie 1 apart: 2 + 2 - 1 = 3.
    EXPECT_EQ(3u, path.size());
}

TEST_F(PathTest, TransformsMapPositionsAndKeepStyles)
{
    const Path path = MakePath({V(1, 0, 0, 1, 1), V(3, 0, 0.5, 2, 3), V(3, 2, -0.25, 4, 0)});
    struct Row
    {
        const char* name;
        Path got;
        std::vector<Point> points;
        // Scaling multiplies heights and widths by the size of the factor, without its sign.
        // Mirroring exchanges left and right, so it negates the heights and leaves the widths
        // alone. For the factor -2 about (1, 0), the point (3, 2) goes to (1 - 2 * 2, 0 - 2 * 2) =
        // (-3, -4).
        double height_factor;
        double width_factor;
    } rows[] = {
        {"translated", path + Vector(10, 20), {{11, 20}, {13, 20}, {13, 22}}, 1, 1},
        {"rotated_a_quarter",
         path.GetRotated(Point(1, 0), k_Degree_90),
         {{1, 0}, {1, 2}, {-1, 2}},
         1,
         1},
        {"scaled_by_2", path.GetScaledAbout(Point(1, 0), 2), {{1, 0}, {5, 0}, {5, 4}}, 2, 2},
        // A half turn keeps each arc's side and every width positive.
        {"scaled_by_minus_2",
         path.GetScaledAbout(Point(1, 0), -2),
         {{1, 0}, {-3, 0}, {-3, -4}},
         2,
         2},
        {"mirrored_in_x_axis",
         path.GetMirrored(Line(Point(0, 0), Point(1, 0))),
         {{1, 0}, {3, 0}, {3, -2}},
         -1,
         1},
    };
    for (const Row& r : rows)
    {
        ASSERT_EQ(r.points.size(), r.got.size()) << r.name;
        auto source = path.begin();
        auto p = r.points.begin();
        for (const StyledVertex& v : r.got)
        {
            EXPECT_NEAR(p->m_X, v.mVertex.m_X, 1e-15) << r.name;
            EXPECT_NEAR(p->m_Y, v.mVertex.m_Y, 1e-15) << r.name;
            // Positions get a tolerance, but heights and widths are only multiplied by 1, -1 or 2,
            // which is exact in binary, so they are compared exactly.
            EXPECT_EQ(source->mChordHeight.GetValue() * r.height_factor, v.mChordHeight.GetValue())
                << r.name;
            EXPECT_EQ(source->mEndWidth * r.width_factor, v.mEndWidth) << r.name;
            EXPECT_EQ(source->mStartWidth * r.width_factor, v.mStartWidth) << r.name;
            // The fillet radius is a length and scales like a width: 0.25 becomes 0.5 under a
            // factor of 2 or -2.
            EXPECT_EQ(source->mFilletRadius * r.width_factor, v.mFilletRadius) << r.name;
            EXPECT_EQ(source->mJoinStyle, v.mJoinStyle) << r.name;
            EXPECT_EQ(source->mCapStyle, v.mCapStyle) << r.name;
            ++source;
            ++p;
        }
        EXPECT_EQ(r.got.ComputeBBox(), r.got.GetBBox()) << r.name;
    }
}

// The hand-over's form of a scaled path: the same vertices and box as the scaled path itself,
// whatever the vector held before.
TEST_F(PathTest, ScaledVerticesMatchTheScaledPath)
{
    const Path path = MakePath({V(1, 0, 0, 1, 1), V(3, 0, 0.5, 2, 3), V(3.3, 2.7, -0.25, 4, 0)});
    // The vector starts with one vertex and then keeps the result of the previous factor, so each
    // turn also checks that old contents are replaced.
    std::vector<StyledVertex> vertices = {V(9, 9)};
    for (const double factor : {2.0, -3.0, 0.001, 0.0})
    {
        const Path scaled = path.GetScaledAbout(Point(0.7, -1), factor);
        // The box starts out filled, so a call that merely extended it would be noticed.
        Box box = Box::FromCorners(-1, -1, 1, 1);
        path.GetScaledVerticesAbout(Point(0.7, -1), factor, vertices, box);
        ASSERT_EQ(scaled.size(), vertices.size()) << factor;
        auto v = vertices.begin();
        for (const StyledVertex& expected : scaled)
        {
            // Both ways of scaling must round alike, as the comparison allows no tolerance.
            EXPECT_EQ(expected.mVertex, v->mVertex) << factor;
            EXPECT_EQ(expected.mChordHeight, v->mChordHeight) << factor;
            EXPECT_EQ(expected.mStartWidth, v->mStartWidth) << factor;
            EXPECT_EQ(expected.mEndWidth, v->mEndWidth) << factor;
            EXPECT_EQ(expected.mFilletRadius, v->mFilletRadius) << factor;
            ++v;
        }
        EXPECT_EQ(scaled.GetBBox(), box) << factor;
    }
    Box box = Box::FromCorners(0, 0, 1, 1);
    // A path without vertices has to clear the vector left by the last factor and empty the box.
    Path().GetScaledVerticesAbout(Point(0, 0), 2, vertices, box);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(box.IsEmpty());
}

TEST_F(PathTest, PolygonOfAClosedPathRunsCounterClockwise)
{
    // The last vertex lies near the first; the last arc ends exactly at the first.
    const std::vector<StyledVertex> ccw = {V(0, 0), V(4, 0), V(4, 2, -1), V(1e-7, 1e-7, 0, 3, 3)};
    std::vector<StyledVertex> cw = {V(0, 0), V(4, 2), V(4, 0), V(1e-7, 1e-7)};
    cw[2].mChordHeight = 1;
    // The legs of 4 and 2 give a triangle of area 4. The piece between (4, 0) and (4, 2) has a
    // chord of 2 and a height of 1, so it is a half circle of radius 1 bulging outwards.
    const double area = 4 + std::numbers::pi / 2; // a triangle and a half disc
    for (const auto& vertices : {ccw, cw})
    {
        const Path path = MakePath(vertices);
        // The polygon starts with a point of its own, which must not survive in the result.
        Polygon polygon(Point(5, 5));
        EXPECT_TRUE(path.GetPolygon(polygon));
        EXPECT_VALID_CHAIN(polygon.GetPolyArc(), k_Closed);
        // Four vertices give three pieces and three arcs; no fourth arc bridges the gap of about
        // 1e-7 at the end.
        EXPECT_EQ(3, polygon.GetPolyArc().size());
        // The area is positive for the clockwise path too, so its chain has been turned around.
        EXPECT_NEAR(area, polygon.GetArea().GetValue(), 1e-12);
        // The chain is closed, and the last vertex's position is not in it.
        for (const Arc& arc : polygon.GetArcs())
            EXPECT_NE(Point(1e-7, 1e-7), arc.GetStart());
    }
    Polygon none(Point(5, 5));
    // A path without pieces still answers true, and it empties the polygon.
    EXPECT_TRUE(MakePath({V(1, 1)}).GetPolygon(none));
    EXPECT_TRUE(none.empty()) << "one_vertex";
}

TEST_F(PathTest, PathOfAPolyArcHasStraightPieces)
{
    const std::vector<Arc> arcs = {Arc(Segment(Point(0, 0), Point(2, 0)), -1),
                                   Arc(Point(2, 0), Point(2, 3))};
    struct Row
    {
        const char* name;
        PolyArc polyarc;
        std::vector<Point> points;
    } rows[] = {
        {"open", PolyArc(k_Open, arcs), {{0, 0}, {2, 0}, {2, 3}}},
        {"closed",
         PolyArc(k_Closed, std::vector<Point>{{0, 0}, {2, 0}, {2, 3}}),
         {{0, 0}, {2, 0}, {2, 3}}},
        {"empty", PolyArc(k_Closed), {}},
    };
    for (const Row& r : rows)
    {
        const Path path(r.polyarc);
        // The open chain of 2 arcs gives 3 vertices, its last end included. The closed one has 3
        // arcs and also gives 3, because the start is not repeated at the end.
        EXPECT_EQ(r.points, PointsOf(path)) << r.name;
        for (const StyledVertex& v : path)
        {
            // The first arc of the open chain has a height of -1, which the path drops.
            EXPECT_EQ(k_NullUnit, v.mChordHeight) << r.name;
            EXPECT_EQ(0, v.mEndWidth + v.mStartWidth + v.mFilletRadius) << r.name;
            EXPECT_EQ(0, v.mJoinStyle + v.mCapStyle) << r.name;
        }
        EXPECT_EQ(path.ComputeBBox(), path.GetBBox()) << r.name;
    }
}
} // namespace
} // namespace geom
