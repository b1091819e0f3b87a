// Ellipses and elliptic arcs as chains of straight chords within an accuracy.
#pragma once

#include "math/geometry/Angle.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Point.h"
#include "math/geometry/Vector.h"

#include <cstddef>
#include <map>
#include <utility>

// Terminology. The ellipse has centre c, major axis vector M (centre to the
// end of the major axis), axis ratio k (minor over major length; its sign
// sets the turning sense) and P = M turned by +90 degrees. The point at
// parameter t is c + M cos t + P k sin t. A sample is a parameter with its
// cosine and sine; chords join consecutive samples in ascending parameter.
//
//            P k
//             ^   . t = pi/2
//          .  |      .
//        .    c------> M   t = 0
//          .         .
//             . t = 3 pi/2

namespace geom
{
// Parameter -> (cos t, sin t), ascending; lives for one sampling.
using EllipseSampleMap = std::map<double, std::pair<double, double>>;

// Bisections of one chord never go deeper than this: 2^-40 of a turn is far
// below any accuracy that matters, and no input can make the recursion run
// without bound.
inline constexpr int k_MaxEllipseBisectionDepth = 40;
// Nor does one sampling hold more samples than this (about 7e-11 |M| from a
// whole ellipse's chords): a tiny accuracy cannot exhaust the memory.
inline constexpr std::size_t k_MaxEllipseSamples = std::size_t(1) << 18;

// The chords from parameter start to end (through 2 pi when end is not above
// start), or the closed whole ellipse when the two are a full turn apart.
// An accuracy not above 0 becomes 0.015 |M|, times |k| when |k| < 1. A bad
// form or equal parameters give an empty closed chain after the report.
PolyArc& ApproximateEllipse_G(PolyArc& out, const Point& center, const Vector& major, double ratio,
                              const Angle& start, const Angle& end, double accuracy);

// Inserts t (and, when symmetric, its mirror images in the other three
// quarters); an existing key keeps its entry. Answers the position of t.
EllipseSampleMap::iterator InsertEllipseSample_G(double t, bool symmetric,
                                                 const std::pair<double, double>& cos_sin,
                                                 EllipseSampleMap& samples);

// Bisects the chord between the two samples until every chord lies within
// the accuracy; answers whether it split.
bool SubdivideEllipse_G(double major_len, double minor_len, double accuracy,
                        EllipseSampleMap::iterator first, EllipseSampleMap::iterator second,
                        EllipseSampleMap& samples, bool symmetric, int depth = 0);

// How far the axis-aligned ellipse of half-axes a and b strays from the chord
// between two samples; positive for samples in ascending parameter.
double GetEllipseChordDeviation_G(double major_len, double minor_len, double cos1, double sin1,
                                  double cos2, double sin2);
} // namespace geom
