// geom::Arc: the one edge of every curve: a circular arc in chord-and-height form.
#pragma once

#include "math/geometry/Angle.h"
#include "math/geometry/Area.h"
#include "math/geometry/Azimuth.h"
#include "math/geometry/Box.h"
#include "math/geometry/Direction.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Point.h"
#include "math/geometry/Segment.h"
#include "math/geometry/Unit.h"
#include "rodude/ksutils/Result_T.h"

#include <vector>

namespace geom
{
// Terminology:
//   chord   the segment from the start to the end; c its length
//   height  the signed sagitta h: the distance from the chord's midpoint to
//           the arc's middle point; negative turns counter-clockwise, positive
//           clockwise, 0 is the straight edge
//
//               middle point
//              .-----+-----.
//            /       | h     \            (a clockwise arc: h > 0,
//      start +-------+-------+ end         bulging left of start -> end)
//                    M
//
// The four forms, by exact comparison:
//   point          start == end, h == 0
//   straight edge  start != end, h == 0
//   arc            start != end, h != 0 (small, half or big as 4h^2 <, == or > c^2)
//   full circle    start == end, |h| the diameter, m_CenterAzimuth towards the centre
//
// Joints of chains stay bit-identical: the chord midpoint and the middle point
// are computed in canonical point order, and rates 0, 0.5 and 1 give copies.
class Arc
{
public:
    // The point arc at the origin.
    Arc() = default;
    // The point arc at p.
    explicit Arc(const Point& p);
    // The straight edge.
    Arc(const Point& start, const Point& end);
    Arc(const Segment& chord, const Unit& height);
    // The raw form: all three stored unchanged.
    Arc(const Segment& chord, const Unit& height, const Azimuth& centerAzimuth);
    // The full circle starting at the point of c at the azimuth.
    Arc(const Circumference& c, const Azimuth& start, Direction cw_ccw);
    // The part of c from one azimuth to the other in the given sense.
    Arc(const Circumference& c, const Azimuth& start, const Azimuth& end, Direction cw_ccw);
    // The arc of the radius on the chord, the big (more than half) or the small one;
    // a radius below half the chord gives the half circle.
    Arc(const Segment& chord, const Unit& radius, Direction cw_ccw, bool big);
    // The arc on the chord around the centre; the straight edge when the centre
    // does not fit the chord.
    Arc(const Segment& chord, Direction cw_ccw, const Point& center);
    // The arc leaving the start along the tangent azimuth and ending at the end.
    Arc(const Segment& chord, const Azimuth& startTangent);
    // The arc through three points; the straight edge when they are collinear.
    Arc(const Point& start, const Point& middle, const Point& end);

    const Point& GetStart() const { return m_Start; }
    const Point& GetEnd() const { return m_End; }
    const Unit& GetHeight() const { return m_Height; }
    const Azimuth& GetCenterAzimuth() const { return m_CenterAzimuth; }
    Segment GetStartEndSegment() const { return Segment(m_Start, m_End); }

    bool IsCCW() const;
    Direction GetDirection() const;
    // Strictly more than a half circle; full circles included, point arcs not.
    bool IsBig() const;
    // |h| within the accuracy; the chord goes out.
    bool IsSegment(const Unit& accuracy, Segment* chord = nullptr) const;
    // Straight and its ends equal within the accuracy (per coordinate); the start goes out.
    bool IsPoint(const Unit& accuracy, Point* point = nullptr) const;
    // Start equal to end exactly (a point arc counts, with radius 0).
    bool IsCircumference(Circumference* circumference = nullptr) const;
    // A full circle: start equal to end and a non-zero height.
    bool IsCircle(Circle* circle = nullptr) const;

    // Infinite for a straight edge.
    Unit GetRadius() const;
    Circumference GetCircumference() const;
    Point GetCenter() const;
    // Signed, positive counter-clockwise.
    Angle GetAngle() const;
    Unit GetLength() const;
    // Signed; a straight edge gives k_InfiniteUnit's value, a point 0.
    Area GetSectorArea() const;
    // Bit-identical for an arc and its reverse.
    Point GetMiddlePoint() const;

    // From the centre to the start (end).
    Azimuth GetStartRadialAzimuth() const;
    Azimuth GetEndRadialAzimuth() const;
    // The direction of travel at the start (end).
    Azimuth GetStartTangent() const;
    Azimuth GetEndTangent() const;
    // The chord vector for a straight edge, else the radius turned along the travel.
    Vector GetStartTangentVector() const;
    Vector GetEndTangentVector() const;
    bool HasSameDirectionAs(const Arc& other) const;

    // Positions along the arc: 0 at the start, 1 at the end; directions outside
    // the sweep give rates above 1.
    double GetRate(const Point& p, const Unit& accuracy) const;
    double GetRate(const Azimuth& azimuth) const;
    // Copies of the stored or canonical points at 0, 0.5 and 1.
    Point GetPointAt(double rate) const;
    // Runs backwards with the opposite direction when a > b.
    Arc GetSubArc(double a, double b) const;
    // Between the projections of the points, which the relations provide.
    Arc GetSubArc(const Point& p1, const Point& p2) const;

    // The exact box.
    Box GetBBox() const;
    // The chord's box grown by |h|: the cheap pre-filter.
    Box GetRoughBBox() const;
    Unit GetEpsilon() const;

    // Ends and height within the accuracy, centre azimuths exactly equal.
    bool IsEqualTo(const Arc& other, const Unit& accuracy) const;
    friend bool operator==(const Arc& a, const Arc& b)
    {
        return a.m_Start == b.m_Start && a.m_End == b.m_End && a.m_Height == b.m_Height &&
               a.m_CenterAzimuth == b.m_CenterAzimuth;
    }
    friend bool operator!=(const Arc& a, const Arc& b) { return !(a == b); }

    Arc GetReversed() const;
    Arc GetTranslated(const Vector& v) const;
    // The height scales by |factor|: the turning sense stays.
    Arc GetScaled(const ScalingAbout& scaling) const;
    Arc GetMirrored(const Line& line) const;
    Arc GetRotated(const RotationAbout& rotation) const;
    // The rest of the circle, from the end on to the start in the same sense.
    Arc GetComplement() const;
    // (1 - t) x this + t x other, the centre azimuth along the shorter turn.
    Arc GetInterpolated(const Arc& other, double t) const;
    // The ends moved onto the circumference, the arc rebuilt around its centre.
    Arc GetProjectedOnto(const Circumference& to) const;
    // Moved sideways by the distance, to the right of the travel when positive
    // (ArcOffset.cpp); unsuccessful when it collapses to a point or to a
    // radius within the accuracy.
    base::Result_T<Arc> GetOffset(const Unit& distance, const Unit& accuracy) const;
    // Ends within the accuracy of p moved onto it; `moved` tells whether one was.
    Arc GetSnapped(const Point& p, const Unit& accuracy, bool* moved = nullptr) const;
    // Ends moved onto the nearest tree point within the accuracy; m_Success
    // tells whether one moved, m_Value holds the arc either way.
    base::Result_T<Arc> GetSnapped(const RangeAvlTree<Point>& tree, const Unit& accuracy) const;

    // Relations to points, segments, circumferences, boxes and arcs
    // Within a disc of radius accuracy around the start or the end.
    bool IsEndPoint(const Point& point, const Unit& accuracy) const;
    // In the angular sector seen from the centre, with a band of width
    // accuracy along the tangent beyond each end.
    bool IsInSweep(const Point& point, const Unit& accuracy) const;
    bool IsOnArc(const Point& point, const Unit& accuracy) const;
    // The closest point of the arc.
    Point GetProjection(const Point& point) const;
    // On the arc within the accuracy: half-way between the point and its projection.
    base::Result_T<Point> GetProjection(const Point& point, const Unit& accuracy) const;
    // Capped by the current distance; links run from the arc to the other shape.
    Unit GetDistanceTo(const Point& point, const Unit& cur_distance) const;
    Distance GetDistance(const Point& point, const Distance& cur_distance) const;
    Distance GetDistance(const Segment& segment, const Distance& cur_distance) const;
    Distance GetDistance(const Circumference& circumference, const Distance& cur_distance) const;
    Distance GetDistance(const Arc& other, const Distance& cur_distance) const;
    bool IntersectsWith(const Circumference& circumference, const Unit& accuracy) const;
    bool IntersectsWith(const Segment& segment, const Unit& accuracy) const;
    bool IntersectsWith(const Arc& other, const Unit& accuracy) const;
    bool IntersectsWith(const Box& box, const Unit& accuracy) const;
    // Zero-length segments at meeting points, a segment for a common straight piece.
    base::IntersectionPair_T<Segment> GetIntersections(const Segment& segment,
                                                       const Unit& accuracy) const;
    // Point arcs at meeting points, arcs for common pieces.
    base::IntersectionPair_T<Arc> GetIntersections(const Circumference& circumference,
                                                   const Unit& accuracy) const;
    base::IntersectionPair_T<Arc> GetIntersections(const Arc& other, const Unit& accuracy) const;
    // Some stored point lies on the arc within the accuracy.
    bool HasPointOnArc(const RangeAvlTree<Point>& tree, const Unit& accuracy) const;
    // A stored arc equal to this one, or the reverse of one, within the accuracy.
    base::Result_T<Arc> FindEqualIn(const RangeAvlTree<Arc>& tree, const Unit& accuracy) const;
    // The pieces between the points that lie in the sweep, in travel order.
    std::vector<Arc> Split(const std::vector<Point>& points) const;
    // The pieces between the tree's points on the arc; unsuccessful when
    // nothing cuts it.
    base::Result_T<std::vector<Arc>> Split(const RangeAvlTree<Point>& tree,
                                           const Unit& accuracy) const;

private:
    // Steps after the chord's ends were snapped onto `snapped`.
    Arc GetSnappedOnto(const Segment& snapped) const;

    Point m_Start;
    Point m_End;
    Unit m_Height;
    // From the start towards the centre; carries information only for a full
    // circle, 0 on every other arc.
    Azimuth m_CenterAzimuth;
};

// The arc's rough box grown by a non-negative expansion: the query box of
// every spatial test on arcs.
Box GetExpandedBBox_T(const Arc& arc, const Unit& expansion);
} // namespace geom
