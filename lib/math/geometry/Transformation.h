// geom::Transformation: a similarity (uniform scaling, rotation, translation).
#pragma once

#include "math/geometry/Angle.h"
#include "math/geometry/GeomFwd.h"
#include "math/geometry/Point.h"
#include "math/geometry/Vector.h"

namespace geom
{
// Maps a point p to M p + translation and a vector v to M v, with M derived from
// the scaling, the rotation and the mirror flag.
class Transformation
{
public:
    // The identity.
    Transformation();
    explicit Transformation(const Vector& translation);
    // Fixes the centre: translation = c + M (-c).
    explicit Transformation(const ScalingAbout& scaling);
    explicit Transformation(const RotationAbout& rotation);
    Transformation(const Angle& rotation, const Point& center);

    // The identity's linear part returns the vector bit for bit.
    Vector Apply(const Vector& v) const;
    Point Apply(const Point& p) const;

    // The mirror flag counts, though no constructor sets it.
    bool IsIdentity() const;

    double GetScaling() const { return m_Scaling; }
    const Angle& GetRotation() const { return m_Rotation; }
    bool IsMirrored() const { return m_IsMirrored; }
    const Vector& GetTranslation() const { return m_Translation; }

private:
    // M from the scaling, the rotation and the mirror flag (a reflection in the
    // x axis applied before the rotation).
    void SetMatrix();
    void FixCenter(const Point& center);
    bool HasIdentityMatrix() const;

    double m_A11;
    double m_A12;
    double m_A21;
    double m_A22;
    double m_Scaling;
    Angle m_Rotation;
    bool m_IsMirrored;
    Vector m_Translation;
};
} // namespace geom
