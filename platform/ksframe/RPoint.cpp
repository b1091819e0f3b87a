// RPoint: turning about the origin.
#include "ksframe/RPoint.h"

#include <cmath>

namespace
{
constexpr double k_Pi = 3.14159265358979323846;

// The cosine and sine, exact where the turn is a whole number of quarter turns within one turn
// either way, so that right-angled placements keep their coordinates exact.
void CosSin(double a, double& c, double& s)
{
    const double quarters = a / (k_Pi / 2);
    if (a == 0 || (quarters == std::trunc(quarters) && std::fabs(quarters) <= 4))
    {
        static constexpr double k_Cos[4] = {1, 0, -1, 0};
        static constexpr double k_Sin[4] = {0, 1, 0, -1};
        const int q = (static_cast<int>(quarters) % 4 + 4) % 4;
        c = k_Cos[q];
        s = k_Sin[q];
        return;
    }
    c = std::cos(a);
    s = std::sin(a);
}
} // namespace

void RPoint::Rotate(double radians)
{
    double c = 0;
    double s = 0;
    CosSin(radians, c, s);
    const double x = m_X * c - m_Y * s;
    m_Y = m_X * s + m_Y * c;
    m_X = x;
}
