/*
 * Builds, joins, reverses and maps chains of vertices, and turns a closed chain into a polygon. A
 * vertex's height and end width belong to the piece arriving at it, its start width to the piece
 * leaving it, and the joining and reversing steps move these fields so that this stays true. Join
 * picks the matching ends, reverses this path if needed and hands over to Append or Prepend, which
 * share DropRetrace. List operations such as splice know nothing of m_BBox, so the code that uses
 * them brings the box up to date itself.
 */
#include "math/geometry/Path.h"

#include "kscore/Assert.h"
#include "math/geometry/Arc.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/Line.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/ScalingAbout.h"
#include "math/geometry/Segment.h"
#include "math/geometry/Transformation.h"

#include <cmath>
#include <iterator>

namespace geom
{
namespace
{
// The square of the vertex's larger width around it; a vertex of width 0 is its point.
Box GetVertexBox(const StyledVertex& vertex)
{
    const double w = vertex.mEndWidth > vertex.mStartWidth ? vertex.mEndWidth : vertex.mStartWidth;
    const double x = vertex.mVertex.m_X;
    const double y = vertex.mVertex.m_Y;
    return Box(Range(x - w / 2, x + w / 2), Range(y - w / 2, y + w / 2));
}

bool AreNear(const Point& a, const Point& b, double sqr_dist_tolerance)
{
    // Strict, so a tolerance of 0 matches nothing, not even coincident points.
    return a.GetDistanceSquareTo(b).GetValue() < sqr_dist_tolerance;
}

// Reports each empty path: there is no end vertex to join at.
bool HaveEnds(const Path& self, const Path& p)
{
    // Both checks run ahead of the &&, which would otherwise skip the second report when the first
    // path is empty.
    const bool self_has = KS_ASSERT_TEXT(!self.empty(), "!empty()");
    const bool p_has = KS_ASSERT_TEXT(!p.empty(), "!p.empty()");
    return self_has && p_has;
}

// Drops the leading straight pieces of `drop` that run back, vertex by vertex,
// over the trailing straight pieces of `keep`; the last vertex of `keep`, the
// joint, takes the width of each dropped piece. Each step drops a vertex, so
// the walk ends with `drop` at the latest.
void DropRetrace(Path& keep, Path& drop, double sqr_dist_tolerance)
{
    if (keep.size() < 2)
        return;
    // t walks backwards over `keep` without removing anything. With `keep` A B C, the first vertex
    // of `drop` is held against B and the next against A.
    Path::iterator t = std::prev(keep.end());
    while (!drop.empty())
    {
        const StyledVertex& f = drop.front();
        // The height of f bends the piece leaving the joint side, that of t the piece arriving at
        // t. Both must be straight, since only end points are compared below.
        if (f.mChordHeight != k_NullUnit || t->mChordHeight != k_NullUnit)
            return;
        const Path::iterator before = std::prev(t);
        if (!AreNear(before->mVertex, f.mVertex, sqr_dist_tolerance))
            return;
        // f refers into `drop`, so its width has to be read before pop_front destroys the vertex.
        keep.back().mStartWidth = f.mEndWidth;
        drop.pop_front();
        t = before;
        // The first vertex has no predecessor, so another std::prev would step outside the list.
        if (t == keep.begin())
            return;
    }
}

// Heights, widths and fillet radii scale by the factor's magnitude.
class VertexScaling
{
public:
    VertexScaling(const Point& center, double factor)
        : m_Scaling(center, factor), m_Size(std::fabs(factor))
    {
    }
    void operator()(StyledVertex& vertex) const
    {
        // The position takes the signed factor, the sizes its magnitude: with factor -2 about the
        // origin, (1, 0) goes to (-2, 0) while a width of 3 becomes 6.
        vertex.mVertex = vertex.mVertex.GetScaledAbout(m_Scaling);
        vertex.mChordHeight = vertex.mChordHeight * m_Size;
        vertex.mEndWidth *= m_Size;
        vertex.mStartWidth *= m_Size;
        vertex.mFilletRadius *= m_Size;
    }

private:
    ScalingAbout m_Scaling;
    double m_Size;
};

template <typename MapVertex> Path GetMapped_T(const Path& path, MapVertex map_vertex)
{
    Path ret;
    // Each vertex is a copy, so the source path stays untouched. AddVertex grows the new box from
    // the mapped vertices, which a rotation needs because the old box would not map to the new
    // one.
    for (StyledVertex vertex : path)
    {
        map_vertex(vertex);
        ret.AddVertex(vertex);
    }
    return ret;
}
} // namespace

Path::Path(const Point& a, const Point& b) : Path(a, b, k_NullUnit) {}

Path::Path(const Point& a, const Point& b, const Unit& height)
{
    StyledVertex vertex;
    vertex.mVertex = a;
    AddVertex(vertex);
    vertex.mVertex = b;
    // Set only after the first vertex went in: the height describes the piece that ends at b, and
    // no piece ends at a.
    vertex.mChordHeight = height;
    AddVertex(vertex);
}

Path::Path(const PolyArc& polyarc)
{
    StyledVertex vertex;
    for (const Point& p : polyarc.GetPoints())
    {
        vertex.mVertex = p;
        AddVertex(vertex);
    }
}

void Path::AddVertex(const StyledVertex& vertex)
{
    push_back(vertex);
    m_BBox |= GetVertexBox(vertex);
}

Path::iterator Path::EraseVertex(iterator position)
{
    // Erasing at end() is undefined for a list, so that position is handed straight back.
    if (position == end())
        return position;
    const iterator next = erase(position);
    // A union can only grow, so the box is walked afresh; each erase therefore costs time linear
    // in the path's length.
    m_BBox = ComputeBBox();
    return next;
}

Box Path::ComputeBBox() const
{
    Box ret;
    for (const StyledVertex& vertex : *this)
        ret |= GetVertexBox(vertex);
    return ret;
}

bool Path::IsClosed(const Unit& distance) const
{
    return size() >= 2 &&
           front().mVertex.GetDistanceSquareTo(back().mVertex) < distance.GetSquare();
}

void Path::GetVertices(std::vector<StyledVertex>& vertices) const
{
    vertices.assign(begin(), end());
}

bool Path::GetPolygon(Polygon& out) const
{
    std::vector<Arc> arcs;
    // size() is unsigned: on an empty path size() - 1 would wrap round to a huge reservation.
    if (size() >= 2)
        arcs.reserve(size() - 1);
    // n vertices give n - 1 arcs; an empty or single-vertex path gives none.
    for (const_iterator v = begin(); v != end() && std::next(v) != end(); ++v)
    {
        const const_iterator next = std::next(v);
        // The closing piece ends on the first vertex, so the chain closes exactly.
        const Point& end_point = std::next(next) == end() ? front().mVertex : next->mVertex;
        arcs.emplace_back(Segment(v->mVertex, end_point), next->mChordHeight);
    }
    out = Polygon(arcs, true);
    return true;
}

void Path::Reverse()
{
    // Each height moves back to the vertex the reversed piece ends at; the
    // vertex that will be first ends with height 0.
    for (iterator v = begin(); v != end() && std::next(v) != end(); ++v)
    {
        const iterator next = std::next(v);
        // The sign flips because the same bulge lies on the other side when walked backwards.
        // Heights 0, h1, h2 on A, B, C become -h1, -h2, 0, which read 0, -h2, -h1 once the list is
        // reversed.
        v->mChordHeight = -next->mChordHeight;
        next->mChordHeight = k_NullUnit;
        std::swap(v->mEndWidth, v->mStartWidth);
    }
    // The cached box stays right: positions are the same, and swapping a vertex's two widths
    // leaves the larger one unchanged.
    reverse();
}

bool Path::Append(Path& p, double sqr_dist_tolerance)
{
    if (!HaveEnds(*this, p))
        return false;
    KS_ASSERT_TEXT(AreNear(back().mVertex, p.front().mVertex, sqr_dist_tolerance),
                   "back().mVertex. GetDistanceSquareTo(p.front().mVertex).ToDouble() < "
                   "sqr_dist_tolerance");
    KS_ASSERT_TEXT(p.front().mChordHeight == k_NullUnit, "p.front().mChordHeight.ToDouble() == 0");
    // This path's last vertex stays as the joint and p's first goes, so the width of the piece
    // leaving it is saved first. A B joined with B C gives A B C, with B once.
    back().mStartWidth = p.front().mEndWidth;
    p.pop_front();
    // Has to follow the pop_front: DropRetrace expects `drop` to begin with the vertex after the
    // joint.
    DropRetrace(*this, p, sqr_dist_tolerance);
    // splice moves the list nodes without copying them and leaves p empty, hence both boxes are
    // set again below.
    splice(end(), p);
    m_BBox = ComputeBBox();
    p.m_BBox = Box();
    return true;
}

bool Path::Prepend(Path& p, double sqr_dist_tolerance)
{
    if (!HaveEnds(*this, p))
        return false;
    KS_ASSERT_TEXT(AreNear(front().mVertex, p.back().mVertex, sqr_dist_tolerance),
                   "front().mVertex.GetDistanceSquareTo(p.back().mVertex).ToDouble() < "
                   "sqr_dist_tolerance");
    // Here p's last vertex is the joint and this path's first one is removed, so the width is
    // copied the other way.
    p.back().mStartWidth = front().mEndWidth;
    KS_ASSERT_TEXT(front().mChordHeight == k_NullUnit, "front().mChordHeight.ToDouble() == 0");
    pop_front();
    // The roles are swapped against Append: p comes first and is kept whole, and the retracing
    // pieces are dropped from this path.
    DropRetrace(p, *this, sqr_dist_tolerance);
    splice(begin(), p);
    m_BBox = ComputeBBox();
    p.m_BBox = Box();
    return true;
}

bool Path::Join(Path& p, const Unit& distance)
{
    // Tested before p's size, so an empty path also accepts a p of one vertex or none and answers
    // true.
    if (empty())
    {
        splice(end(), p);
        m_BBox = ComputeBBox();
        p.m_BBox = Box();
        return true;
    }
    if (p.size() < 2)
        return false;
    // Squared once because AreNear compares squared distances: a distance of 0.5 is passed on as
    // 0.25.
    const double d = distance.GetSquare().GetValue();
    if (AreNear(back().mVertex, p.front().mVertex, d))
        return Append(p, d);
    if (AreNear(front().mVertex, p.back().mVertex, d))
        return Prepend(p, d);
    if (AreNear(back().mVertex, p.back().mVertex, d))
    {
        // Reversing turns the old last vertex into the first, where p's last vertex now meets it;
        // p itself keeps its direction.
        Reverse();
        return Prepend(p, d);
    }
    if (AreNear(front().mVertex, p.front().mVertex, d))
    {
        // The old first vertex becomes the last, so p can follow on behind it.
        Reverse();
        return Append(p, d);
    }
    return false;
}

Path operator+(const Path& path, const Vector& v)
{
    return GetMapped_T(path, [&v](StyledVertex& vertex) { vertex.mVertex = vertex.mVertex + v; });
}

Path Path::GetRotated(const Point& center, const Angle& angle) const
{
    // Built once and shared by every vertex; the lambda's reference stays valid because
    // GetMapped_T finishes before this function returns.
    const Transformation rotation(RotationAbout(center, angle));
    return GetMapped_T(*this, [&rotation](StyledVertex& vertex)
                       { vertex.mVertex = rotation.Apply(vertex.mVertex); });
}

Path Path::GetScaledAbout(const Point& center, double factor) const
{
    return GetMapped_T(*this, VertexScaling(center, factor));
}

void Path::GetScaledVerticesAbout(const Point& center, double factor,
                                  std::vector<StyledVertex>& vertices, Box& box) const
{
    const VertexScaling scale(center, factor);
    vertices.assign(begin(), end());
    // The caller's box may hold earlier content, and the unions below would keep it.
    box = Box();
    for (StyledVertex& vertex : vertices)
    {
        scale(vertex);
        box |= GetVertexBox(vertex);
    }
}

Path Path::GetMirrored(const Line& line) const
{
    return GetMapped_T(*this,
                       [&line](StyledVertex& vertex)
                       {
                           vertex.mVertex = vertex.mVertex.GetMirrored(line);
                           vertex.mChordHeight = -vertex.mChordHeight;
                       });
}
} // namespace geom
