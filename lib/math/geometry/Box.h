// geom::Box: an axis-aligned box, x range then y range; k_BigBox.
#pragma once

#include "math/geometry/Direction.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Point.h"
#include "rodude/ksutils/Range_T.h"
#include "rodude/ksutils/Result_T.h"

#include <vector>

namespace geom
{
using Range = base::Range_T<double>;

// Empty when either range is empty. Corners 1 to 4 run counter-clockwise from
// the top right; sides 0 to 3 run counter-clockwise from the right side.
class Box
{
public:
    // The empty box.
    constexpr Box() = default;
    constexpr Box(const Range& x, const Range& y) : m_XRange(x), m_YRange(y) {}
    // The degenerate box of the point.
    explicit Box(const Point& p) : m_XRange(p.m_X, p.m_X), m_YRange(p.m_Y, p.m_Y) {}
    // Each range ordered.
    Box(const Point& a, const Point& b);
    explicit Box(const Segment& segment);
    // The unbounded quarter plane of quadrant 1 to 4 seen from the point.
    Box(int quadrant, const Point& p);

    static Box FromCorners(double x1, double y1, double x2, double y2);
    static Box FromCenterAndSide(const Point& center, double side);
    static Box FromCenterAndSize(const Point& center, double width, double height);

    const Range& GetXRange() const { return m_XRange; }
    const Range& GetYRange() const { return m_YRange; }
    bool IsEmpty() const { return m_XRange.IsEmpty() || m_YRange.IsEmpty(); }
    friend bool operator==(const Box& a, const Box& b)
    {
        return a.m_XRange == b.m_XRange && a.m_YRange == b.m_YRange;
    }
    friend bool operator!=(const Box& a, const Box& b) { return !(a == b); }

    Point GetCorner(int i) const;
    Point GetMin() const;
    Point GetMax() const;
    Point GetCenter() const;
    double GetWidth() const { return m_XRange.GetLength(); }
    double GetHeight() const { return m_YRange.GetLength(); }
    Area GetArea() const;
    // The larger of width and height.
    double GetMaxSize() const;

    // Unions ignore an empty operand.
    friend Box operator|(const Box& a, const Box& b);
    friend Box operator|(const Box& a, const Point& p);
    Box& operator|=(const Box& b);
    Box& operator|=(const Point& p);
    friend Box operator&(const Box& a, const Box& b);

    // Grown by the margin; a shrink by more than half a side empties the box.
    Box GetExpanded(const Unit& margin) const;
    void Expand(const Unit& margin);
    Box GetTranslated(const Vector& v) const;
    // The largest of the absolute bounds, the width and the height.
    double GetMagnitude() const;
    // The tolerance of the box's magnitude; 0 when empty.
    Unit GetEpsilon() const;

    bool IsEqualTo(const Box& other, const Unit& accuracy) const;
    // Width and height within the accuracy; the centre goes out.
    bool IsPoint(const Unit& accuracy, Point* center = nullptr) const;
    // Closed.
    bool Contains(const Point& p) const;
    // Meets the closed square of half side r around p.
    bool IntersectsSquare(const Point& p, const Unit& r) const;
    bool IntersectsWith(const Box& other) const;
    bool IntersectsWith(const Box& other, const Unit& accuracy) const;
    // 0 disjoint, 1 inside the other, 2 contains the other, 3 overlapping.
    int GetRelationTo(const Box& other, const Unit& accuracy) const;
    // False when the box meets p or straddles an axis through it.
    bool GetQuadrantFrom(const Point& p, int* quadrant = nullptr) const;
    // The box of the transformed corners; `exact` tells whether it stayed axis-parallel.
    Box GetTransformed(const Transformation& t, bool* exact = nullptr) const;

    // Against segments and lines (their own source file).
    Segment GetSide(int i) const;
    // From the opposite corner to corner i; GetDiagonal (1) runs from the minimum to the maximum.
    Segment GetDiagonal(int i) const;
    // A loop of the four sides from corner 1 in the given sense.
    std::vector<Segment> GetSides(Direction direction) const;
    // Width or height within the accuracy; GetDiagonal (1) goes out.
    bool IsSegment(const Unit& accuracy, Segment* segment = nullptr) const;
    bool IntersectsWith(const Line& line, const Unit& accuracy) const;
    bool IntersectsWith(const Segment& segment, const Unit& accuracy) const;
    // The part of the segment inside the box grown by the accuracy, in the
    // segment's direction.
    base::Result_T<Segment> GetClippedSegment(const Segment& segment, const Unit& accuracy) const;

private:
    Range m_XRange;
    Range m_YRange;
};

// Inline: the range trees of points ask for it on every node update.
inline Box Point::GetBBox() const
{
    return Box(*this);
}

inline constexpr Box k_BigBox{Range(-k_InfiniteUnit.GetValue(), k_InfiniteUnit.GetValue()),
                              Range(-k_InfiniteUnit.GetValue(), k_InfiniteUnit.GetValue())};
} // namespace geom
