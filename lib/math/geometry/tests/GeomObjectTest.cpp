/*
 * Checks that shapes held through BaseGeom report the right kind and bounding box and can be cast
 * back to what they were built from. One test runs a table of owned objects through the base
 * interface, with a name map pointing into that table. The other edits the vertices of a path
 * object and expects its box to follow, including after copying and assignment.
 */
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/GeomObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

namespace geom
{
namespace
{
using GeomObjectTest = kstest::AssertTest;

// Both ends get the same width, and half of it counts towards the box: width 2 at (5, 5) stretches
// the box to (6, 6).
StyledVertex WideVertex(double x, double y, double width)
{
    StyledVertex v;
    v.mVertex = Point(x, y);
    v.mEndWidth = width;
    v.mStartWidth = width;
    return v;
}

TEST_F(GeomObjectTest, KindsBoxesAndNoEnclosingName)
{
    Path path(Point(0, 0), Point(4, 0));
    const Circle circle(Point(1, 1), 2);
    const Segment segment(Point(3, 4), Point(-1, 2));
    struct Row
    {
        const char* name;
        std::unique_ptr<BaseGeom> object;
        int kind;
        Box box;
    };
    // Row order matters: the casts below take index 1 as the circle, index 3 as the polygon and
    // the last row as the segment, and static_cast makes no run-time check.
    std::vector<Row> rows;
    const Arc arc(Segment(Point(0, 0), Point(2, 0)), 1);
    const Polygon polygon(Circle(Point(-5, 0), 1));
    rows.push_back({"arc", std::make_unique<ArcObject>(arc), 0, Box::FromCorners(0, 0, 2, 1)});
    rows.push_back({"circle", std::make_unique<CircleObject>(circle), 2, circle.GetBBox()});
    rows.push_back({"path", std::make_unique<PathObject>(path), 4, Box::FromCorners(0, 0, 4, 0)});
    rows.push_back(
        {"polygon", std::make_unique<PolygonObject>(polygon), 7, Box::FromCorners(-6, -1, -4, 1)});
    rows.push_back({"empty_polygon", std::make_unique<PolygonObject>(), 7, Box()});
    rows.push_back({"segment", std::make_unique<SegmentObject>(segment), 8, segment.GetBBox()});

    // The map holds raw pointers; rows keeps ownership and must outlive it.
    NamedGeomObjects named;
    for (const Row& r : rows)
        named[r.name] = r.object.get();
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.kind, r.object->GetGeomType()) << r.name;
        EXPECT_EQ(r.box, r.object->GetBBox()) << r.name;
        EXPECT_TRUE(r.object->FindEnclosingObjectName(named, 1, 0).IsEmpty()) << r.name;
    }
    // Each object casts back to its shape.
    const BaseGeom& c = *rows[1].object;
    EXPECT_EQ(2.0, static_cast<const CircleObject&>(c).GetRadius().GetValue());
    const BaseGeom& p = *rows[3].object;
    // The tight tolerance on pi requires the round outline to count in the area, not just straight
    // chords.
    EXPECT_NEAR(std::numbers::pi, static_cast<const PolygonObject&>(p).GetArea().GetValue(), 1e-12);
    const BaseGeom& s = rows.back().object.operator*();
    EXPECT_EQ(segment, static_cast<const Segment&>(static_cast<const SegmentObject&>(s)));
}

TEST_F(GeomObjectTest, PathObjectBoxFollowsItsVertices)
{
    PathObject object(Path(Point(0, 0), Point(1, 0)));
    object.AddVertex(WideVertex(5, 5, 2));
    EXPECT_EQ(Box::FromCorners(0, 0, 6, 6), object.GetBBox());
    // Also after changes made to the vertex list directly.
    object.push_back(WideVertex(-3, 0, 0));
    // This leaves (1, 0), (5, 5) and (-3, 0), so the left edge now comes from the vertex just
    // pushed.
    object.pop_front();
    const BaseGeom& base = object;
    EXPECT_EQ(Box::FromCorners(-3, 0, 6, 6), base.GetBBox());

    PathObject copy = object;
    EXPECT_EQ(object.size(), copy.size());
    EXPECT_EQ(object.Path::GetBBox(), copy.Path::GetBBox());
    copy = PathObject();
    EXPECT_TRUE(copy.empty());
    EXPECT_TRUE(copy.GetBBox().IsEmpty());
}
} // namespace
} // namespace geom
