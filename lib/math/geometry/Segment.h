// geom::Segment: the straight edge from a start point to an end point.
#pragma once

#include "math/geometry/Box.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Point.h"
#include "rodude/ksutils/Range_T.h"
#include "rodude/ksutils/Result_T.h"

#include <vector>

namespace geom
{
// "Within a" of two points is the square test of Point::IsEqualTo; where a
// disc is meant the squared distance is compared with a * a. Accuracies are
// never negative, and 0 means exact.
class Segment
{
public:
    // From (0, 0) to (0, 0).
    constexpr Segment() = default;
    constexpr Segment(const Point& start, const Point& end) : m_Start(start), m_End(end) {}
    // Both ends at the point.
    constexpr explicit Segment(const Point& point) : m_Start(point), m_End(point) {}

    const Point& GetStart() const { return m_Start; }
    const Point& GetEnd() const { return m_End; }
    Vector GetVector() const { return m_End - m_Start; }
    Segment GetReversed() const { return Segment(m_End, m_Start); }
    // Both ends with x and y exchanged.
    Segment GetTransposed() const;

    // Exact, all four coordinates.
    friend bool operator==(const Segment& a, const Segment& b)
    {
        return a.m_Start == b.m_Start && a.m_End == b.m_End;
    }
    friend bool operator!=(const Segment& a, const Segment& b) { return !(a == b); }
    // Lexicographic on start x, start y, end x, end y.
    friend bool operator<(const Segment& a, const Segment& b);
    // Each coordinate (1 - t) x this + t x other.
    Segment GetInterpolated(const Segment& other, double t) const;

    Area GetLengthSquare() const;
    // Exact for axis-parallel segments.
    Unit GetLength() const;
    // Computed in canonical point order: a segment and its reverse give the same bits.
    Point GetMidPoint() const;
    // Copies at t = 0, 0.5 and 1 so that joints stay bit-identical.
    Point GetPointAt(double t) const;
    Segment GetSubSegment(double t1, double t2) const;
    Box GetBBox() const;
    base::Range_T<double> GetXRange() const;
    base::Range_T<double> GetYRange() const;
    Unit GetEpsilon() const;
    // The unclamped parameter of p's projection: 0 at the start, 1 at the end.
    double GetOffsetOf(const Point& p) const;

    // Ends within a of each other (square test); the start goes out.
    bool IsPoint(const Unit& accuracy, Point* point = nullptr) const;
    // p within a disc of radius a around either end.
    bool IsEndPoint(const Point& p, const Unit& accuracy) const;
    // Starts and ends within a of each other; the orientation matters.
    bool IsEqualTo(const Segment& other, const Unit& accuracy) const;
    bool IsParallelTo(const Segment& other, const Unit& accuracy) const;
    bool IsAcuteTo(const Segment& other) const;
    // p within a of the segment: a strip along it cut by the box grown by a.
    bool Contains(const Point& p, const Unit& accuracy) const;
    // Touching or crossing within a.
    bool IntersectsWith(const Segment& other, const Unit& accuracy) const;
    // A proper crossing away from all four ends.
    bool Crosses(const Segment& other, const Unit& accuracy) const;
    // Neither angle at an end is obtuse (or p lies on the segment within a > 0).
    bool ProjectsInside(const Point& p, const Unit& accuracy) const;
    // The signed quarter turns the direction from p sweeps along the segment.
    base::Result_T<int> GetQuarterTurns(const Point& p, const Unit& accuracy) const;

    friend Segment operator+(const Segment& s, const Vector& v);
    Segment GetRotated(const Point& center, const Angle& angle) const;
    Segment GetScaledAbout(const Point& center, double factor) const;
    Segment GetScaledAbout(const Point& center, double xScale, double yScale) const;
    // Each end mirrored; the orientation stays.
    Segment GetMirrored(const Line& line) const;
    // Through the midpoint, directed as the segment turned a quarter counter-clockwise.
    Line GetPerpendicularBisector() const;

    Point GetClosestPoint(const Point& p) const;
    Area GetDistanceSquareTo(const Point& p) const;
    // Capped by the current distance: a result equal to it is the current one.
    Unit GetDistanceTo(const Point& p, const Unit& cur_distance) const;
    Distance GetDistanceTo(const Point& p, const Distance& cur_distance) const;
    // The link runs from this segment to the other.
    Distance GetDistanceToSegment(const Segment& other, const Distance& cur_distance) const;
    base::Result_T<Point> GetTouchPoint(const Point& p, const Unit& accuracy) const;
    base::Result_T<Point> MatchEndPoint(const Point& p, const Unit& accuracy) const;
    // For segments that meet exactly.
    Point GetCrossingPoint(const Segment& seg) const;
    // Ends within a of p (square test) replaced by p, when p is an end point within a.
    Segment GetSnapped(const Point& p, const Unit& accuracy, bool* snapped = nullptr) const;

    // Where the two meet within a: a point segment at a crossing or touch, or
    // the overlapping piece. Ends built from a line crossing lie within 0.8 a
    // of both inputs; ends that are input ends lie within a of the other input.
    base::Result_T<Segment> GetIntersection(const Segment& other, const Unit& accuracy) const;
    // The ends shared within a; a single match stands in `first`.
    base::IntersectionPair_T<Point> GetCommonEndPoints(const Segment& other,
                                                       const Unit& accuracy) const;
    // For segments that meet exactly without crossing properly.
    Segment GetContactIntersection(const Segment& s, const Unit& accuracy) const;
    // For segments parallel within a that meet within a.
    Segment GetParallelIntersection(const Segment& ss, const Unit& accuracy) const;
    // The pieces between the points that project onto the segment, in order.
    std::vector<Segment> Split(const std::vector<Point>& points) const;
    // The pieces between the tree's points that lie on the segment within a;
    // empty when there is nothing to split at.
    base::Result_T<std::vector<Segment>> Split(const RangeAvlTree<Point>& tree,
                                               const Unit& accuracy) const;
    // Some point of the tree lies on the segment within a.
    bool HasPointOnSegment(const RangeAvlTree<Point>& tree, const Unit& accuracy) const;
    // Each end moved to the nearest point of the tree within a; m_Success
    // tells whether an end moved, and m_Value holds the segment either way.
    base::Result_T<Segment> GetSnapped(const RangeAvlTree<Point>& tree, const Unit& accuracy) const;

private:
    bool ContainsAnEndOf(const Segment& other, const Unit& accuracy) const;

    Point m_Start;
    Point m_End;
};

// The same chain walked backwards: reversed order, each segment reversed.
std::vector<Segment> GetReversedSegments_G(const std::vector<Segment>& segments);
// The segment from s1's start to s2's end when the two are one straight piece within a.
base::Result_T<Segment> JoinSegments_G(const Segment& s1, const Segment& s2, const Unit& accuracy);

base::Result_T<Segment> ToSegmentResult_G(const base::Result_T<Point>& point);
base::IntersectionPair_T<Segment>
ToSegmentIntersectionPair_G(const base::IntersectionPair_T<Point>& pair);
// A pair whose first half is the given result and whose second half is empty.
template <typename T>
base::IntersectionPair_T<T> MakeIntersectionPair_G(const base::Result_T<T>& result)
{
    base::IntersectionPair_T<T> pair;
    pair.first = result;
    return pair;
}
} // namespace geom
