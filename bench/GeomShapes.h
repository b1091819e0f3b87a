// Shape profiles the geometry benchmarks share: rings of n arcs around the
// origin (circle, wavy ring), a board outline, arcs from a circle and angles,
// and the Z-order of points along a chain.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/Segment.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench
{
constexpr double k_TwoPi = 6.283185307179586;

// About sqrt(n) across, so that a box of a given size meets about the same
// number of arcs at every n.
inline double RingRadius(int n)
{
    return std::sqrt(static_cast<double>(n)) * 0.25;
}

// Vertex i of n on the ring of the radius; on the wavy ring the radius waves
// by a tenth, 37 times around; `jitter` is added to the radius.
inline geom::Point RingPoint(double radius, int i, int n, bool wavy, double jitter = 0)
{
    const double t = k_TwoPi * i / n;
    double r = radius;
    if (wavy)
        r *= 1 + 0.1 * std::sin(37 * t);
    r += jitter;
    return geom::Point(r * std::cos(t), r * std::sin(t));
}

// The closed ring of arcs through the vertices; with `curved` every fourth
// edge is a shallow arc, counter-clockwise, of a tenth of its chord.
inline std::vector<geom::Arc> RingArcs(const std::vector<geom::Point>& points, bool curved)
{
    std::vector<geom::Arc> arcs;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const geom::Segment chord(points[i], points[(i + 1) % n]);
        const double h = curved && i % 4 == 0 ? -0.1 * chord.GetLength().GetValue() : 0;
        arcs.push_back(geom::Arc(chord, geom::Unit(h)));
    }
    return arcs;
}

// The wavy ring of n arcs, every fourth edge a shallow arc.
inline std::vector<geom::Arc> WavyRingArcs(int n)
{
    std::vector<geom::Point> points;
    for (int i = 0; i < n; ++i)
        points.push_back(RingPoint(RingRadius(n), i, n, true));
    return RingArcs(points, true);
}

// A board outline of about n arcs, counter-clockwise, with rounded corners
// and a bottom edge that carries teeth: a drop, a half-circle foot, a rise
// and a flat, with convex and concave corners.
inline std::vector<geom::Arc> BoardOutlineArcs(int n)
{
    using geom::Arc;
    using geom::Point;
    const int teeth = (n - 7) / 4;
    const double corner = 2;
    std::vector<Arc> a;
    Point p(corner, 0);
    const auto to = [&](double dx, double dy, double h)
    {
        const Point q(p.m_X + dx, p.m_Y + dy);
        a.push_back(Arc(geom::Segment(p, q), geom::Unit(h)));
        p = q;
    };
    for (int i = 0; i < teeth; ++i)
    {
        to(0, -0.5, 0);
        to(0.4, 0, -0.2);
        to(0, 0.5, 0);
        to(0.6, 0, 0);
    }
    const double width = p.m_X + corner;
    const double height = 20;
    const double quarter = -corner * (1 - std::sqrt(0.5));
    to(corner, corner, quarter);
    to(0, height - 2 * corner, 0);
    to(-corner, corner, quarter);
    to(-(width - 2 * corner), 0, 0);
    to(-corner, -corner, quarter);
    to(0, -(height - 2 * corner), 0);
    // Closed exactly onto the first point.
    a.push_back(Arc(geom::Segment(p, a.front().GetStart()), geom::Unit(quarter)));
    return a;
}

// The arc of the circle (c, r) from azimuth a0 turning by `sweep` radians
// (positive counter-clockwise), stored as chord and height.
inline geom::Arc MakeArc(const geom::Point& c, double r, double a0, double sweep)
{
    const geom::Point s(c.m_X + r * std::cos(a0), c.m_Y + r * std::sin(a0));
    const geom::Point e(c.m_X + r * std::cos(a0 + sweep), c.m_Y + r * std::sin(a0 + sweep));
    const double q = std::sin(sweep / 4);
    const double h = 2 * r * q * q;
    return geom::Arc(geom::Segment(s, e), geom::Unit(sweep > 0 ? -h : h));
}

// Chain order: neighbours in the sequence are neighbours in the plane (a
// Z-order curve), as along the outlines whose points such trees hold.
inline std::uint64_t ZOrderOf(const geom::Point& p, double side)
{
    const auto cell = [side](double v)
    { return static_cast<std::uint32_t>(std::clamp(v / side * 65536.0, 0.0, 65535.0)); };
    std::uint64_t key = 0;
    const std::uint32_t x = cell(p.m_X), y = cell(p.m_Y);
    for (int b = 0; b < 16; ++b)
        key |=
            (std::uint64_t((x >> b) & 1) << (2 * b)) | (std::uint64_t((y >> b) & 1) << (2 * b + 1));
    return key;
}
} // namespace bench
