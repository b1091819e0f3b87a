#include "math/geometry/PointList.h"

#include "kscore/Assert.h"

namespace geom
{
void AppendPoints_G(std::vector<Point>& to, const std::vector<Point>& from)
{
    for (const Point& p : from)
        to.push_back(p);
}

namespace
{
// One pass; tells whether anything merged.
bool MergePass(const std::vector<Point>& pts, const Unit& tolerance, std::vector<Point>& ret)
{
    bool merged = false;
    for (const Point& p : pts)
    {
        bool found = false;
        for (Point& q : ret)
        {
            if (q.IsWithin(p, tolerance))
            {
                q = GetMidPoint_G(q, p);
                found = true;
                break;
            }
        }
        if (found)
            merged = true;
        else
            ret.push_back(p);
    }
    return merged;
}
} // namespace

std::vector<Point> MergeClosePoints_G(const std::vector<Point>& points, const Unit& tolerance)
{
    // A loop rather than a pass calling itself: a long chain of close points
    // would otherwise nest one call per pass. Every merging pass drops a point,
    // so there are at most as many passes as points.
    std::vector<Point> pts = points;
    for (;;)
    {
        std::vector<Point> ret;
        if (!MergePass(pts, tolerance, ret))
            return ret;
        KS_ASSERT(ret.size() < pts.size());
        pts.swap(ret);
    }
}
} // namespace geom
