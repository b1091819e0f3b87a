#include "math/geometry/PointList.h"

#include "kscore/Assert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

namespace geom
{
void AppendPoints_G(std::vector<Point>& to, const std::vector<Point>& from)
{
    for (const Point& p : from)
        to.push_back(p);
}

namespace
{
// One pass; tells whether anything merged. Each point merges into the
// earliest kept point within the tolerance.
bool MergePassByScan(const std::vector<Point>& pts, const Unit& tolerance, std::vector<Point>& ret)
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

// Cells of twice the tolerance: a kept point within the tolerance of p
// (rounding included) lies in p's cell or in one of the eight around it.
class PointGrid
{
public:
    using Cell = std::pair<std::int64_t, std::int64_t>;

    explicit PointGrid(double cell_size) : m_Scale(1 / cell_size) {}

    // Whether every coordinate has a cell index far from overflowing.
    bool Covers(const std::vector<Point>& pts) const
    {
        for (const Point& p : pts)
        {
            if (!(std::abs(p.m_X * m_Scale) < k_Limit) || !(std::abs(p.m_Y * m_Scale) < k_Limit))
                return false;
        }
        return true;
    }
    Cell CellOf(const Point& p) const
    {
        return {static_cast<std::int64_t>(std::floor(p.m_X * m_Scale)),
                static_cast<std::int64_t>(std::floor(p.m_Y * m_Scale))};
    }
    void Add(const Cell& cell, int index) { m_Cells[cell].push_back(index); }
    void Remove(const Cell& cell, int index)
    {
        std::vector<int>& indices = m_Cells[cell];
        indices.erase(std::find(indices.begin(), indices.end(), index));
    }
    // The smallest index around the cell that passes the test, or -1.
    template <typename Test> int FindFirst(const Cell& cell, const Test& test) const
    {
        int best = -1;
        for (std::int64_t dx = -1; dx <= 1; ++dx)
        {
            for (std::int64_t dy = -1; dy <= 1; ++dy)
            {
                const auto it = m_Cells.find({cell.first + dx, cell.second + dy});
                if (it == m_Cells.end())
                    continue;
                for (int index : it->second)
                {
                    if ((best == -1 || index < best) && test(index))
                        best = index;
                }
            }
        }
        return best;
    }

private:
    struct CellHash
    {
        std::size_t operator()(const Cell& c) const
        {
            return std::hash<std::int64_t>()(c.first * 0x9E3779B97F4A7C15ll ^ c.second);
        }
    };
    static constexpr double k_Limit = 4.0e18;

    double m_Scale;
    std::unordered_map<Cell, std::vector<int>, CellHash> m_Cells;
};

// The same pass, finding the earliest kept point through a grid instead of
// a scan of every kept point.
bool MergePass(const std::vector<Point>& pts, const Unit& tolerance, std::vector<Point>& ret)
{
    const double t = std::abs(tolerance.GetValue());
    PointGrid grid(2 * t);
    if (!(t > 0) || !grid.Covers(pts))
        return MergePassByScan(pts, tolerance, ret);
    bool merged = false;
    for (const Point& p : pts)
    {
        const PointGrid::Cell cell = grid.CellOf(p);
        const int found =
            grid.FindFirst(cell, [&](int index)
                           { return ret[static_cast<std::size_t>(index)].IsWithin(p, tolerance); });
        if (found == -1)
        {
            grid.Add(cell, static_cast<int>(ret.size()));
            ret.push_back(p);
            continue;
        }
        Point& q = ret[static_cast<std::size_t>(found)];
        const PointGrid::Cell old_cell = grid.CellOf(q);
        q = GetMidPoint_G(q, p);
        const PointGrid::Cell new_cell = grid.CellOf(q);
        if (new_cell != old_cell)
        {
            grid.Remove(old_cell, found);
            grid.Add(new_cell, found);
        }
        merged = true;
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
