/*
 * Reduces the turn of three points to the sign of one cross product, with collinear the case left
 * when neither strict comparison holds, coincident points included.
 */
#include "math/geometry/Orientation.h"

namespace geom
{
Direction GetOrientation_G(const Point& p, const Point& q, const Point& r)
{
    const double k = (q - p).GetVectorProductWith(r - p);
    if (k < 0)
        return k_CW;
    if (k > 0)
        return k_CCW;
    return k_Collinear;
}

bool AreCollinear_G(const Point& p, const Point& q, const Point& r)
{
    return GetOrientation_G(p, q, r) == k_Collinear;
}
} // namespace geom
