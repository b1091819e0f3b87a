/*
 * Builds closed outlines around points, arcs, circles, widened segments and rounded boxes, and
 * moves, turns, scales and mirrors them. A polygon's only state is its poly-arc, so most methods
 * forward to it and wrap the result again. The turning sense is settled when the outline is built:
 * shapes made here list their arcs counter-clockwise, and a transform that flips the sense
 * reverses its result. Transforms therefore wrap with AsGiven and measure no area again. An arc's
 * height is negative where it turns counter-clockwise.
 */
#include "math/geometry/Polygon.h"

#include "kscore/Assert.h"
#include "math/geometry/Arc.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/EllipseSampling.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Line.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/ScalingAbout.h"
#include "math/geometry/Segment.h"

#include <cmath>

namespace geom
{
namespace
{
// The height of a quarter circle over its chord, per unit of radius.
const double k_QuarterCircleHeight = 1 - 1 / std::sqrt(2.0);

// The chain reversed when it runs clockwise. An empty chain has no start to
// measure an area from.
PolyArc GetCounterClockwise(const PolyArc& outline)
{
    // A chain of area 0, such as an edge there and back, has no sense to correct and is returned
    // as it is.
    if (outline.empty() || !(outline.GetArea() < k_Area_0))
        return outline;
    return outline.GetReversed();
}
} // namespace

Polygon::Polygon() : m_PolyArc(k_Closed) {}

Polygon::Polygon(const PolyArc& outline, AsGiven) : m_PolyArc(outline) {}

Polygon::Polygon(const Point& p) : m_PolyArc(k_Closed, p) {}

Polygon::Polygon(const Arc& arc) : m_PolyArc(k_Closed, arc) {}

Polygon::Polygon(const Circle& circle) : m_PolyArc(circle.GetCircumference(), k_CCW, k_Azimuth_0) {}

Polygon::Polygon(const std::vector<Arc>& arcs, bool orient) : m_PolyArc(k_Closed, arcs)
{
    if (orient)
        m_PolyArc = GetCounterClockwise(m_PolyArc);
}

Polygon::Polygon(const PolyArc& outline, bool orient)
    : m_PolyArc(orient ? GetCounterClockwise(outline) : outline)
{
}

Polygon::Polygon(const Segment& segment, const Unit& width) : m_PolyArc(k_Closed, segment)
{
    // The initializer has already laid the segment there and back, which is the answer for width
    // 0.
    if (width == k_NullUnit)
        return;
    // A negative width comes out as the same stadium run clockwise.
    KS_ASSERT_TEXT(width > k_NullUnit, "width > k_NullUnit");
    const Unit r = width * 0.5;
    const Point& start = segment.GetStart();
    const Point& end = segment.GetEnd();
    // A point segment has no direction to take a perpendicular from, so it needs its own case.
    if (start.IsEqualTo(end, k_NullUnit))
    {
        *this = Polygon(Circle(start, r));
        return;
    }
    const Vector n = segment.GetVector().GetPerpendicular(r);
    // The height of a half circle equals its radius, hence -r. For the segment (0,0) to (10,0) and
    // width 2, n is (0,1): a half circle from (0,1) to (0,-1), the edge to (10,-1), a half circle
    // to (10,1) and the edge back.
    const std::vector<Arc> arcs = {
        Arc(Segment(start + n, start - n), -r),
        Arc(start - n, end - n),
        Arc(Segment(end - n, end + n), -r),
        Arc(end + n, start + n),
    };
    m_PolyArc = PolyArc(k_Closed, arcs);
}

Polygon::Polygon(const Box& box, const Unit& corner_radius) : m_PolyArc(k_Closed)
{
    if (box.IsEmpty())
        return;
    Segment diagonal;
    // A flat box would give edges that lie on each other or have no length, so it goes to the
    // segment form. That form takes the full width, hence twice the radius.
    if (box.IsSegment(k_NullUnit, &diagonal))
    {
        *this = Polygon(diagonal, corner_radius * 2);
        return;
    }
    // With radius 0 the list below would hold four corner arcs without length; the plain sides
    // avoid them.
    if (corner_radius == k_NullUnit)
    {
        m_PolyArc = PolyArc(k_Closed, box.GetSides(k_CCW));
        return;
    }
    const double r = corner_radius.GetValue();
    // For radius 10 this is about -2.93; the minus sign makes the corners turn counter-clockwise.
    const Unit hc = -corner_radius * k_QuarterCircleHeight;
    const double x0 = box.GetXRange().GetMin();
    const double x1 = box.GetXRange().GetMax();
    const double y0 = box.GetYRange().GetMin();
    const double y1 = box.GetYRange().GetMax();
    // Starts at the top of the right side and runs counter-clockwise. A box from (0,0) to (10,4)
    // with radius 1 begins with the corner from (11,4) to (10,5) and closes with the edge from
    // (11,0) to (11,4).
    const std::vector<Arc> arcs = {
        Arc(Segment(Point(x1 + r, y1), Point(x1, y1 + r)), hc),
        Arc(Point(x1, y1 + r), Point(x0, y1 + r)),
        Arc(Segment(Point(x0, y1 + r), Point(x0 - r, y1)), hc),
        Arc(Point(x0 - r, y1), Point(x0 - r, y0)),
        Arc(Segment(Point(x0 - r, y0), Point(x0, y0 - r)), hc),
        Arc(Point(x0, y0 - r), Point(x1, y0 - r)),
        Arc(Segment(Point(x1, y0 - r), Point(x1 + r, y0)), hc),
        Arc(Point(x1 + r, y0), Point(x1 + r, y1)),
    };
    m_PolyArc = PolyArc(k_Closed, arcs);
}

Area Polygon::GetArea() const
{
    if (empty())
        return k_Area_0;
    const Area ret = m_PolyArc.GetArea();
    KS_ASSERT(ret >= k_Area_0);
    return ret;
}

Unit Polygon::GetEpsilon() const
{
    return GetBBox().GetEpsilon();
}

bool Polygon::HasSelfIntersections(const Unit& accuracy) const
{
    return m_PolyArc.HasSelfIntersections(accuracy);
}

Polygon operator+(const Polygon& polygon, const Vector& v)
{
    return Polygon(polygon.m_PolyArc + v, Polygon::AsGiven());
}

Polygon Polygon::GetRotated(const RotationAbout& rotation) const
{
    return Polygon(m_PolyArc.GetRotated(rotation), AsGiven());
}

Polygon Polygon::GetScaledAbout(const ScalingAbout& scaling) const
{
    return Polygon(m_PolyArc.GetScaled(scaling), AsGiven());
}

Polygon Polygon::GetScaledAbout(const Point& center, double x_scale, double y_scale,
                                const Unit& accuracy) const
{
    const PolyArc scaled = m_PolyArc.GetScaled(center, x_scale, y_scale, accuracy);
    // One negative factor mirrors the outline, two do not: -1 and 2 give the product -2 and a
    // reversal, while -1 and -2 give 2 and none.
    return Polygon(x_scale * y_scale < 0 ? scaled.GetReversed() : scaled, AsGiven());
}

Polygon Polygon::GetMirrored(const Line& line) const
{
    // A mirror image runs the other way round; the reversal gives the outline back the sense it
    // had before.
    return Polygon(m_PolyArc.GetMirrored(line).GetReversed(), AsGiven());
}

Box GetExpandedBBox_T(const Polygon& polygon, const Unit& expansion)
{
    return GetExpandedBBox_T(polygon.GetBBox(), expansion);
}

double GetArcCurvature_G(const Arc& arc, const Unit& tolerance)
{
    const double h = arc.GetHeight().GetValue();
    const double denominator = 4 * h * h + arc.GetStartEndSegment().GetLengthSquare().GetValue();
    // For a tiny arc the division would give a huge curvature out of rounding noise, so it counts
    // as straight.
    if (tolerance.GetValue() * tolerance.GetValue() > denominator)
        return 0;
    // A half circle of radius 5 has h = 5 and a chord of 10: 40 / (100 + 100) = 0.2, which is 1
    // over the radius.
    return 8 * h / denominator;
}

void Circle::GetScaledPolygon(Polygon& out, const Point& center, double x_scale, double y_scale,
                              double accuracy) const
{
    const Point new_center = m_Center.GetScaledAbout(center, x_scale, y_scale);
    // Zero factors are reported, yet the branches below still give them a flat result.
    KS_ASSERT(x_scale != 0.0 && y_scale != 0.0);
    if (m_Radius == k_NullUnit)
    {
        out = Polygon(new_center);
        return;
    }
    const double r = m_Radius.GetValue();
    if (x_scale == 0)
    {
        if (y_scale == 0)
        {
            out = Polygon(new_center);
            return;
        }
        // The disc collapses onto a vertical line through its new centre. With radius 5 and y
        // factor 2 it reaches 10 to either side, and the outline runs there and back.
        const Vector v(0, y_scale * r);
        out = Polygon(Arc(new_center - v, new_center + v));
        return;
    }
    if (y_scale == 0)
    {
        const Vector v(x_scale * r, 0);
        out = Polygon(Arc(new_center - v, new_center + v));
        return;
    }
    // Factors such as 2 and -2 come here as well, since they are not equal.
    if (x_scale != y_scale)
    {
        // A mirror image of the disc is the same disc: the sampling takes the
        // ratio's magnitude, and the outline is turned counter-clockwise.
        PolyArc ellipse(k_Closed);
        ApproximateEllipse_G(ellipse, new_center, Vector(x_scale * r, 0),
                             std::fabs(y_scale / x_scale), k_Degree_0, k_Degree_360, accuracy);
        out = Polygon(ellipse, true);
        return;
    }
    // Under equal factors a disc stays a disc, so the outline keeps true circular arcs and needs
    // no accuracy.
    out = Polygon(GetScaledAbout(center, x_scale));
}
} // namespace geom
