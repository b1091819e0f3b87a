#include "math/geometry/ThickArc.h"

#include "kscore/Assert.h"
#include "math/geometry/ArcRelations.h"
#include "math/geometry/ArcSequence.h"
#include "math/geometry/Circle.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Line.h"
#include "math/geometry/OpenClosed.h"
#include "math/geometry/Vector.h"

namespace geom
{
// Terminology:
//   centre arc   the pen's path; O its centre, R its radius
//   half width   h = w x 0.5 at an end; all constructions use half widths
//   outer/inner  end point +- radial unit vector x h, on the ray from O
//   caps         the start and end edges, straight or half circles of height -h
//   sides        the outside and inside edges; with different widths each
//                leaves the narrower end square to its radius
//   halves       a tapered arc beyond a half turn: two pieces that meet at
//                the middle with the mean width, two arcs on each side
//
//                  outer start          outer end
//   outside edge   +--------------------+
//                  |  ->  centre arc -> |   (a counter-clockwise centre arc,
//   start edge     +--------------------+    seen flattened)
//                  inner start          inner end
//                       inside edge
namespace
{
// The centre of the side from `narrow` to `wide` that leaves `narrow` square
// to `radial` (pointing away from O), when it lies on the inward part of that
// radial line: only then is the counter-clockwise side through both ends free
// of a loop. Worked out relative to `narrow`, so that far coordinates keep
// their digits.
base::Result_T<Point> GetSquareSideCenter(const Point& narrow, const Vector& radial,
                                          const Point& wide)
{
    const Vector chord = wide - narrow;
    const Line bisector(Point(chord * 0.5), chord, false);
    const Line along(Point(), radial, true);
    const Point local = along.GetIntersection(bisector);
    // Parallel lines give the far point, whose product is not finite.
    const double inward = -radial.GetScalarProductWith(local.GetVector());
    if (!(inward > 0 && inward < k_InfiniteUnit.GetValue()))
        return {};
    return narrow + local.GetVector();
}

// A side between ends of different widths, from `start` to `end`. The given
// construction squares the narrower end; where that centre falls outside
// (the width grows faster than the arc bends away, so the side would loop
// backwards round the narrower end) the side runs through the swept
// region's own point at the centre arc's middle instead, half the mean width
// off the centre line, which turns the right way.
Arc GetTaperedSide(const Segment& chord, Direction direction, bool start_is_narrow,
                   const Vector& start_radial, const Vector& end_radial, const Point& middle)
{
    const Point& start = chord.GetStart();
    const Point& end = chord.GetEnd();
    const base::Result_T<Point> center = start_is_narrow
                                             ? GetSquareSideCenter(start, start_radial, end)
                                             : GetSquareSideCenter(end, end_radial, start);
    if (!center.m_Success)
        return Arc(start, middle, end);
    return Arc(chord, direction, center.m_Value);
}

// Half of an end's width at most the accuracy, or a straight cap code, gives
// the straight cap.
Arc GetCap(const Point& from, const Point& to, const Unit& half_width, int cap,
           const Unit& accuracy)
{
    if (cap == k_StraightCap || half_width <= accuracy)
        return Arc(from, to);
    return Arc(Segment(from, to), -half_width);
}

// A thick arc's boundary as caps and chains of sides: one arc per side for a
// plain outline, two for an arc built in halves.
struct Boundary
{
    Arc m_StartEdge;
    std::vector<Arc> m_Outside; // outer start -> outer end
    Arc m_EndEdge;
    std::vector<Arc> m_Inside; // inner end -> inner start
};

Boundary ToBoundary(const ThickArcOutline& outline)
{
    return {
        outline.m_StartEdge, {outline.m_OutsideEdge}, outline.m_EndEdge, {outline.m_InsideEdge}};
}

// The boundary's edges in chain order, point edges left out except on the
// outside: a zero width gives a pointed end without a zero-length edge.
std::vector<Arc> GetBoundaryEdges(const Boundary& boundary)
{
    std::vector<Arc> arcs;
    const auto add = [&arcs](const Arc& edge)
    {
        if (!edge.IsPoint(0))
            arcs.push_back(edge);
    };
    add(boundary.m_StartEdge);
    arcs.insert(arcs.end(), boundary.m_Outside.begin(), boundary.m_Outside.end());
    add(boundary.m_EndEdge);
    for (const Arc& edge : boundary.m_Inside)
        add(edge);
    return arcs;
}

Polygon GetBoundaryPolygon(const Boundary& boundary)
{
    const std::vector<Arc> arcs = GetBoundaryEdges(boundary);
    KS_ASSERT_TEXT(IsPolyArcSequence_G(arcs, k_Closed), "IsPolyArcSequence_G (arcs, k_Closed)");
    const base::Result_T<Polygon> pr = TryMakePolygon_G(arcs, false);
    KS_ASSERT_TEXT(pr.m_Success, "pr.m_Success");
    return pr.m_Value;
}

// The boundary whose caps cross at the two point arcs: the outside part as the
// outline, the inside part as its one hole.
PolygonWithHoles GetBoundaryWithHole(const Boundary& boundary,
                                     const std::vector<Arc>& intersections)
{
    Point p1;
    Point p2;
    // The cuts below need two crossing points; anything else keeps the
    // boundary whole.
    if (!KS_ASSERT_TEXT(intersections.size() == 2, "intersections.size() == 2") ||
        !KS_ASSERT_TEXT(intersections[0].IsPoint(0, &p1), "intersections[0].IsPoint (NULL, &p1)") ||
        !KS_ASSERT_TEXT(intersections[1].IsPoint(0, &p2), "intersections[1].IsPoint (NULL, &p2)"))
        return PolygonWithHoles(GetBoundaryPolygon(boundary));
    const std::vector<Arc> start_arcs = boundary.m_StartEdge.Split({p1, p2});
    const std::vector<Arc> end_arcs = boundary.m_EndEdge.Split({p1, p2});
    if (!KS_ASSERT_TEXT(start_arcs.size() == 3 && end_arcs.size() == 3,
                        "start_arcs.size() == 3 && end_arcs.size() == 3"))
        return PolygonWithHoles(GetBoundaryPolygon(boundary));

    std::vector<Arc> outside = {start_arcs[2]};
    outside.insert(outside.end(), boundary.m_Outside.begin(), boundary.m_Outside.end());
    outside.push_back(end_arcs[0]);
    std::vector<Arc> inside = {start_arcs[0].GetReversed()};
    for (auto it = boundary.m_Inside.rbegin(); it != boundary.m_Inside.rend(); ++it)
        inside.push_back(it->GetReversed());
    inside.push_back(end_arcs[2].GetReversed());
    const base::Result_T<Polygon> outline = TryMakePolygon_G(outside, false);
    const base::Result_T<Polygon> hole = TryMakePolygon_G(inside, false);
    KS_ASSERT_TEXT(outline.m_Success && hole.m_Success, "outline.m_Success && hole.m_Success");
    PolygonWithHoles ret(outline.m_Value);
    ret.AddHole(hole.m_Value);
    return ret;
}

// A tapered arc beyond a half turn with its inner side, in two halves that
// meet at the centre arc's middle with the mean width: a single circular arc
// cannot follow a side that far (near a full turn the squared inner side
// shrinks onto the centre and any one circle through a side's ends crosses
// the other side). Unsuccessful when the middle does not split the arc.
base::Result_T<Boundary> GetHalvesBoundary(const Arc& center_arc, const Unit& start_width,
                                           int start_cap, const Unit& end_width, int end_cap,
                                           const Unit& accuracy)
{
    const std::vector<Arc> halves = center_arc.Split({center_arc.GetMiddlePoint()});
    if (halves.size() != 2)
        return {};
    const Unit middle_width = (start_width + end_width) * 0.5;
    const ThickArcOutline first = GetThickArcOutline_G(halves[0], start_width, start_cap,
                                                       middle_width, k_StraightCap, accuracy);
    const ThickArcOutline second =
        GetThickArcOutline_G(halves[1], middle_width, k_StraightCap, end_width, end_cap, accuracy);
    // The halves' centres differ in their last bits: the second half is moved
    // onto the first one's middle points, so that the joints are exact.
    const Point& outer_middle = first.m_EndEdge.GetStart();
    const Point& inner_middle = first.m_EndEdge.GetEnd();
    const Arc second_outside(Segment(outer_middle, second.m_OutsideEdge.GetEnd()),
                             second.m_OutsideEdge.GetHeight());
    const Arc second_inside(Segment(second.m_InsideEdge.GetStart(), inner_middle),
                            second.m_InsideEdge.GetHeight());
    return Boundary{first.m_StartEdge,
                    {first.m_OutsideEdge, second_outside},
                    second.m_EndEdge,
                    {second_inside, first.m_InsideEdge}};
}
} // namespace

std::vector<Arc> ThickArcOutline::GetEdges() const
{
    KS_ASSERT_TEXT(!m_OutsideEdge.IsSegment(0), "!m_OutsideEdge.IsSegment(0, NULL)");
    return GetBoundaryEdges(ToBoundary(*this));
}

base::Result_T<Polygon> TryMakePolygon_G(const std::vector<Arc>& arcs, bool orient)
{
    return base::Result_T<Polygon>(true, Polygon(arcs, orient));
}

ThickArcOutline GetThickArcOutline_G(const Arc& center_arc, const Unit& start_width, int start_cap,
                                     const Unit& end_width, int end_cap, const Unit& accuracy)
{
    KS_ASSERT_TEXT(!center_arc.IsSegment(accuracy), "!center_arc.IsSegment(accuracy, NULL)");
    KS_ASSERT_TEXT(center_arc.GetHeight() < 0, "center_arc.IsCCW()");
    KS_ASSERT_TEXT(!center_arc.IsCircumference(), "!center_arc.IsCircumference()");
    KS_ASSERT_TEXT(start_width >= 0 && end_width >= 0, "start_width >= 0 && end_width >= 0");
    KS_ASSERT_TEXT(start_width > 0 || end_width > 0, "start_width > 0 || end_width > 0");

    const Unit hs = start_width * 0.5;
    const Unit he = end_width * 0.5;
    const Circumference circumference = center_arc.GetCircumference();
    const Point& center = circumference.GetCenter();
    const Unit& radius = circumference.GetRadius();

    // The unresized radials carry the direction of a pointed end, whose
    // resized radial is null.
    const Point& start = center_arc.GetStart();
    const Point& end = center_arc.GetEnd();
    const Vector start_radial = start - center;
    const Vector end_radial = end - center;
    const Vector us = start_radial.GetResized(hs);
    const Vector ue = end_radial.GetResized(he);
    const Point outer_start = start + us;
    const Point inner_start = start - us;
    const Point outer_end = end + ue;
    const Point inner_end = end - ue;
    const bool start_is_narrow = start_width < end_width;
    const Point center_middle = center_arc.GetMiddlePoint();
    const Vector mean_offset = (center_middle - center).GetResized((hs + he) * 0.5);
    const Unit max_half = hs > he ? hs : he;

    ThickArcOutline outline;
    outline.m_StartEdge = GetCap(inner_start, outer_start, hs, start_cap, accuracy);
    const Segment outside(outer_start, outer_end);
    // Equal widths give the centre arc's circle grown by the half width: the
    // centre arc's height scaled with the radius. Built from the radius on the
    // chord instead, its height would lose half its digits near a half circle.
    if (hs == he)
        outline.m_OutsideEdge = Arc(outside, center_arc.GetHeight() * ((radius + hs) / radius));
    else
        outline.m_OutsideEdge = GetTaperedSide(outside, k_CCW, start_is_narrow, start_radial,
                                               end_radial, center_middle + mean_offset);
    outline.m_EndEdge = GetCap(outer_end, inner_end, he, end_cap, accuracy);

    outline.m_InsideEdge = Arc(inner_end, inner_start);
    if (radius > accuracy + max_half)
    {
        const Segment inside(inner_end, inner_start);
        if (hs == he)
            outline.m_InsideEdge = Arc(inside, -center_arc.GetHeight() * ((radius - hs) / radius));
        else
            outline.m_InsideEdge = GetTaperedSide(inside, k_CW, !start_is_narrow, end_radial,
                                                  start_radial, center_middle - mean_offset);
    }
    return outline;
}

Polygon ThickArcOutlineToPolygon_G(const ThickArcOutline& outline)
{
    KS_ASSERT_TEXT(!outline.m_OutsideEdge.IsSegment(0), "!m_OutsideEdge.IsSegment(0, NULL)");
    return GetBoundaryPolygon(ToBoundary(outline));
}

PolygonWithHoles ThickArcOutlineWithHole_G(const ThickArcOutline& outline,
                                           const std::vector<Arc>& intersections)
{
    return GetBoundaryWithHole(ToBoundary(outline), intersections);
}

Polygon SelfCrossingThickArcOutline_G(const ThickArcOutline& outline, const Point& p)
{
    std::vector<Arc> start_arcs = outline.m_StartEdge.Split({p});
    std::vector<Arc> end_arcs = outline.m_EndEdge.Split({p});
    // The crossing is no inner point of a cap: both caps end at the middle of
    // the inner points instead.
    if (start_arcs.size() == 1 || end_arcs.size() == 1)
    {
        const Point m = GetMidPoint_G(outline.m_StartEdge.GetStart(), outline.m_EndEdge.GetEnd());
        start_arcs = {Arc(Segment(m, outline.m_StartEdge.GetEnd()), outline.m_StartEdge.GetHeight(),
                          k_Azimuth_0)};
        end_arcs = {Arc(Segment(outline.m_EndEdge.GetStart(), m), outline.m_EndEdge.GetHeight(),
                        k_Azimuth_0)};
    }
    const std::vector<Arc> all_arcs = {start_arcs.back(), outline.m_OutsideEdge, end_arcs.front()};
    KS_ASSERT_TEXT(IsPolyArcSequence_G(all_arcs, k_Closed),
                   "IsPolyArcSequence_G (all_arcs, k_Closed)");
    const base::Result_T<Polygon> pr = TryMakePolygon_G(all_arcs, false);
    KS_ASSERT_TEXT(pr.m_Success, "outline.m_Success");
    return pr.m_Value;
}

PolygonWithHoles ThickCcwArcToPolygons_G(const Arc& center_arc, const Unit& start_width,
                                         int start_cap, const Unit& end_width, int end_cap,
                                         const Unit& accuracy)
{
    const Unit max_width = start_width > end_width ? start_width : end_width;
    KS_ASSERT_TEXT(max_width > 0, "max_width > 0");
    const Unit radius = center_arc.GetRadius();
    const bool has_inner_side = max_width * 0.5 + accuracy < radius;
    if (has_inner_side && start_width != end_width && center_arc.IsBig())
    {
        const base::Result_T<Boundary> halves =
            GetHalvesBoundary(center_arc, start_width, start_cap, end_width, end_cap, accuracy);
        if (halves.m_Success)
        {
            const Boundary& b = halves.m_Value;
            const std::vector<Arc> crossings =
                IntersectionsToArcs_G(b.m_StartEdge.GetIntersections(b.m_EndEdge, accuracy));
            if (crossings.size() > 1)
                return GetBoundaryWithHole(b, crossings);
            return PolygonWithHoles(GetBoundaryPolygon(b));
        }
    }
    const ThickArcOutline outline =
        GetThickArcOutline_G(center_arc, start_width, start_cap, end_width, end_cap, accuracy);
    const std::vector<Arc> intersections =
        IntersectionsToArcs_G(outline.m_StartEdge.GetIntersections(outline.m_EndEdge, accuracy));
    if (has_inner_side)
    {
        if (intersections.size() > 1)
            return ThickArcOutlineWithHole_G(outline, intersections);
        return PolygonWithHoles(ThickArcOutlineToPolygon_G(outline));
    }
    if (intersections.empty())
        return PolygonWithHoles(ThickArcOutlineToPolygon_G(outline));
    Point p;
    // Straight caps on one line (a half-circle centre arc) overlap along a
    // piece: any point of it cuts the outline the same way, so its middle
    // serves after the report.
    if (!KS_ASSERT_TEXT(intersections.front().IsPoint(0, &p),
                        "intersections.front().IsPoint (NULL, &p)"))
        p = intersections.front().GetMiddlePoint();
    return PolygonWithHoles(SelfCrossingThickArcOutline_G(outline, p));
}

PolygonWithHoles ThickArcToPolygons_G(const Arc& center_arc, const Unit& start_width, int start_cap,
                                      const Unit& end_width, int end_cap, const Unit& accuracy)
{
    Segment chord;
    if (center_arc.IsSegment(accuracy, &chord))
        return PolygonWithHoles(
            ThickSegmentToPolygon_G(chord, start_width, start_cap, end_width, end_cap));
    if (start_width == 0 && end_width == 0)
        return PolygonWithHoles(Polygon(center_arc));
    if (center_arc.IsCircle())
    {
        // A tapered full circle has no seam to taper along: the ring of the
        // mean width, which keeps the swept area.
        const Unit width = (start_width - end_width).GetAbs() <= accuracy
                               ? start_width
                               : (start_width + end_width) * 0.5;
        return ThickCircleToPolygon_G(center_arc.GetCircumference(), width);
    }
    if (center_arc.IsCCW())
        return ThickCcwArcToPolygons_G(center_arc, start_width, start_cap, end_width, end_cap,
                                       accuracy);
    return ThickCcwArcToPolygons_G(center_arc.GetReversed(), end_width, end_cap, start_width,
                                   start_cap, accuracy);
}

Polygon ThickSegmentToPolygon_G(const Segment& center_segment, const Unit& start_width,
                                int start_cap, const Unit& end_width, int end_cap)
{
    const Point& start = center_segment.GetStart();
    const Point& end = center_segment.GetEnd();
    if (!KS_ASSERT_TEXT(!center_segment.IsPoint(0), "!center_segment.IsPoint(0, NULL)"))
        return Polygon(Circle(start, start_width / 2));
    const Vector direction = center_segment.GetVector();
    const Vector u1 = direction.GetResized(start_width / 2);
    const Vector u2 = direction.GetResized(end_width / 2);
    const Vector h1(-u1.m_Y, u1.m_X);
    const Vector h2(-u2.m_Y, u2.m_X);
    const Point right_start = start - h1;
    const Point left_start = start + h1;
    const Point right_end = end - h2;
    const Point left_end = end + h2;

    std::vector<Arc> arcs;
    arcs.reserve(4);
    arcs.emplace_back(right_start, right_end);
    if (!h2.IsNull())
    {
        if (end_cap == k_StraightCap)
            arcs.emplace_back(right_end, left_end);
        else
            arcs.emplace_back(right_end, end + u2, left_end);
    }
    arcs.emplace_back(left_end, left_start);
    if (!h1.IsNull())
    {
        if (start_cap == k_StraightCap)
            arcs.emplace_back(left_start, right_start);
        else
            arcs.emplace_back(left_start, start - u1, right_start);
    }
    return Polygon(arcs, false);
}

PolygonWithHoles ThickCircleToPolygon_G(const Circumference& circumference, const Unit& width)
{
    const Unit epsilon = circumference.GetEpsilon();
    const Unit half_width = width * 0.5;
    KS_ASSERT_TEXT(half_width >= epsilon, "half_width >= epsilon");
    const Point& center = circumference.GetCenter();
    const Unit& radius = circumference.GetRadius();
    PolygonWithHoles ret(Polygon(Circle(center, radius + half_width)));
    if (half_width + epsilon < radius)
        ret.AddHole(Polygon(Circle(center, radius - half_width)));
    return ret;
}
} // namespace geom
