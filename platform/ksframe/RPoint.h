// RPoint: the host's point class, as far as plug-ins use it: a position that can be turned about
// the origin, and the host's test for control points.
#pragma once

class RPoint
{
public:
    RPoint() = default;
    RPoint(double x, double y) : m_X(x), m_Y(y) {}

    double GetX() const { return m_X; }
    double GetY() const { return m_Y; }
    void SetX(double x) { m_X = x; }
    void SetY(double y) { m_Y = y; }
    // A control point of the host's shapes is a handle that edits a shape rather than a
    // position on it; a point built from coordinates is none.
    bool IsControlPt() const { return false; }

    // Turns the point counter-clockwise about the origin by the angle in radians; exact at
    // multiples of a quarter turn.
    void Rotate(double radians);

private:
    double m_X = 0;
    double m_Y = 0;
};
