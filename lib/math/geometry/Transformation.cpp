/*
 * Maps vectors through a 2x2 matrix and points through the same matrix plus a translation.
 * Constructors start from the identity; those given a centre set the matrix first, then derive the
 * translation from it. The identity shortcuts test scaling, rotation and mirror flag, not the
 * matrix, so these must change together.
 */
#include "math/geometry/Transformation.h"

#include "kscore/Assert.h"
#include "math/geometry/GeomConstants.h"
#include "math/geometry/RotationAbout.h"
#include "math/geometry/ScalingAbout.h"

namespace geom
{
Transformation::Transformation()
    : m_A11(1), m_A12(0), m_A21(0), m_A22(1), m_Scaling(1), m_Rotation(k_Angle_0),
      m_IsMirrored(false), m_Translation(0, 0)
{
}

Transformation::Transformation(const Vector& translation) : Transformation()
{
    m_Translation = translation;
}

Transformation::Transformation(const ScalingAbout& scaling) : Transformation()
{
    m_Scaling = scaling.m_Factor;
    KS_ASSERT(m_Scaling > 0.0);
    // A pure scaling keeps s itself on the diagonal.
    m_A11 = m_Scaling;
    m_A22 = m_Scaling;
    FixCenter(scaling.m_Center);
}

Transformation::Transformation(const RotationAbout& rotation)
    : Transformation(rotation.m_Angle, rotation.m_Center)
{
}

Transformation::Transformation(const Angle& rotation, const Point& center) : Transformation()
{
    m_Rotation = rotation;
    SetMatrix();
    FixCenter(center);
}

void Transformation::SetMatrix()
{
    const double c = m_Rotation.GetCos();
    const double n = m_Rotation.GetSin();
    const double s = m_Scaling;
    m_A11 = c * s;
    m_A12 = -(n * s);
    m_A21 = n * s;
    m_A22 = c * s;
    // Mirroring negates the second column: a quarter turn with scaling 2 sends (0, 1) to (-2, 0),
    // mirrored to (2, 0).
    if (m_IsMirrored)
    {
        m_A12 = n * s;
        m_A22 = -(c * s);
    }
}

void Transformation::FixCenter(const Point& center)
{
    // Needs the finished matrix: scaling 3 about (1, 0) gives (1, 0) + (-3, 0) = (-2, 0), which
    // keeps the centre fixed.
    m_Translation = (center + Apply(-center.GetVector())).GetVector();
}

bool Transformation::HasIdentityMatrix() const
{
    return m_Scaling == 1 && !m_IsMirrored && m_Rotation == k_Angle_0;
}

Vector Transformation::Apply(const Vector& v) const
{
    // The sum below would lose a sign: for x = -0, y = 5 it gives 0 * 5 + 1 * -0 = +0.
    if (HasIdentityMatrix())
        return v;
    return Vector(m_A12 * v.m_Y + m_A11 * v.m_X, m_A21 * v.m_X + m_A22 * v.m_Y);
}

Point Transformation::Apply(const Point& p) const
{
    // Adding a zero translation would turn a -0 coordinate into +0.
    if (IsIdentity())
        return p;
    return Point(Apply(p.GetVector()) + m_Translation);
}

bool Transformation::IsIdentity() const
{
    return HasIdentityMatrix() && m_Translation == k_NullVector;
}
} // namespace geom
