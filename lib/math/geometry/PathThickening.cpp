// Path thickening: a path with widths cut into runs of constant width and
// tapered pieces, and turned into polygons and zero-width chains.
//
// Terminology:
//   run      a maximal chain of pieces whose width neither changes along a
//            piece nor jumps at an inner vertex; its width is its first
//            piece's start width
//   tapered  a piece whose start and end widths differ: widened on its own,
//            with straight caps where it meets its neighbours
//   kind     of an output piece: 0 a run, 1 a tapered piece
#include "math/geometry/Path.h"

#include "kscore/Assert.h"
#include "math/geometry/Arc.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Polygon.h"
#include "math/geometry/PolygonWithHoles.h"
#include "math/geometry/ThickArc.h"
#include "math/geometry/ThickLine.h"

#include <iterator>

namespace geom
{
namespace
{
constexpr char k_RunKind = 0;
constexpr char k_TaperedKind = 1;

// The round cap style of paths. Tapered pieces are capped round (code 0) at
// the path's own round ends and straight where they meet their neighbours.
constexpr int k_RoundCapStyle = 2;
constexpr int k_RoundArcCap = 0;

// Records the kind of an output piece.
void SetKinds(bool& any_output, char kind, char& first_kind, char& last_kind)
{
    last_kind = kind;
    if (!any_output)
        first_kind = kind;
    any_output = true;
}
} // namespace

bool Path::SplitByWidth(std::vector<Polygon>& polygons,
                        std::vector<std::pair<double, PolyArc>>& runs, char& first_kind,
                        char& last_kind) const
{
    polygons.clear();
    runs.clear();
    if (size() < 2)
        return false;
    std::vector<Arc> run;
    run.reserve(size() - 1);
    double run_width = front().mEndWidth;
    bool any_output = false;
    const auto flush = [&]()
    {
        if (run.empty())
            return;
        runs.emplace_back(run_width, PolyArc(k_Open, run));
        run.clear();
        SetKinds(any_output, k_RunKind, first_kind, last_kind);
    };
    const const_iterator last = std::prev(end());
    for (const_iterator v = begin(); v != last; ++v)
    {
        const const_iterator n = std::next(v);
        const double s = v->mStartWidth;
        const double e = n->mEndWidth;
        const Unit& h = n->mChordHeight;
        // Equal ends with a height would be a full circle the drawing never meant.
        if (h != 0 && v->mVertex == n->mVertex)
            continue;
        // A piece left out above may have changed the width without a jump
        // at this vertex: the run ends there too, not only at a jump.
        if (s != v->mEndWidth || s != run_width)
            flush();
        const Arc arc(Segment(v->mVertex, n->mVertex), h);
        if (e == s)
        {
            run.push_back(arc);
        }
        else
        {
            flush();
            const int start_cap =
                v == begin() && v->mCapStyle == k_RoundCapStyle ? k_RoundArcCap : k_StraightCap;
            const int end_cap =
                n == last && n->mCapStyle == k_RoundCapStyle ? k_RoundArcCap : k_StraightCap;
            const PolygonWithHoles thick =
                ThickArcToPolygons_G(arc, Unit(s), start_cap, Unit(e), end_cap, arc.GetEpsilon());
            polygons.push_back(thick.GetPolygon());
            SetKinds(any_output, k_TaperedKind, first_kind, last_kind);
        }
        run_width = s;
    }
    flush();
    return any_output;
}

bool Path::Thicken(std::vector<Polygon>& polygons, std::vector<PolyArc>& polyarcs,
                   const Point& center, double x_scale, double y_scale, const Unit& accuracy,
                   const Unit& tolerance) const
{
    std::vector<Polygon> tapered;
    std::vector<std::pair<double, PolyArc>> runs;
    char first_kind = k_RunKind;
    char last_kind = k_RunKind;
    if (!SplitByWidth(tapered, runs, first_kind, last_kind))
        return false;
    polygons.reserve(polygons.size() + tapered.size() + runs.size());
    polyarcs.reserve(polyarcs.size() + runs.size());
    for (const Polygon& p : tapered)
    {
        if (!p.empty())
            polygons.push_back(p.GetScaledAbout(center, x_scale, y_scale, accuracy));
    }
    const int join_style = front().mJoinStyle;
    const int cap_style = front().mCapStyle;
    for (const auto& [width, polyarc] : runs)
    {
        if (width == 0)
        {
            polyarcs.push_back(polyarc.GetScaled(center, x_scale, y_scale, accuracy));
            continue;
        }
        Polygon thick;
        if (!ComputeThickLinePolygonFast_G(polyarc.GetArcs(), Unit(width), tolerance, join_style,
                                           cap_style, thick))
        {
            KS_ASSERT(!"Failed to thicken a path polyarc!");
            return false;
        }
        polygons.push_back(thick.GetScaledAbout(center, x_scale, y_scale, accuracy));
    }
    return true;
}
} // namespace geom
