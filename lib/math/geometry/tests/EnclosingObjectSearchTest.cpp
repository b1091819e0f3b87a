// The enclosing object search of polygon and circle objects.
#include "kscore/testing/AssertRecorder.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/GeomObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace geom
{
namespace
{
using EnclosingObjectSearchTest = kstest::AssertTest;

Polygon Rect(double x0, double y0, double x1, double y1)
{
    return Polygon(Box::FromCorners(x0, y0, x1, y1), k_NullUnit);
}

// Owns the objects of a map.
class Objects
{
public:
    template <typename Object> Object* Add(const char* name, const Object& object)
    {
        m_Owned.push_back(std::make_unique<Object>(object));
        Object* stored = static_cast<Object*>(m_Owned.back().get());
        m_Map[AString(name)] = stored;
        return stored;
    }
    const NamedGeomObjects& Map() const { return m_Map; }

private:
    std::vector<std::unique_ptr<BaseGeom>> m_Owned;
    NamedGeomObjects m_Map;
};

const Unit k_Expansion(0.1);
const Unit k_Accuracy(1e-9);

std::string Find(const BaseGeom& object, const Objects& objects)
{
    return object.FindEnclosingObjectName(objects.Map(), k_Expansion, k_Accuracy).ToUtf8();
}

TEST_F(EnclosingObjectSearchTest, TheSmallestEnclosingShapeWins)
{
    Objects objects;
    const PolygonObject* square = objects.Add("square", PolygonObject(Rect(4, 4, 6, 6)));
    objects.Add("a_large", CircleObject(Circle(Point(5, 5), Unit(20))));
    objects.Add("b_small", CircleObject(Circle(Point(5, 5), Unit(3))));
    objects.Add("c_frame", PolygonObject(Rect(0, 0, 10, 10)));
    // Overlaps the square without holding it.
    objects.Add("d_apart", PolygonObject(Rect(5, 5, 7, 7)));
    EXPECT_EQ("b_small", Find(*square, objects));

    // A later entry of the same area does not replace an earlier one.
    objects.Add("a_twin", CircleObject(Circle(Point(5, 5), Unit(3))));
    EXPECT_EQ("a_twin", Find(*square, objects));
}

TEST_F(EnclosingObjectSearchTest, NothingEnclosesWithoutCircleOrPolygon)
{
    Objects objects;
    const PolygonObject square(Rect(4, 4, 6, 6));
    EXPECT_EQ("", Find(square, objects));
    objects.Add("arc", ArcObject(Arc(Segment(Point(0, 5), Point(10, 5)), Unit(-5))));
    objects.Add("segment", SegmentObject(Segment(Point(-100, -100), Point(100, 100))));
    objects.Add("path", PathObject());
    EXPECT_EQ("", Find(square, objects));
    // The base version encloses nothing.
    objects.Add("frame", PolygonObject(Rect(0, 0, 10, 10)));
    EXPECT_EQ("", Find(SegmentObject(Segment(Point(4, 4), Point(6, 6))), objects));
    EXPECT_EQ("frame", Find(square, objects));
}

TEST_F(EnclosingObjectSearchTest, TouchingOutlinesEncloseOnceGrown)
{
    Objects objects;
    // Shares the frame's left side.
    const PolygonObject* inner = objects.Add("inner", PolygonObject(Rect(0, 2, 5, 4)));
    objects.Add("frame", PolygonObject(Rect(0, 0, 10, 10)));
    // Crosses the inner one: grown, it still does not hold it.
    objects.Add("crossing", PolygonObject(Rect(2, 1, 8, 3)));
    EXPECT_EQ("frame", Find(*inner, objects));
    // A copy of the object meets its outline everywhere and is no bigger.
    objects.Add("copy", PolygonObject(Rect(0, 2, 5, 4)));
    EXPECT_EQ("frame", Find(*inner, objects));
}

TEST_F(EnclosingObjectSearchTest, CirclesSearchAsTheirPolygon)
{
    Objects objects;
    const CircleObject* disc = objects.Add("disc", CircleObject(Circle(Point(5, 5), Unit(1))));
    // Without a larger shape the circle finds nothing, not even itself.
    EXPECT_EQ("", Find(*disc, objects));
    objects.Add("frame", PolygonObject(Rect(0, 0, 10, 10)));
    EXPECT_EQ("frame", Find(*disc, objects));
    // A copy of the circle meets it everywhere and has its area.
    objects.Add("copy", CircleObject(Circle(Point(5, 5), Unit(1))));
    EXPECT_EQ("frame", Find(*disc, objects));
    // The square around the disc touches it at four points.
    objects.Add("tight", PolygonObject(Rect(4, 4, 6, 6)));
    EXPECT_EQ("tight", Find(*disc, objects));
}
} // namespace
} // namespace geom
