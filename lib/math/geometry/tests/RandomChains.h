// Test support: seeded random chains of straight and curved arcs.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/PolyArc.h"
#include "math/geometry/Segment.h"

#include <cmath>
#include <random>
#include <vector>

namespace geom
{
// n vertices on a wobbly ring around the centre (a simple outline when the
// bulges stay small), every third edge curved with a height of up to
// `bulge` times its chord, either way.
inline std::vector<Arc> RandomRingArcs(std::mt19937_64& random, int n, const Point& center,
                                       double radius, double bulge, OpenClosed mode)
{
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Point> points;
    for (int i = 0; i < n; ++i)
    {
        const double t = 6.283185307179586 * (i + 0.8 * unit(random)) / n;
        const double r = radius * (0.8 + 0.4 * unit(random));
        points.push_back(Point(center.m_X + r * std::cos(t), center.m_Y + r * std::sin(t)));
    }
    std::vector<Arc> arcs;
    const int edges = mode == k_Closed ? n : n - 1;
    for (int i = 0; i < edges; ++i)
    {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        double h = 0;
        if (i % 3 == 0)
            h = (2 * unit(random) - 1) * bulge * (b - a).GetLength().GetValue();
        arcs.push_back(Arc(Segment(a, b), Unit(h)));
    }
    return arcs;
}

// n vertices anywhere in the square of side `size` from the corner: chains
// that cross themselves and each other.
inline std::vector<Arc> RandomTangleArcs(std::mt19937_64& random, int n, const Point& corner,
                                         double size, OpenClosed mode)
{
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Point> points;
    for (int i = 0; i < n; ++i)
        points.push_back(Point(corner.m_X + size * unit(random), corner.m_Y + size * unit(random)));
    std::vector<Arc> arcs;
    const int edges = mode == k_Closed ? n : n - 1;
    for (int i = 0; i < edges; ++i)
    {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        const double h = i % 2 ? 0 : (unit(random) - 0.5) * (b - a).GetLength().GetValue();
        arcs.push_back(Arc(Segment(a, b), Unit(h)));
    }
    return arcs;
}
} // namespace geom
