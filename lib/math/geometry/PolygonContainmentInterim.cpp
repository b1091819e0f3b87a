// Interim containment and relation tests of geom::Polygon, the least that the
// collections and polygons with holes stand on; to be replaced by the full
// containment unit.
#include "kscore/Assert.h"
#include "kscore/Random.h"
#include "math/geometry/GeomStl.h"
#include "math/geometry/Polygon.h"

#include <cstdlib>

namespace geom
{
namespace
{
// How many random probes an undecided winding count gets.
constexpr int k_MaxProbes = 100;

// The count is in quarter turns, so only whole turns are an answer: 0, 4 and -4 are decided, while
// 2 is not, even when the count itself succeeded.
bool IsDecided(const base::Result_T<int>& qi)
{
    return qi.m_Success && qi.m_Value % 4 == 0;
}
} // namespace

bool Polygon::Contains(const Point& p, const Unit& accuracy) const
{
    KS_ASSERT_TEXT(accuracy >= k_NullUnit, "accuracy >= 0");
    if (empty())
        return false;
    // Growing the box keeps points just outside the outline but within the accuracy, which the
    // boundary test below must still accept.
    if (!GetExpandedBBox_T(*this, accuracy).Contains(p))
        return false;
    if (m_PolyArc.IntersectsWith(p, accuracy))
        return true;
    base::Result_T<int> qi = m_PolyArc.GetWindingCount(p, accuracy);
    // Only an outright failure is recounted exactly; a successful count that is no multiple of 4
    // goes on to the probes.
    if (!qi.m_Success && accuracy > k_NullUnit)
        qi = m_PolyArc.GetWindingCount(p, k_NullUnit);
    // Either sign means inside, so the outline's direction does not matter.
    if (IsDecided(qi))
        return qi.m_Value != 0;
    // The point sits on an axis through a vertex: count again from points
    // moved by less than half the tolerance.
    const Unit epsilon = GetEpsilon();
    // With accuracy 0.01 and epsilon 0.001, r is 0.005 and neither coordinate moves further than
    // that. At accuracy 0 the epsilon sets the step.
    const Unit r = (accuracy > epsilon ? accuracy : epsilon) * 0.5;
    for (int i = 0; i < k_MaxProbes && !IsDecided(qi); ++i)
    {
        const double u1 = base::GetRandomDouble_G();
        const double u2 = base::GetRandomDouble_G();
        const double s1 = std::rand() % 2 != 0 ? 1 : -1;
        const double s2 = std::rand() % 2 != 0 ? 1 : -1;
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
    if (!GetBBox().IntersectsWith(GetExpandedBBox_T(box, accuracy)))
        return false;
    // A box wholly inside need not meet the outline, so a corner is tested as well.
    if (Contains(box.GetMin(), accuracy))
        return true;
    return m_PolyArc.IntersectsWith(box, accuracy);
}

int Polygon::GetRelationTo(const Point& p, const Unit& accuracy) const
{
    if (empty() || !GetBBox().IntersectsWith(GetExpandedBBox_T(p, accuracy)))
        return 0;
    // Must come before Contains, which also accepts boundary points and would turn this 3 into a
    // 2.
    if (m_PolyArc.IntersectsWith(p, accuracy))
        return 3;
    return Contains(p, accuracy) ? 2 : 0;
}

int Polygon::GetRelationTo(const Box& box, const Unit& accuracy) const
{
    if (box.IsEmpty() || empty() || !GetBBox().IntersectsWith(GetExpandedBBox_T(box, accuracy)))
        return 0;
    if (m_PolyArc.IntersectsWith(box, accuracy))
        return 3;
    // With the outline clear of the box, the whole box lies on one side and one corner decides.
    return Contains(box.GetMin(), accuracy) ? 2 : 0;
}

// Never gives 1: a 0 also covers this polygon lying inside the other, which the caller has to tell
// apart.
int Polygon::Classify(const Polygon& other, const Unit& accuracy) const
{
    if (other.empty() || !GetBBox().IntersectsWith(GetExpandedBBox_T(other, accuracy)))
        return 0;
    if (m_PolyArc.IntersectsWith(other.m_PolyArc, accuracy))
        return 3;
    return Contains(other.GetStart(), accuracy) ? 2 : 0;
}

int Polygon::GetRelationTo(const Polygon& other, const Unit& accuracy) const
{
    if (!GetBBox().IntersectsWith(GetExpandedBBox_T(other, accuracy)))
        return 0;
    switch (Classify(other, accuracy))
    {
    case 0:
        // The outlines do not meet here, so the start point stands for the whole polygon; an empty
        // one has none to test.
        return !empty() && other.Contains(GetStart(), accuracy) ? 1 : 0;
    case 2:
        return 2;
    case 3:
        return 3;
    default:
        KS_ASSERT(!"This should never happen!");
        return 4;
    }
}
} // namespace geom
