// Poly-arc clean-up: runs of nearly straight pieces become chords, folds are cut away.
//
// Terminology. A record is one arc of the working list with its kind and its
// keep-end flag. A run is a stretch of records between two kept vertices; it
// collapses to one chord when every inner vertex (and the bulge of every
// curved record) lies within the accuracy of the segment from the run's
// start to its end. A fold is a straight piece that runs back over the piece
// before it (a spike, a slit).
#include "math/geometry/PolyArcCleanUp.h"

#include "kscore/Assert.h"
#include "math/geometry/AvlPolyArcImplementation.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Segment.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <utility>

namespace geom
{
namespace
{
ArcWithInfo MergedRecord(const Point& start, const Point& end, std::uint8_t keep_end)
{
    return ArcWithInfo{Arc(start, end), ArcWithInfo::k_Merged, keep_end};
}

double HeightOf(const ArcWithInfo& record)
{
    return std::fabs(record.m_Arc.GetHeight().GetValue());
}

// Curved, but not beyond the accuracy: its chord may replace it.
bool IsNearlyStraight(const Arc& arc, const Unit& accuracy)
{
    return arc.GetHeight() != k_NullUnit && arc.IsSegment(accuracy);
}

// The closing joint of a closed list: the last record and the first as one
// run. The first record's start is the last one's end, so a kept first record
// keeps that vertex too.
bool MergeClosingJoint(std::vector<ArcWithInfo>& records, const Unit& accuracy, double acc2)
{
    if (records.size() < 2 || records.back().m_KeepEnd ||
        records.back().m_Kind == ArcWithInfo::k_Kept ||
        records.front().m_Kind == ArcWithInfo::k_Kept)
        return false;
    std::vector<ArcWithInfo> run{records.back(), records.front()};
    if (!SimplifyArcRun_G(run, accuracy, acc2, 0, 1))
        return false;
    records.front() =
        MergedRecord(records.back().m_Arc.GetStart(), records.front().m_Arc.GetEnd(), 1);
    records.pop_back();
    return true;
}

std::vector<Arc> ArcsOf(const std::vector<ArcWithInfo>& records)
{
    std::vector<Arc> arcs;
    arcs.reserve(records.size());
    for (const ArcWithInfo& r : records)
        arcs.push_back(r.m_Arc);
    return arcs;
}

// Merges every fold from the cursor on; answers the remaining arcs.
std::vector<Arc> CutFolds(const std::vector<ArcWithInfo>& records, std::size_t from,
                          OpenClosed mode, const Unit& accuracy)
{
    std::list<ArcWithInfo> list(records.begin(), records.end());
    auto cursor = std::next(list.begin(), static_cast<std::ptrdiff_t>(from));
    // Every round removes a record or moves the cursor on.
    while (cursor != list.end())
    {
        std::list<ArcWithInfo>::iterator p;
        if (cursor == list.begin())
        {
            if (mode == k_Open)
            {
                ++cursor;
                continue;
            }
            p = std::prev(list.end());
        }
        else
        {
            p = std::prev(cursor);
        }
        if (p == cursor)
        {
            ++cursor;
            continue;
        }
        if (AreSegmentsClose_G(*cursor, *p, accuracy))
        {
            *cursor = MergedRecord(p->m_Arc.GetStart(), cursor->m_Arc.GetEnd(), 0);
            list.erase(p);
        }
        else
        {
            ++cursor;
        }
    }
    std::vector<Arc> arcs;
    arcs.reserve(list.size());
    for (const ArcWithInfo& r : list)
        arcs.push_back(r.m_Arc);
    return arcs;
}
} // namespace

std::vector<ArcWithInfo> MakeArcsWithInfo_G(const PolyArc& polyarc, const Unit& accuracy,
                                            const std::vector<Arc>* arcs_to_keep,
                                            const Unit& keep_accuracy)
{
    const bool has_list = arcs_to_keep && !arcs_to_keep->empty();
    // The listed arcs are looked up through their tree's boxes, not scanned.
    const ArcTree listed(has_list ? *arcs_to_keep : std::vector<Arc>(), true);
    std::vector<ArcWithInfo> records;
    records.reserve(static_cast<std::size_t>(polyarc.size()));
    for (const Arc& a : polyarc.GetArcs())
    {
        const bool kept =
            !a.IsSegment(accuracy) || (has_list && a.FindEqualIn(listed, keep_accuracy).m_Success);
        records.push_back(ArcWithInfo{a, kept ? ArcWithInfo::k_Kept : ArcWithInfo::k_Mergeable, 0});
    }
    return records;
}

bool SimplifyArcRun_G(std::vector<ArcWithInfo>& arcs_with_info, const Unit& accuracy, double acc2,
                      int first, int last)
{
    if (last < first)
        return false;
    const int n = static_cast<int>(arcs_with_info.size());
    if (!KS_ASSERT_TEXT(first >= 0 && first < n + 1,
                        "first >= 0 && first < arcs_with_info.size() + 1") ||
        !KS_ASSERT_TEXT(last >= 0 && last < n, "last >= 0 && last < arcs_with_info.size()"))
        return false;
    bool answer = false;
    // Each run taken off the stack is either decided or split into two
    // strictly shorter ones, so the loop ends.
    std::vector<std::pair<int, int>> runs{{first, last}};
    while (!runs.empty())
    {
        const auto [f, l] = runs.back();
        runs.pop_back();
        if (l < f)
            continue;
        if (f == l)
        {
            if (IsNearlyStraight(arcs_with_info[f].m_Arc, accuracy))
                answer = true;
            continue;
        }
        const Point a = arcs_with_info[f].m_Arc.GetStart();
        const Point b = arcs_with_info[l].m_Arc.GetEnd();
        const Vector g = b - a;
        const double gg = g.GetScalarProductWith(g);
        double largest = 0;
        int m = f;
        for (int i = f; i <= l; ++i)
        {
            double d2 = 0;
            if (i != l)
            {
                const Point e = arcs_with_info[i].m_Arc.GetEnd();
                const double t = (e - a).GetScalarProductWith(g);
                const Point nearest = t <= 0 ? a : (t >= gg ? b : a + g * t / gg);
                d2 = (e - nearest).GetScalarProductWith(e - nearest);
            }
            double h = HeightOf(arcs_with_info[i]);
            if (i + 1 <= l)
                h = std::max(h, HeightOf(arcs_with_info[i + 1]));
            if (h > 0)
            {
                const double d = std::sqrt(d2) + h;
                d2 = d * d;
            }
            if (i == f || d2 > largest)
            {
                largest = d2;
                m = i;
            }
        }
        if (largest <= acc2)
        {
            answer = true;
            continue;
        }
        arcs_with_info[m].m_KeepEnd = 1;
        runs.push_back({m + 1, l});
        runs.push_back({f, m});
    }
    return answer;
}

bool SimplifyArcsWithInfo_G(std::vector<ArcWithInfo>& arcs_with_info, OpenClosed mode,
                            const Unit& accuracy)
{
    const int n = static_cast<int>(arcs_with_info.size());
    const double acc2 = accuracy.GetValue() * accuracy.GetValue();
    int c = -1;
    bool changed = false;
    for (int j = 0; j < n; ++j)
    {
        if (arcs_with_info[j].m_Kind != ArcWithInfo::k_Kept)
            continue;
        // Both ends of a kept arc stay.
        arcs_with_info[j].m_KeepEnd = 1;
        if (j > 0)
            arcs_with_info[j - 1].m_KeepEnd = 1;
        if (SimplifyArcRun_G(arcs_with_info, accuracy, acc2, c + 1, j - 1))
            changed = true;
        c = j;
    }
    const bool d = SimplifyArcRun_G(arcs_with_info, accuracy, acc2, c + 1, n - 1) || changed;
    if (!d)
        return mode == k_Closed && MergeClosingJoint(arcs_with_info, accuracy, acc2);

    std::vector<ArcWithInfo> rebuilt;
    int o = -1;
    for (int k = 0; k < n; ++k)
    {
        if (!arcs_with_info[k].m_KeepEnd && k != n - 1)
            continue;
        if (k - o == 1)
        {
            const ArcWithInfo& r = arcs_with_info[k];
            if (r.m_Kind != ArcWithInfo::k_Kept && IsNearlyStraight(r.m_Arc, accuracy))
                rebuilt.push_back(MergedRecord(r.m_Arc.GetStart(), r.m_Arc.GetEnd(), 1));
            else
                rebuilt.push_back(r);
        }
        else
        {
            rebuilt.push_back(MergedRecord(arcs_with_info[o + 1].m_Arc.GetStart(),
                                           arcs_with_info[k].m_Arc.GetEnd(), 1));
        }
        o = k;
    }
    arcs_with_info = std::move(rebuilt);
    if (mode == k_Closed)
        MergeClosingJoint(arcs_with_info, accuracy, acc2);
    return true;
}

bool AreSegmentsClose_G(const ArcWithInfo& a, const ArcWithInfo& b, const Unit& accuracy)
{
    if (a.m_Kind == ArcWithInfo::k_Kept || b.m_Kind == ArcWithInfo::k_Kept ||
        a.m_Arc.GetHeight() != k_NullUnit || b.m_Arc.GetHeight() != k_NullUnit)
        return false;
    const double acc2 = accuracy.GetValue() * accuracy.GetValue();
    const Segment sa = a.m_Arc.GetStartEndSegment();
    const Segment sb = b.m_Arc.GetStartEndSegment();
    return sa.GetDistanceSquareTo(b.m_Arc.GetStart()).GetValue() < acc2 ||
           sb.GetDistanceSquareTo(a.m_Arc.GetEnd()).GetValue() < acc2;
}

base::Result_T<PolyArc> PolyArc::GetSimplified(const Unit& accuracy,
                                               const std::vector<Arc>* arcs_to_keep,
                                               const Unit& keep_accuracy) const
{
    if (empty())
        return base::Result_T<PolyArc>(true, *this);
    const bool has_list = arcs_to_keep && !arcs_to_keep->empty();
    Point center;
    if (!has_list && IsPoint(accuracy, &center))
        return base::Result_T<PolyArc>(true, PolyArc(k_Closed, center));
    const OpenClosed mode = GetOpenClosed();
    std::vector<ArcWithInfo> records =
        MakeArcsWithInfo_G(*this, accuracy, arcs_to_keep, keep_accuracy);
    const bool changed = SimplifyArcsWithInfo_G(records, mode, accuracy);
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const bool has_predecessor = i > 0 || mode == k_Closed;
        const std::size_t p = i > 0 ? i - 1 : records.size() - 1;
        if (has_predecessor && p != i && AreSegmentsClose_G(records[i], records[p], accuracy))
            return base::Result_T<PolyArc>(true,
                                           PolyArc(mode, CutFolds(records, i, mode, accuracy)));
    }
    if (changed)
        return base::Result_T<PolyArc>(true, PolyArc(mode, ArcsOf(records)));
    return base::Result_T<PolyArc>(false, *this);
}
} // namespace geom
