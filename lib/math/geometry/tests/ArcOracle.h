// Test support: arcs, segments and their distances in 256-bit floating point,
// computed from the stored doubles (chord ends and height) by formulas of
// their own, independent of the arc's code.
#pragma once

#include "math/geometry/Arc.h"
#include "math/geometry/Segment.h"

#include <gmpxx.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace geom::oracle
{
// Initialising this constant also sets GMP's default precision, so mpf_class numbers created
// afterwards without an explicit precision get at least 256 bits. It does not change numbers that
// already exist.
inline const int k_Bits = (mpf_set_default_prec(256), 256);

struct P
{
    mpf_class x, y;
};

// The conversion loses nothing, because a double's 53-bit mantissa fits in 256 bits. Coordinates
// must be finite, since mpf has no infinity or NaN.
inline P Exact(const Point& p)
{
    return {mpf_class(p.m_X, k_Bits), mpf_class(p.m_Y, k_Bits)};
}
inline P Sub(const P& a, const P& b)
{
    return {a.x - b.x, a.y - b.y};
}
inline P Add(const P& a, const P& b)
{
    return {a.x + b.x, a.y + b.y};
}
inline P Scale(const P& a, const mpf_class& f)
{
    return {a.x * f, a.y * f};
}
inline mpf_class Cross(const P& a, const P& b)
{
    return a.x * b.y - a.y * b.x;
}
inline mpf_class Dot(const P& a, const P& b)
{
    return a.x * b.x + a.y * b.y;
}
inline mpf_class Length(const P& a)
{
    return sqrt(Dot(a, a));
}
inline mpf_class Dist(const P& a, const P& b)
{
    return Length(Sub(a, b));
}

struct Seg
{
    P a, b;
};

inline Seg Exact(const Segment& s)
{
    return {Exact(s.GetStart()), Exact(s.GetEnd())};
}

inline P Closest(const Seg& s, const P& p)
{
    const P d = Sub(s.b, s.a);
    const mpf_class l2 = Dot(d, d);
    // A segment of zero length has no direction, and dividing by l2 would be a division by zero.
    if (l2 == 0)
        return s.a;
    // t is the projection's position along the segment, 0 at a and 1 at b, clamped so the result
    // stays on it. For (0,0)-(4,0) and p = (6,3), t = 24/16 = 1.5 becomes 1 and the answer is
    // (4,0).
    mpf_class t = Dot(Sub(p, s.a), d) / l2;
    if (t < 0)
        t = 0;
    if (t > 1)
        t = 1;
    return Add(s.a, Scale(d, t));
}

inline mpf_class Dist(const Seg& s, const P& p)
{
    return Dist(Closest(s, p), p);
}

// The arc from its stored doubles: the middle point lies h along the chord's
// left normal from the chord's midpoint, and the centre R back from it.
struct ArcX
{
    P s, e, c;
    // h keeps its sign: positive bulges to the left of the direction s to e. For a straight arc
    // the constructor leaves r at 0 and c at s, so test straight before using either.
    mpf_class r, h;
    bool straight, full;

    explicit ArcX(const Arc& arc)
        : s(Exact(arc.GetStart())), e(Exact(arc.GetEnd())), c(s), r(0, k_Bits),
          h(arc.GetHeight().GetValue(), k_Bits), straight(arc.GetHeight() == 0),
          full(arc.GetStart() == arc.GetEnd() && arc.GetHeight() != 0)
    {
        if (straight)
            return;
        // With equal ends the chord has no normal and 1 / len would divide by zero, so the centre
        // comes from the arc itself and the height counts as the diameter.
        if (full)
        {
            r = abs(h) / 2;
            c = Exact(arc.GetCenter());
            return;
        }
        const P d = Sub(e, s);
        const mpf_class len = Length(d);
        const P left = Scale(P{-d.y, d.x}, 1 / len);
        const P m = Scale(Add(s, e), mpf_class(0.5, k_Bits));
        // For the chord (0,0)-(8,0) and h = 2, r = (16 + 4) / 4 = 5 and off = 2 - 5 = -3, which
        // puts the centre at (4,-3). A negative h mirrors this to the other side.
        r = (len * len / 4 + h * h) / (2 * abs(h));
        const mpf_class off = h - (h > 0 ? r : mpf_class(-r));
        c = Add(m, Scale(left, off));
    }

    // The whole circle line.
    static ArcX Circle(const Point& center, double radius)
    {
        // The temporary arc only gets the object constructed; every field is overwritten below.
        ArcX a{Arc(center)};
        a.c = Exact(center);
        a.s = a.e = Add(a.c, P{mpf_class(radius, k_Bits), mpf_class(0, k_Bits)});
        a.r = mpf_class(radius, k_Bits);
        a.h = 2 * a.r;
        a.straight = false;
        a.full = true;
        return a;
    }

    // A point of the circle lies on the arc when it is on the chord's bulge side.
    bool HoldsCirclePoint(const P& q) const
    {
        if (full)
            return true;
        // This is valid only for points on the circle, as it tests just the side of the chord's
        // line. That line meets the circle only at s and e, so a zero means an end, which belongs
        // to the arc.
        const mpf_class side = Cross(Sub(e, s), Sub(q, s));
        return side == 0 || (side > 0) == (h > 0);
    }

    mpf_class Dist(const P& p) const
    {
        if (straight)
            return oracle::Dist(Seg{s, e}, p);
        const P v = Sub(p, c);
        const mpf_class l = Length(v);
        // From the centre all points of the arc are r away, and there is no direction to project
        // along.
        if (l == 0)
            return r;
        // q is the circle's nearest point to p. If the arc does not hold it, the nearest arc point
        // is one of the ends.
        const P q = Add(c, Scale(v, r / l));
        if (HoldsCirclePoint(q))
            return abs(l - r);
        return std::min(oracle::Dist(s, p), oracle::Dist(e, p));
    }
};

// The crossings of the circle with the segment's points.
inline std::vector<P> Crossings(const ArcX& a, const Seg& g)
{
    std::vector<P> ret;
    const P d = Sub(g.b, g.a);
    const P f = Sub(g.a, a.c);
    const mpf_class A = Dot(d, d), B = 2 * Dot(f, d), C = Dot(f, f) - a.r * a.r;
    if (A == 0)
        return ret;
    // Solves |f + t d| = r for t. With radius 5 around the origin and the segment (-10,3)-(10,3),
    // A = 400, B = -400 and C = 84, so t is 0.3 and 0.7, giving x = -4 and 4. A tangent yields the
    // same point twice.
    const mpf_class disc = B * B - 4 * A * C;
    if (disc < 0)
        return ret;
    const mpf_class root = sqrt(disc);
    for (const mpf_class& t : {mpf_class((-B - root) / (2 * A)), mpf_class((-B + root) / (2 * A))})
    {
        if (t >= 0 && t <= 1)
            ret.push_back(Add(g.a, Scale(d, t)));
    }
    return ret;
}

inline mpf_class Dist(const ArcX& a, const Seg& g)
{
    if (a.straight)
    {
        const Seg chord{a.s, a.e};
        // Two segments: the four end distances, or 0 when they cross.
        const auto side = [](const P& o, const P& p, const P& q)
        { return sgn(Cross(Sub(p, o), Sub(q, o))); };
        const int s1 = side(g.a, g.b, chord.a), s2 = side(g.a, g.b, chord.b);
        const int t1 = side(chord.a, chord.b, g.a), t2 = side(chord.a, chord.b, g.b);
        // Only a strict crossing counts here. Touching or collinear overlapping segments give a
        // zero product, and the end distances below cover them.
        if (s1 * s2 < 0 && t1 * t2 < 0)
            return mpf_class(0, k_Bits);
        return std::min({oracle::Dist(g, chord.a), oracle::Dist(g, chord.b),
                         oracle::Dist(chord, g.a), oracle::Dist(chord, g.b)});
    }
    for (const P& x : Crossings(a, g))
    {
        if (a.HoldsCirclePoint(x))
            return mpf_class(0, k_Bits);
    }
    mpf_class best =
        std::min({oracle::Dist(g, a.s), oracle::Dist(g, a.e), a.Dist(g.a), a.Dist(g.b)});
    const P f = Closest(g, a.c);
    const P v = Sub(f, a.c);
    const mpf_class l = Length(v);
    // Between the ends, the gap can have a minimum only where the segment passes outside the
    // circle. Inside it, the gap to the circle is smallest at a segment end, which best already
    // includes. The test also keeps l above zero for the division.
    if (l > a.r)
    {
        const P q = Add(a.c, Scale(v, a.r / l));
        if (a.HoldsCirclePoint(q))
            best = std::min(best, mpf_class(l - a.r));
    }
    return best;
}

inline mpf_class Dist(const ArcX& a, const ArcX& b)
{
    // Distance is symmetric, so a straight arc is passed on as a segment. If both are straight,
    // the arc-segment overload compares them as two segments.
    if (a.straight)
        return Dist(b, Seg{a.s, a.e});
    if (b.straight)
        return Dist(a, Seg{b.s, b.e});
    const P u0 = Sub(b.c, a.c);
    const mpf_class D = Length(u0);
    if (D > 0)
    {
        const P u = Scale(u0, 1 / D);
        // Signed distance from a's centre to the line through both crossings. For radii 5 and 5
        // with D = 8, along = 4, h2 = 9 and the crossings lie 3 to either side. A negative h2
        // means the circles do not meet.
        const mpf_class along = (D * D + a.r * a.r - b.r * b.r) / (2 * D);
        const mpf_class h2 = a.r * a.r - along * along;
        if (h2 >= 0)
        {
            const mpf_class w = sqrt(h2);
            const P base = Add(a.c, Scale(u, along));
            for (const P& x :
                 {Add(base, Scale(P{-u.y, u.x}, w)), Sub(base, Scale(P{-u.y, u.x}, w))})
            {
                if (a.HoldsCirclePoint(x) && b.HoldsCirclePoint(x))
                    return mpf_class(0, k_Bits);
            }
        }
    }
    // For concentric arcs these end distances are enough: where their angles overlap, an end of
    // one faces the other.
    mpf_class best = std::min({b.Dist(a.s), b.Dist(a.e), a.Dist(b.s), a.Dist(b.e)});
    if (D > 0)
    {
        const P u = Scale(u0, 1 / D);
        // Remaining candidates lie where the line of centres cuts the circles. All four sign pairs
        // are tried, so nested circles work too: radii 5 and 2 with D = 1 give 5 - 3 = 2 for i = j
        // = 1. Both points must be on their arcs, so a pair never gives less than the true
        // distance.
        for (int i : {-1, 1})
            for (int j : {-1, 1})
            {
                const P p = Add(a.c, Scale(u, a.r * i));
                const P q = Add(b.c, Scale(u, b.r * j));
                if (a.HoldsCirclePoint(p) && b.HoldsCirclePoint(q))
                    best = std::min(best, oracle::Dist(p, q));
            }
    }
    return best;
}

// The distance of the point from the nearest arc of the chain, as a double.
inline double ChainDistance(const std::vector<Arc>& chain, const Point& p)
{
    const P q = Exact(p);
    // An empty chain returns infinity. Each distance is computed in full precision and only then
    // cut to a double by get_d, which rounds toward zero.
    double best = std::numeric_limits<double>::infinity();
    for (const Arc& a : chain)
        best = std::min(best, ArcX(a).Dist(q).get_d());
    return best;
}
} // namespace geom::oracle
