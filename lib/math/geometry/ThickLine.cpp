// Thick lines.
//
// Terminology:
//   run    the open chain of constant width that is thickened
//   side   the run offset by half the width: side 0 the right-hand side in
//          travel order, side 1 the left-hand side walked backwards
//   cap    the arcs across an end, from its left offset point L to its right
//          offset point R; the end cap is the start cap of the reversed run
//
//      L' +--- L +<------------ side 1 ------------+
//         |      |                                 |
//         |      + start                           | end cap
//         |      |                                 |
//      R' +--- R +------------- side 0 ----------->+
//      (square cap: L -> L' -> R' -> R)
//
// The outline starts at L of the start and runs counter-clockwise; its last
// arc ends where the first one starts, bit for bit.
#include "math/geometry/ThickLine.h"

#include "kscore/Assert.h"
#include "math/geometry/ArcOffset.h"
#include "math/geometry/ArcRelations.h"
#include "math/geometry/ArcSequence.h"
#include "math/geometry/Fillets.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/Vector.h"

namespace geom
{
namespace
{
// The mitre limit of thick lines in half widths: the square root of 2 to
// fourteen decimals, as paths have always been drawn with it. It lies a hair
// below the right-angle mitre, which the mitre joint still reaches within
// the accuracy.
constexpr double k_MitreLimitFactor = 1.41421356237309;
// The joint parameter of every other joint type (the cut mitre's factor).
constexpr double k_JointFactor = 0.6;
// Fillet radii of rounded corners, in widths: tried first and last.
constexpr double k_PreferredFilletFactor = 2.5;
constexpr double k_MinFilletFactor = 0.5;

// Offset joint types by the joint codes of paths.
constexpr int k_MitreType = 2;
constexpr int k_CutMitreType = 3;
constexpr int k_BevelType = 1;

constexpr int k_FlatCap = 0;
constexpr int k_SquareCap = 1;
constexpr int k_RoundCap = 2;

double GetJointParameter(int type, const Unit& width)
{
    if (type == k_MitreType)
        return (width * k_MitreLimitFactor * 0.5).GetValue();
    return k_JointFactor;
}

// A flat cap on `next`, the arc after a first arc shorter than half the width
// (less the accuracy), replaces `cap` when the two caps cross: the short arc
// then lies inside the line and goes. True when it went.
bool ReplacesShortEndCap(const Arc& first, const Arc& next, const Unit& limit, const Unit& width,
                         const Unit& accuracy, std::vector<Arc>& cap)
{
    if (!(limit > first.GetLength()) || cap.empty())
        return false;
    std::vector<Arc> other = GetThickLineCap_G(width, next, k_FlatCap);
    if (other.empty() || !cap.front().IntersectsWith(other.front(), accuracy))
        return false;
    cap = std::move(other);
    return true;
}
} // namespace

bool ComputeThickLinePolygonFast_G(const std::vector<Arc>& arcs, const Unit& width,
                                   const Unit& accuracy, int joint_code, int cap_style,
                                   Polygon& out)
{
    out = Polygon();
    int type = k_MitreType;
    switch (joint_code)
    {
    case 0:
        break;
    case 1:
        type = k_CutMitreType;
        break;
    case 3:
        type = k_BevelType;
        break;
    default:
        KS_ASSERT(!"ComputeThickLinePolygonFast_G invalid joint type");
        break;
    }
    if (cap_style != k_FlatCap && cap_style != k_SquareCap && cap_style != k_RoundCap)
    {
        KS_ASSERT(!"ComputeThickLinePolygonFast_G invalid cap style");
        cap_style = k_FlatCap;
    }
    std::vector<Arc> outline;
    if (!ComputeThickLineOutline_G(arcs, width, accuracy, type, cap_style, outline))
        return false;
    out = Polygon(outline, true);
    return true;
}

bool ComputeThickLineOutline_G(const std::vector<Arc>& arcs, const Unit& width,
                               const Unit& accuracy, int type, int cap_style, std::vector<Arc>& out)
{
    out.clear();
    if (arcs.empty())
        return false;
    const double x = GetJointParameter(type, width);
    if (type == k_BevelType)
    {
        // A point arc between two pieces (a repeated vertex) would leave their
        // corner without a fillet; dropping it keeps the chain's joints.
        std::vector<Arc> pieces;
        pieces.reserve(arcs.size());
        for (const Arc& a : arcs)
        {
            if (!a.IsPoint(0))
                pieces.push_back(a);
        }
        if (pieces.empty())
            pieces = arcs;
        const std::vector<Arc> rounded = FilletPolyArcSequence_G(
            pieces, width * k_PreferredFilletFactor, width * k_MinFilletFactor, k_Open);
        AssembleThickLineOutline_G(rounded, width, cap_style, type, x, accuracy, out);
        return true;
    }
    AssembleThickLineOutline_G(arcs, width, cap_style, type, x, accuracy, out);
    return true;
}

void AssembleThickLineOutline_G(const std::vector<Arc>& p_arcs, const Unit& width, int cap_style,
                                int type, double x, const Unit& accuracy,
                                std::vector<Arc>& arcvector)
{
    arcvector.clear();
    if (p_arcs.empty())
        return;
    KS_ASSERT(IsPolyArcSequence_G(p_arcs, k_Open));
    base::Result_T<std::vector<Arc>> merged = MergePolyArcSequence_G(p_arcs, k_Open, accuracy);
    std::vector<Arc> arcs = merged.m_Success ? std::move(merged.m_Value) : p_arcs;

    std::vector<Arc> start_cap = GetThickLineCap_G(width, arcs.front(), cap_style);
    std::vector<Arc> end_cap = GetThickLineCap_G(width, arcs.back().GetReversed(), cap_style);
    if (cap_style == k_FlatCap && arcs.size() > 1)
    {
        if (ReplacesShortEndCap(arcs.front(), arcs[1], width * 0.5 - accuracy, width, accuracy,
                                start_cap))
            arcs.erase(arcs.begin());
        if (arcs.size() > 1 &&
            ReplacesShortEndCap(arcs.back().GetReversed(), arcs[arcs.size() - 2].GetReversed(),
                                width / 2 - accuracy, width, accuracy, end_cap))
            arcs.pop_back();
    }

    std::vector<Arc> right;
    std::vector<Arc> left;
    OffsetPolyArcSequence_G(arcs, width, type, x, accuracy, 0, right);
    OffsetPolyArcSequence_G(arcs, width, type, x, accuracy, 1, left);

    arcvector.reserve(start_cap.size() + right.size() + end_cap.size() + left.size());
    arcvector.insert(arcvector.end(), start_cap.begin(), start_cap.end());
    AppendToPolyArcSequence_G(arcvector, right);
    AppendToPolyArcSequence_G(arcvector, end_cap);
    AppendToPolyArcSequence_G(arcvector, left);
    if (!arcvector.empty())
    {
        Arc& first = arcvector.front();
        first = Arc(Segment(arcvector.back().GetEnd(), first.GetEnd()), first.GetHeight());
    }
    KS_ASSERT(IsPolyArcSequence_G(arcvector, k_Closed));
}

std::vector<Arc> GetThickLineCap_G(const Unit& width, const Arc& arc, int cap_style)
{
    KS_ASSERT_TEXT(width >= 0 && !arc.IsPoint(0, nullptr), "width >= 0 && !arc.IsPoint (0, NULL)");
    if (width == 0)
        return {};
    const Vector s(arc.GetStartTangent(), width * 0.5);
    const Vector n(-s.GetY(), s.GetX());
    const Point& start = arc.GetStart();
    const Point left = start + n;
    const Point right = start - n;
    switch (cap_style)
    {
    case k_FlatCap:
        return {Arc(left, right)};
    case k_SquareCap:
    {
        const Point left_back = left - s;
        const Point right_back = right - s;
        return {Arc(left, left_back), Arc(left_back, right_back), Arc(right_back, right)};
    }
    case k_RoundCap:
        return {Arc(Segment(left, right), -width * 0.5)};
    default:
        KS_ASSERT(!"There is something to do here!");
        return {};
    }
}
} // namespace geom
