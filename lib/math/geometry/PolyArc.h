// geom::PolyArc: a chain of arcs, open or closed, over a shared tree of boxed arcs.
#pragma once

#include "containers/RangeAvlTree.h"
#include "math/geometry/Arc.h"
#include "math/geometry/ArcRelations.h"
#include "math/geometry/ArcSequence.h"
#include "math/geometry/Box.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/OpenClosed.h"
#include "math/geometry/PolyArcIterator.h"
#include "rodude/ksutils/RefCounter_T.h"
#include "rodude/ksutils/Result_T.h"

#include <vector>

namespace geom
{
class AvlPolyArcImplementation;

// One crossing between an arc of one chain and an arc of another (or the same).
struct ArcCrossing
{
    Arc m_Arc;                        // a point arc, or the piece the two run along
    bool m_SameDirection = true;      // the two arcs turn the same way
    PolyArcIterator m_FirstIterator;  // on the arc of the first chain
    PolyArcIterator m_SecondIterator; // on the arc of the second chain; null while building
};

// A small handle: copies share the implementation, which is never changed
// after it is built. Every operation that yields another chain builds a new
// poly-arc, so all copies of one poly-arc stay equal.
class PolyArc
{
public:
    // The empty chain of the mode.
    explicit PolyArc(OpenClosed mode);
    // The arcs in vector order; reports a vector that is not a poly-arc
    // sequence in the mode and keeps it unchanged.
    PolyArc(OpenClosed mode, const std::vector<Arc>& arcs);
    // Closed with distinct ends: the arc there and back.
    PolyArc(OpenClosed mode, const Arc& arc);
    // Straight arcs through the points; a closed list gets a closing arc only
    // when its last point differs from its first. No points: the empty chain.
    PolyArc(OpenClosed mode, const std::vector<Point>& points);
    PolyArc(OpenClosed mode, const std::vector<Segment>& segments);
    PolyArc(OpenClosed mode, const Point& point);
    PolyArc(OpenClosed mode, const Segment& segment);
    // The closed full circle from the azimuth in the direction; a circumference
    // of radius 0 or less gives the one-point chain of its centre.
    PolyArc(const Circumference& circumference, Direction direction, const Azimuth& azimuth);

    // Shares the implementation; the copy's end-iterator cache starts empty.
    PolyArc(const PolyArc& other);
    // Keeps the end-iterator cache, which End tests again before reusing it.
    PolyArc& operator=(const PolyArc& other);
    ~PolyArc();

    OpenClosed GetOpenClosed() const;
    bool empty() const;
    int size() const;
    Box GetBBox() const;
    bool IsPoint(const Unit& accuracy, Point* point = nullptr) const;
    // The origin, after the report, for an empty chain.
    Point GetStart() const;
    std::vector<Arc> GetArcs() const;
    // The start of every arc, and for an open chain the end of the last one.
    std::vector<Point> GetPoints() const;
    // Signed: positive for a counter-clockwise outline; 0 for an empty chain.
    Area GetArea() const;
    // In quarter turns; unsuccessful when the point lies on the outline or the
    // walk meets an arc end within the accuracy of an axis through the point.
    base::Result_T<int> GetWindingCount(const Point& p, const Unit& accuracy) const;
    bool IntersectsWith(const Point& p, const Unit& accuracy) const;
    bool IntersectsWith(const Box& box, const Unit& accuracy) const;
    bool IntersectsWith(const Arc& arc, const Unit& accuracy) const;
    bool IntersectsWith(const PolyArc& other, const Unit& accuracy) const;

    // Iteration in chain order; the filter's mode decides which arcs a walk visits.
    PolyArcIterator Begin(const RangeFilter& filter) const;
    // Only the arcs that meet the box.
    PolyArcIterator Begin(const Box& box) const;
    PolyArcIterator End() const;
    PolyArcIterator GetLastIterator() const;

    PolyArc GetReversed() const;
    PolyArc operator+(const Vector& v) const;
    PolyArc GetRotated(const RotationAbout& rotation) const;
    PolyArc GetScaled(const ScalingAbout& scaling) const;
    PolyArc GetMirrored(const Line& line) const;
    // Scales x and y apart about the centre: curved arcs become straight
    // chords along the scaled ellipse, within the accuracy (0: the default).
    PolyArc GetScaled(const Point& center, double x_scale, double y_scale,
                      const Unit& accuracy) const;

    // Self-intersection, crossings and repairs (PolyArcSelfIntersection.cpp).
    bool HasSelfIntersections(const Unit& accuracy) const;
    std::vector<ArcCrossing> GetArcCrossings(const Arc& a, const Unit& accuracy) const;
    std::vector<ArcCrossing> GetCrossings(const PolyArc& other, const Unit& accuracy) const;
    std::vector<ArcCrossing> GetSelfCrossings(const Unit& accuracy) const;
    std::vector<Point> GetSelfCrossingPoints(const Unit& accuracy) const;
    bool HasPointOnArcs(const RangeAvlTree<Point>& tree, const Unit& accuracy) const;
    base::Result_T<PolyArc> GetSnapped(const RangeAvlTree<Point>& tree, const Unit& accuracy) const;
    base::Result_T<PolyArc> SplitAtPoints(const RangeAvlTree<Point>& tree,
                                          const Unit& accuracy) const;
    base::Result_T<PolyArc> SnapDuplicateArcs(const Unit& accuracy) const;
    // Merges runs of nearly straight pieces and folds; the listed arcs stay.
    base::Result_T<PolyArc> GetSimplified(const Unit& accuracy,
                                          const std::vector<Arc>* arcs_to_keep = nullptr,
                                          const Unit& keep_accuracy = Unit(0)) const;

    // Null only for a poly-arc that lost its implementation to a report.
    const AvlPolyArcImplementation* GetImplementation() const;
    const base::RefCounter_T<AvlPolyArcImplementation>& GetImplementationHandle() const
    {
        return m_ImplRefCounter;
    }

private:
    void Build(OpenClosed mode, const std::vector<Arc>& arcs);
    // A poly-arc of the same mode over the arcs.
    PolyArc WithArcs(const std::vector<Arc>& arcs) const;

    base::RefCounter_T<AvlPolyArcImplementation> m_ImplRefCounter;
    // The end iterator last handed out by End; never shared with a copy.
    mutable base::RefCounter_T<AvlPolyArcIteratorImplementation> m_EndIteratorCache;
};
} // namespace geom
