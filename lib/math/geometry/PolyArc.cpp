/*
 * Builds chains of arcs and answers questions about them: box, area, winding, and nearness to
 * points, boxes, arcs or other chains. The constructors turn their input into a vector of arcs and
 * pass it to Build, which wraps it in a reference-counted implementation that copies share.
 * Queries allow for a handle that holds no implementation, and the searches walk its tree with a
 * query box that decides which arcs are skipped. Transforms copy the arcs out, change them and
 * build a new chain, so a shared tree stays as it was.
 */
#include "math/geometry/PolyArc.h"

#include "kscore/Assert.h"
#include "math/geometry/AvlPolyArcImplementation.h"
#include "math/geometry/CircleSlice.h"
#include "math/geometry/Circumference.h"
#include "math/geometry/Line.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/ScalingAbout.h"
#include "math/geometry/Segment.h"
#include "math/geometry/Triangle.h"

namespace geom
{
namespace
{
// The quarter plane of the quadrant seen from p, shrunk by the accuracy: the
// arcs whose boxes lie inside it add nothing to a winding count.
Box QuadrantQueryBox(int quadrant, const Point& p, const Unit& accuracy)
{
    return Box(quadrant, p).GetExpanded(-accuracy);
}

// Whether the test holds for one of the chain's arcs that meet the query box;
// the tree's cached boxes keep the walk near the box.
template <typename Test> bool AnyArcNear(const PolyArc& polyarc, const Box& query, Test test)
{
    // The box of the whole chain rejects a distant query before any iterator is made.
    if (polyarc.empty() || !polyarc.GetBBox().IntersectsWith(query))
        return false;
    for (PolyArcIterator it = polyarc.Begin(query), end = polyarc.End(); it != end; ++it)
    {
        if (test(*it))
            return true;
    }
    return false;
}

// A closed chain must come back to its start, so an arc from A to B gives two arcs, A to B and B
// to A. A point arc or a full circle already ends where it starts and stays a single arc.
std::vector<Arc> OneArcChain(OpenClosed mode, const Arc& arc)
{
    if (mode == k_Open || arc.GetStart() == arc.GetEnd())
        return {arc};
    return {arc, arc.GetReversed()};
}

// Closed points A, B, C give the arcs AB, BC and CA; A, B, A give only AB and BA, since the list
// closes itself. An open list of n points, n above 1, gives n - 1 arcs.
std::vector<Arc> ChainThroughPoints(OpenClosed mode, const std::vector<Point>& points)
{
    std::vector<Arc> arcs;
    if (points.empty())
        return arcs;
    const std::size_t n = points.size();
    arcs.reserve(n);
    for (std::size_t i = 0; i + 1 < n; ++i)
        arcs.push_back(Arc(points[i], points[i + 1]));
    // A single point never enters the loop above, so in both modes it gets its one arc here, from
    // the point to itself.
    if ((mode == k_Closed && points.back() != points.front()) || n == 1)
        arcs.push_back(Arc(points.back(), points.front()));
    return arcs;
}
} // namespace

PolyArc::PolyArc(OpenClosed mode)
{
    // Even an empty chain gets an implementation, because that is where the mode is kept.
    Build(mode, {});
}

PolyArc::PolyArc(OpenClosed mode, const std::vector<Arc>& arcs)
{
    Build(mode, arcs);
}

PolyArc::PolyArc(OpenClosed mode, const Arc& arc)
{
    Build(mode, OneArcChain(mode, arc));
}

PolyArc::PolyArc(OpenClosed mode, const std::vector<Point>& points)
{
    Build(mode, ChainThroughPoints(mode, points));
}

PolyArc::PolyArc(OpenClosed mode, const std::vector<Segment>& segments)
{
    Build(mode, SegmentsToArcs_G(segments));
}

PolyArc::PolyArc(OpenClosed mode, const Point& point)
{
    Build(mode, OneArcChain(mode, Arc(point)));
}

PolyArc::PolyArc(OpenClosed mode, const Segment& segment)
{
    Build(mode, OneArcChain(mode, Arc(segment.GetStart(), segment.GetEnd())));
}

PolyArc::PolyArc(const Circumference& circumference, Direction direction, const Azimuth& azimuth)
{
    if (circumference.GetRadius() <= k_NullUnit)
        Build(k_Closed, {Arc(circumference.GetCenter())});
    else
        Build(k_Closed, {Arc(circumference, azimuth, direction)});
}

// The end-iterator cache is left out on purpose: a cached iterator names its owner, and End would
// reject one that belongs to another poly-arc.
PolyArc::PolyArc(const PolyArc& other) : m_ImplRefCounter(other.m_ImplRefCounter) {}

PolyArc& PolyArc::operator=(const PolyArc& other)
{
    if (&other != this)
        m_ImplRefCounter = other.m_ImplRefCounter;
    return *this;
}

PolyArc::~PolyArc()
{
    // The cached iterator refers to the implementation, so it is let go first.
    if (!m_EndIteratorCache.IsNull())
        m_EndIteratorCache.Release();
    if (!m_ImplRefCounter.IsNull())
        m_ImplRefCounter.Release();
}

void PolyArc::Build(OpenClosed mode, const std::vector<Arc>& arcs)
{
    m_ImplRefCounter.Attach(new AvlPolyArcImplementation(mode, arcs));
}

PolyArc PolyArc::WithArcs(const std::vector<Arc>& arcs) const
{
    return PolyArc(GetOpenClosed(), arcs);
}

const AvlPolyArcImplementation* PolyArc::GetImplementation() const
{
    return m_ImplRefCounter.IsNull() ? nullptr : m_ImplRefCounter.GetData();
}

OpenClosed PolyArc::GetOpenClosed() const
{
    // The report does not stop the program flow: a handle without an implementation counts as
    // open.
    if (!KS_ASSERT(!m_ImplRefCounter.IsNull()))
        return k_Open;
    return m_ImplRefCounter.GetData()->GetOpenClosed();
}

bool PolyArc::empty() const
{
    const AvlPolyArcImplementation* impl = GetImplementation();
    return !impl || impl->empty();
}

int PolyArc::size() const
{
    const AvlPolyArcImplementation* impl = GetImplementation();
    return impl ? impl->size() : 0;
}

Box PolyArc::GetBBox() const
{
    const AvlPolyArcImplementation* impl = GetImplementation();
    return impl ? impl->GetTree().GetBBox() : Box();
}

bool PolyArc::IsPoint(const Unit& accuracy, Point* point) const
{
    return GetBBox().IsPoint(accuracy, point);
}

Point PolyArc::GetStart() const
{
    if (!KS_ASSERT(!empty()))
        return Point();
    return GetImplementation()->GetTree().Begin()->GetStart();
}

std::vector<Arc> PolyArc::GetArcs() const
{
    const AvlPolyArcImplementation* impl = GetImplementation();
    return impl ? impl->GetArcs() : std::vector<Arc>();
}

std::vector<Point> PolyArc::GetPoints() const
{
    std::vector<Point> points;
    if (empty())
        return points;
    const ArcTree& tree = GetImplementation()->GetTree();
    // The extra place is for the end of an open chain: two open arcs give three points, two closed
    // arcs give two, as the last end is the first start again.
    points.reserve(static_cast<std::size_t>(tree.GetSize()) + 1);
    for (ArcTree::Iterator it = tree.Begin(); it != tree.End(); ++it)
        points.push_back(it->GetStart());
    if (GetOpenClosed() == k_Open)
        points.push_back(tree.GetLast()->m_Value.GetEnd());
    return points;
}

// Sums a fan of signed triangles from the start point to each chord, plus the slice between chord
// and bulge for each curved arc. The unit square from (0,0), counter-clockwise, gives 0 + 0.5 +
// 0.5 + 0 = 1. An open chain is reported but still summed, as if a straight line closed it.
Area PolyArc::GetArea() const
{
    if (!KS_ASSERT(!empty()))
        return k_Area_0;
    KS_ASSERT(GetOpenClosed() == k_Closed);
    const Point s = GetStart();
    Area area = k_Area_0;
    const ArcTree& tree = GetImplementation()->GetTree();
    for (ArcTree::Iterator it = tree.Begin(); it != tree.End(); ++it)
    {
        const Arc& a = *it;
        if (a.GetHeight() != k_NullUnit)
            area += CircleSlice(a).GetArea();
        area += Triangle(s, a.GetStart(), a.GetEnd()).GetSignedArea();
    }
    return area;
}

// Follows the chain from quadrant to quadrant around p and adds up the quarter turns of the arcs
// visited, so one full loop counts 4 in size. Arcs that stay inside the current quadrant are
// skipped through the tree's boxes.
base::Result_T<int> PolyArc::GetWindingCount(const Point& p, const Unit& accuracy) const
{
    KS_ASSERT_TEXT(accuracy >= k_NullUnit, "accuracy >= 0");
    // An empty chain winds around nothing.
    if (!KS_ASSERT(!empty()))
        return base::Result_T<int>(true, 0);
    const base::Result_T<int> undecided(false, 0);
    // A chain that stays within one quadrant of p cannot go round it, so no walk is needed.
    if (accuracy > k_NullUnit && GetBBox().GetExpanded(accuracy).GetQuadrantFrom(p))
        return base::Result_T<int>(true, 0);
    // The walk needs a definite quadrant to start from; -1 means the start is too near an axis
    // through p to tell.
    int quadrant = Vector(p, GetStart()).GetQuadrantWithin(accuracy);
    if (quadrant == -1)
        return undecided;
    int n = 0;
    const PolyArcIterator end = End();
    // The filter works the other way round from a nearness search: it skips what lies inside the
    // box and stops at arcs that may leave the quadrant.
    PolyArcIterator it =
        Begin(RangeFilter(QuadrantQueryBox(quadrant, p, accuracy), base::k_SkipInside));
    while (it != end)
    {
        const Arc& a = *it;
        const base::Result_T<int> c = GetWindingContribution_G(a, p, accuracy);
        if (!c.m_Success)
            return undecided;
        n += c.m_Value;
        quadrant = Vector(p, a.GetEnd()).GetQuadrantWithin(accuracy);
        if (quadrant == -1)
            return undecided;
        // The arcs skipped next must lie inside the quadrant the walk is in now.
        it.SetQueryBox(QuadrantQueryBox(quadrant, p, accuracy));
        ++it;
    }
    return base::Result_T<int>(true, n);
}

bool PolyArc::IntersectsWith(const Point& p, const Unit& accuracy) const
{
    KS_ASSERT_TEXT(accuracy >= k_NullUnit, "accuracy >= 0");
    // The grown box only picks candidates: with accuracy 1 its corners are about 1.41 away from p,
    // so IsOnArc makes the final decision.
    return AnyArcNear(*this, Box(p).GetExpanded(accuracy),
                      [&](const Arc& a) { return a.IsOnArc(p, accuracy); });
}

bool PolyArc::IntersectsWith(const Box& box, const Unit& accuracy) const
{
    KS_ASSERT_TEXT(accuracy >= k_NullUnit, "accuracy >= 0");
    if (box.IsEmpty())
        return false;
    const Box query = box.GetExpanded(accuracy);
    // The accuracy is already in the grown box, hence the null unit here; passing it again would
    // count it twice.
    return AnyArcNear(*this, query,
                      [&](const Arc& a) { return a.IntersectsWith(query, k_NullUnit); });
}

bool PolyArc::IntersectsWith(const Arc& arc, const Unit& accuracy) const
{
    KS_ASSERT_TEXT(accuracy >= k_NullUnit, "accuracy >= 0");
    return AnyArcNear(*this, arc.GetBBox().GetExpanded(accuracy),
                      [&](const Arc& a) { return a.IntersectsWith(arc, accuracy); });
}

bool PolyArc::IntersectsWith(const PolyArc& other, const Unit& accuracy) const
{
    KS_ASSERT_TEXT(accuracy >= k_NullUnit, "accuracy >= 0");
    if (other.empty())
        return false;
    // Each arc of this chain near the other's box starts its own search in the other chain's tree,
    // so distant arcs on both sides are passed over.
    return AnyArcNear(*this, other.GetBBox().GetExpanded(accuracy),
                      [&](const Arc& a) { return other.IntersectsWith(a, accuracy); });
}

PolyArcIterator PolyArc::Begin(const RangeFilter& filter) const
{
    if (const AvlPolyArcImplementation* impl = GetImplementation())
        return PolyArcIterator(new AvlPolyArcIteratorImplementation(impl->Begin(this, filter)));
    // Without an implementation the iterator is built just as End builds its own, so a loop has
    // nothing to visit.
    return PolyArcIterator(new AvlPolyArcIteratorImplementation(this, filter));
}

PolyArcIterator PolyArc::Begin(const Box& box) const
{
    return Begin(RangeFilter(box, base::k_SkipOutside));
}

PolyArcIterator PolyArc::End() const
{
    const AvlPolyArcImplementation* impl = GetImplementation();
    const AvlPolyArcIteratorImplementation e =
        impl ? impl->End(this) : AvlPolyArcIteratorImplementation(this, RangeFilter());
    // All end positions have no node, so the node alone would let a cache
    // made for an implementation this poly-arc no longer holds be reused.
    if (!m_EndIteratorCache.IsNull())
    {
        // After an assignment the cache may still refer to the former implementation; the
        // comparison with impl then fails and a new end iterator replaces it below.
        const AvlPolyArcIteratorImplementation& cached = *m_EndIteratorCache.GetData();
        if (cached.m_CurrentNode == e.m_CurrentNode && cached.GetImplementation() == impl &&
            cached.GetOwner() == this)
            return PolyArcIterator(m_EndIteratorCache);
    }
    m_EndIteratorCache.Attach(new AvlPolyArcIteratorImplementation(e));
    return PolyArcIterator(m_EndIteratorCache);
}

PolyArcIterator PolyArc::GetLastIterator() const
{
    if (const AvlPolyArcImplementation* impl = GetImplementation())
        return PolyArcIterator(new AvlPolyArcIteratorImplementation(impl->GetLast(this)));
    return PolyArcIterator(new AvlPolyArcIteratorImplementation(this, RangeFilter()));
}

PolyArc PolyArc::GetReversed() const
{
    if (empty())
        return *this;
    return WithArcs(GetReversedPolyArcSequence_G(GetArcs()));
}

PolyArc PolyArc::operator+(const Vector& v) const
{
    // Nothing would move, so the result shares this implementation instead of building an equal
    // tree.
    if (empty() || v.IsNull())
        return *this;
    std::vector<Arc> arcs = GetArcs();
    for (Arc& a : arcs)
        a = a.GetTranslated(v);
    return WithArcs(arcs);
}

PolyArc PolyArc::GetRotated(const RotationAbout& rotation) const
{
    // Only an angle of exactly 0 takes the shortcut; a full turn still rebuilds every arc.
    if (empty() || rotation.m_Angle.GetRadians() == 0)
        return *this;
    std::vector<Arc> arcs = GetArcs();
    for (Arc& a : arcs)
        a = a.GetRotated(rotation);
    return WithArcs(arcs);
}

PolyArc PolyArc::GetScaled(const ScalingAbout& scaling) const
{
    if (empty() || scaling.m_Factor == 1)
        return *this;
    std::vector<Arc> arcs = GetArcs();
    for (Arc& a : arcs)
        a = a.GetScaled(scaling);
    return WithArcs(arcs);
}

PolyArc PolyArc::GetMirrored(const Line& line) const
{
    // There is no shortcut here: an empty chain also passes through and gives a new empty chain of
    // the same mode.
    std::vector<Arc> arcs = GetArcs();
    for (Arc& a : arcs)
        a = a.GetMirrored(line);
    return WithArcs(arcs);
}
} // namespace geom
