// Where points, boxes and other polygons lie with respect to a polygon.
//
// Containment counts how often the outline winds around the point, in quarter
// turns (+4 per counter-clockwise turn). The count is undecided when the
// point sits, within the accuracy, on an axis through an arc end the walk
// passes; rather than special-casing such positions the point is moved by a
// tiny random offset, within half the accuracy or half the polygon's
// epsilon, and counted again.
#include "kscore/Assert.h"
#include "kscore/Random.h"
#include "math/geometry/Box.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/Vector.h"

#include <cstdlib>

namespace geom
{
namespace
{
// Random probes tried before an undecided count is given up.
constexpr int k_MaxProbes = 100;

bool IsDecided(const base::Result_T<int>& count)
{
    return count.m_Success && count.m_Value % 4 == 0;
}

// +1 when the C library's next number is odd, else -1.
double GetRandomSign()
{
    return std::rand() % 2 != 0 ? 1 : -1;
}
} // namespace

bool Polygon::Contains(const Point& p, const Unit& accuracy) const
{
    KS_ASSERT_TEXT(accuracy >= k_NullUnit, "accuracy >= 0");
    if (empty())
        return false;
    if (!GetExpandedBBox_T(*this, accuracy).Contains(p))
        return false;
    if (m_PolyArc.IntersectsWith(p, accuracy))
        return true;
    base::Result_T<int> qi = m_PolyArc.GetWindingCount(p, accuracy);
    if (!qi.m_Success && accuracy > k_NullUnit)
        qi = m_PolyArc.GetWindingCount(p, k_NullUnit);
    if (IsDecided(qi))
        return qi.m_Value != 0;
    const Unit epsilon = GetEpsilon();
    const Unit r = (accuracy > epsilon ? accuracy : epsilon) * 0.5;
    for (int i = 0; i < k_MaxProbes && !IsDecided(qi); ++i)
    {
        // Drawn in this order, so that a seeded run repeats.
        const double u1 = base::GetRandomDouble_G();
        const double u2 = base::GetRandomDouble_G();
        const double s1 = GetRandomSign();
        const double s2 = GetRandomSign();
        const Point probe = p + Vector(r.GetValue() * u1 * s1, r.GetValue() * u2 * s2);
        qi = m_PolyArc.GetWindingCount(probe, r);
        if (!IsDecided(qi))
            qi = m_PolyArc.GetWindingCount(probe, k_NullUnit);
    }
    KS_ASSERT(qi.m_Success && qi.m_Value % 4 == 0);
    return qi.m_Value != 0;
}

bool Polygon::IntersectsWith(const Box& box, const Unit& accuracy) const
{
    if (box.IsEmpty())
        return false;
    if (!GetBBox().IntersectsWith(box, accuracy))
        return false;
    if (Contains(box.GetMin(), accuracy))
        return true;
    return m_PolyArc.IntersectsWith(box, accuracy);
}

int Polygon::GetRelationTo(const Point& p, const Unit& accuracy) const
{
    if (empty() || !GetBBox().IntersectsWith(Box(p), accuracy))
        return 0;
    if (m_PolyArc.IntersectsWith(p, accuracy))
        return 3;
    return Contains(p, accuracy) ? 2 : 0;
}

int Polygon::GetRelationTo(const Box& box, const Unit& accuracy) const
{
    if (box.IsEmpty() || empty() || !GetBBox().IntersectsWith(box, accuracy))
        return 0;
    if (m_PolyArc.IntersectsWith(box, accuracy))
        return 3;
    return Contains(box.GetMin(), accuracy) ? 2 : 0;
}

int Polygon::Classify(const Polygon& other, const Unit& accuracy) const
{
    if (empty() || other.empty() || !GetBBox().IntersectsWith(other.GetBBox(), accuracy))
        return 0;
    if (m_PolyArc.IntersectsWith(other.m_PolyArc, accuracy))
        return 3;
    return Contains(other.GetStart(), accuracy) ? 2 : 0;
}

int Polygon::GetRelationTo(const Polygon& other, const Unit& accuracy) const
{
    if (!GetBBox().IntersectsWith(other.GetBBox(), accuracy))
        return 0;
    const int a = Classify(other, accuracy);
    if (a == 0)
        return other.Contains(GetStart(), accuracy) ? 1 : 0;
    if (a == 2 || a == 3)
        return a;
    KS_ASSERT_TEXT(false, "!\"This should never happen!\"");
    return 4;
}
} // namespace geom
