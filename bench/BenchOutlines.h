// Outline profiles shared by the benchmarks of offsets, expansion and repair.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/Segment.h"

#include <cmath>
#include <vector>

namespace benchoutlines
{
using geom::Arc;
using geom::Point;
using geom::Segment;
using geom::Unit;

constexpr double k_TwoPi = 6.283185307179586;

// Outline profiles of about n arcs, counter-clockwise.
//   wavy ring  a ring whose radius waves, every fourth edge a shallow arc;
//              offset by half its mean edge length, so that every size sees
//              the same local picture
//   board      a board outline with rounded corners whose bottom edge carries
//              teeth: a drop, a half-circle foot, a rise and a flat, with
//              convex and concave corners; offset by a tenth of a tooth
enum Profile
{
    k_WavyRing = 0,
    k_Board = 1,
};

struct Outline
{
    std::vector<Arc> arcs;
    double distance;
};

inline Outline WavyRing(int n)
{
    Outline o;
    const double radius = std::sqrt(static_cast<double>(n)) * 0.25;
    std::vector<Point> points;
    for (int i = 0; i < n; ++i)
    {
        const double t = k_TwoPi * i / n;
        const double r = radius * (1 + 0.1 * std::sin(37 * t));
        points.push_back(Point(r * std::cos(t), r * std::sin(t)));
    }
    for (int i = 0; i < n; ++i)
    {
        const Segment chord(points[i], points[(i + 1) % n]);
        const double h = i % 4 == 0 ? -0.1 * chord.GetLength().GetValue() : 0;
        o.arcs.push_back(Arc(chord, Unit(h)));
    }
    o.distance = 0.5 * k_TwoPi * radius / n;
    return o;
}

inline Outline Board(int n)
{
    Outline o;
    const int teeth = (n - 7) / 4;
    const double corner = 2;
    std::vector<Arc>& a = o.arcs;
    Point p(corner, 0);
    const auto to = [&](double dx, double dy, double h)
    {
        const Point q(p.m_X + dx, p.m_Y + dy);
        a.push_back(Arc(Segment(p, q), Unit(h)));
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
    a.push_back(Arc(Segment(p, a.front().GetStart()), Unit(quarter)));
    o.distance = 0.1;
    return o;
}

} // namespace benchoutlines
