#include "math/geometry/EllipseSampling.h"

#include "kscore/Assert.h"
#include "math/geometry/Arc.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/ScalingAbout.h"
#include "math/geometry/Segment.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace geom
{
namespace
{
// Parameters further apart than a whole turn less 0.001 ask for the whole
// ellipse; parameters closer than the same-parameter limit are refused.
constexpr double k_FullEllipseSweep = 6.282185307179586;
constexpr double k_SameParameterLimit = 0.001;
constexpr double k_HalfPi = 1.5707963267948966;
constexpr double k_ThreeHalvesPi = 4.71238898038469;

Point EllipsePointAt(const Point& center, const Vector& major, const Vector& perpendicular,
                     double ratio, const std::pair<double, double>& cos_sin)
{
    return center + major * cos_sin.first + perpendicular * (ratio * cos_sin.second);
}

std::pair<double, double> CosSinOf(double t)
{
    return {std::cos(t), std::sin(t)};
}
} // namespace

PolyArc& ApproximateEllipse_G(PolyArc& out, const Point& center, const Vector& major, double ratio,
                              const Angle& start, const Angle& end, double accuracy)
{
    if (major.IsNull() || ratio == 0)
    {
        KS_ASSERT(!"Ellipse has bad form");
        return out = PolyArc(k_Closed);
    }
    double s = start.GetRadians();
    double e = end.GetRadians();
    bool full = false;
    if (std::fabs(e - s) > k_FullEllipseSweep)
    {
        full = true;
        s = 0;
        e = k_HalfPi;
    }
    else if (std::fabs(s - e) < k_SameParameterLimit)
    {
        KS_ASSERT(!"Ellipse has same start and end params");
        return out = PolyArc(k_Closed);
    }
    else if (e <= s)
    {
        // The arc runs from the start through 2 pi to the end, as a drawing's
        // elliptic arc that crosses parameter 0 does.
        e += k_TwoPi;
    }
    const double major_len = major.GetLength().GetValue();
    // A mirror (negative ratio) keeps its sign in the point formula only: the
    // lengths and the deviations are those of the unmirrored ellipse.
    const double k = std::fabs(ratio);
    if (!(accuracy > 0))
    {
        accuracy = 0.015 * major_len;
        if (k < 1)
            accuracy *= k;
    }
    EllipseSampleMap samples;
    EllipseSampleMap::iterator first;
    EllipseSampleMap::iterator second;
    if (full)
    {
        first = InsertEllipseSample_G(0, false, {1, 0}, samples);
        second = InsertEllipseSample_G(k_HalfPi, false, {0, 1}, samples);
        InsertEllipseSample_G(k_Pi, false, {-1, 0}, samples);
        InsertEllipseSample_G(k_ThreeHalvesPi, false, {0, -1}, samples);
    }
    else
    {
        first = InsertEllipseSample_G(s, false, CosSinOf(s), samples);
        second = InsertEllipseSample_G(e, false, CosSinOf(e), samples);
    }
    SubdivideEllipse_G(major_len, k * major_len, accuracy, first, second, samples, full);
    KS_ASSERT(samples.size() < k_MaxEllipseSamples);

    const Vector perpendicular(-major.m_Y, major.m_X);
    std::vector<Point> points;
    points.reserve(samples.size() + 1);
    for (const auto& sample : samples)
        points.push_back(EllipsePointAt(center, major, perpendicular, ratio, sample.second));
    if (full)
    {
        points.push_back(points.front());
        return out = PolyArc(k_Closed, points);
    }
    return out = PolyArc(k_Open, points);
}

EllipseSampleMap::iterator InsertEllipseSample_G(double angle, bool symmetric,
                                                 const std::pair<double, double>& cos_sin,
                                                 EllipseSampleMap& samples)
{
    if (symmetric)
    {
        KS_ASSERT_TEXT(angle > 0 && angle < k_Pi / 2.0, "angle > 0 && angle < k_Pi/2.0");
        const double cs = cos_sin.first;
        const double sn = cos_sin.second;
        samples.emplace(k_TwoPi - angle, std::make_pair(cs, -sn));
        samples.emplace(k_Pi - angle, std::make_pair(-cs, sn));
        samples.emplace(k_Pi + angle, std::make_pair(-cs, -sn));
    }
    return samples.emplace(angle, cos_sin).first;
}

bool SubdivideEllipse_G(double major_len, double minor_len, double accuracy,
                        EllipseSampleMap::iterator first, EllipseSampleMap::iterator second,
                        EllipseSampleMap& samples, bool symmetric, int depth)
{
    const double d =
        GetEllipseChordDeviation_G(major_len, minor_len, first->second.first, first->second.second,
                                   second->second.first, second->second.second);
    if (!(d > accuracy) || depth >= k_MaxEllipseBisectionDepth ||
        samples.size() >= k_MaxEllipseSamples)
        return false;
    const double m = (first->first + second->first) * 0.5;
    const EllipseSampleMap::iterator middle =
        InsertEllipseSample_G(m, symmetric, CosSinOf(m), samples);
    SubdivideEllipse_G(major_len, minor_len, accuracy, first, middle, samples, symmetric,
                       depth + 1);
    SubdivideEllipse_G(major_len, minor_len, accuracy, middle, second, samples, symmetric,
                       depth + 1);
    return true;
}

double GetEllipseChordDeviation_G(double major_len, double minor_len, double cos1, double sin1,
                                  double cos2, double sin2)
{
    if (!KS_ASSERT(major_len > 0 && minor_len > 0))
        return -1;
    const Vector p1(major_len * cos1, minor_len * sin1);
    const Vector p2(major_len * cos2, minor_len * sin2);
    const Vector v = p2 - p1;
    const double u = -v.m_X / major_len;
    const double w = v.m_Y / minor_len;
    const double norm_factor = w * w + u * u;
    if (!KS_ASSERT(norm_factor > 0))
        return -1;
    const double root = std::sqrt(norm_factor);
    // The point whose tangent runs parallel to the chord, between the samples.
    const Vector t(major_len * w / root, minor_len * u / root);
    return (t - p1).GetVectorProductWith(v.GetResized(Unit(1)));
}

namespace
{
// Appends the image of the circle's part from parameter lo to hi (at most
// half a turn) to the points, which end where it starts.
void AppendScaledPiece(std::vector<Point>& points, const Point& center, const Vector& major,
                       double ratio, double lo, double hi, double accuracy)
{
    if (hi - lo < k_SameParameterLimit)
    {
        // Below the sampler's limit the chord is the image within far less
        // than any accuracy asked for.
        const Vector perpendicular(-major.m_Y, major.m_X);
        if (points.empty())
            points.push_back(EllipsePointAt(center, major, perpendicular, ratio, CosSinOf(lo)));
        points.push_back(EllipsePointAt(center, major, perpendicular, ratio, CosSinOf(hi)));
        return;
    }
    PolyArc piece(k_Open);
    ApproximateEllipse_G(piece, center, major, ratio, Angle::FromRadians(lo),
                         Angle::FromRadians(hi), accuracy);
    const std::vector<Point> sampled = piece.GetPoints();
    points.insert(points.end(), sampled.begin() + (points.empty() ? 0 : 1), sampled.end());
}
} // namespace

PolyArc Arc::GetScaledToPolyArc(const Point& center, double x_scale, double y_scale,
                                const Unit& accuracy) const
{
    const Arc& arc = *this;
    if (arc.IsPoint(k_NullUnit))
        return PolyArc(k_Open, arc.GetStart().GetScaledAbout(center, x_scale, y_scale));
    if (arc.IsSegment(k_NullUnit))
        return PolyArc(k_Open, arc.GetStartEndSegment().GetScaledAbout(center, x_scale, y_scale));
    if (x_scale != 0 && y_scale != 0 && x_scale != y_scale)
    {
        // Under the scaling the circle point at azimuth t becomes the ellipse
        // point at parameter t, for either sign of either factor.
        const double r = arc.GetRadius().GetValue();
        const Point c = arc.GetCenter().GetScaledAbout(center, x_scale, y_scale);
        const Vector major(r * x_scale, 0);
        const double ratio = y_scale / x_scale;
        const bool ccw = arc.IsCCW();
        const double sweep = std::fabs(arc.GetAngle().GetRadians());
        const double lo =
            (ccw ? arc.GetStartRadialAzimuth() : arc.GetEndRadialAzimuth()).GetRadians();
        // Pieces of at most half a turn: the sampler reads a (nearly) whole
        // turn as the whole ellipse starting at parameter 0.
        std::vector<Point> points;
        const int pieces = sweep > k_Pi ? 2 : 1;
        for (int i = 0; i < pieces; ++i)
            AppendScaledPiece(points, c, major, ratio, lo + sweep * i / pieces,
                              lo + sweep * (i + 1) / pieces, accuracy.GetValue());
        if (!ccw)
            std::reverse(points.begin(), points.end());
        // The ends are the scaled ends themselves, so that the image joins its
        // scaled neighbours exactly.
        points.front() = arc.GetStart().GetScaledAbout(center, x_scale, y_scale);
        points.back() = arc.GetEnd().GetScaledAbout(center, x_scale, y_scale);
        return PolyArc(arc.GetStart() == arc.GetEnd() ? k_Closed : k_Open, points);
    }
    if (x_scale == y_scale)
    {
        const Arc a = arc.GetScaled(ScalingAbout(center, x_scale));
        return PolyArc(a.GetStart() == a.GetEnd() ? k_Closed : k_Open, a);
    }
    KS_ASSERT(x_scale != 0.0 && y_scale != 0.0);
    const Segment s = arc.GetStartEndSegment().GetScaledAbout(center, x_scale, y_scale);
    if (s.GetStart() == s.GetEnd())
        return PolyArc(k_Closed, s.GetStart());
    return PolyArc(k_Open, s);
}

PolyArc PolyArc::GetScaled(const Point& center, double x_scale, double y_scale,
                           const Unit& accuracy) const
{
    if (empty())
        return *this;
    if (x_scale == y_scale)
        return GetScaled(ScalingAbout(center, x_scale));
    std::vector<Point> points;
    for (const Arc& a : GetArcs())
    {
        const PolyArc q = a.GetScaledToPolyArc(center, x_scale, y_scale, accuracy);
        if (q.empty())
            continue;
        std::vector<Point> image = q.GetPoints();
        // A closed image (a full circle) lists its start once: it ends there too.
        if (q.GetOpenClosed() == k_Closed)
            image.push_back(image.front());
        if (!points.empty())
            points.pop_back();
        points.insert(points.end(), image.begin(), image.end());
    }
    return PolyArc(GetOpenClosed(), points);
}
} // namespace geom
