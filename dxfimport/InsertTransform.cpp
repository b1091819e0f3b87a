// InsertTransform: the level of an INSERT and the merging of nested levels.
#include "InsertTransform.h"

#include "ksframe/RPoint.h"

#include <cmath>

namespace
{
constexpr double k_Pi = 3.14159265358979323846;
constexpr double k_TwoPi = 2 * k_Pi;
} // namespace

InsertTransform InsertTransform::FromInsert(const OdtInsertData& world, double baseX, double baseY)
{
    InsertTransform level;
    level.m_Rotation = world.rotation;
    // diag(-a, b) is the mirror of diag(a, b); diag(a, -b) is that mirror turned half way round;
    // diag(-a, -b) is diag(a, b) turned half way round.
    level.m_Mirror = (world.xscale < 0) != (world.yscale < 0);
    if (world.yscale < 0)
        level.m_Rotation += k_Pi;
    level.m_XScale = std::fabs(world.xscale);
    level.m_YScale = std::fabs(world.yscale);

    // The base point, placed by the level about the block's origin, must land on the
    // insertion point.
    RPoint base(baseX * level.m_XScale, baseY * level.m_YScale);
    if (level.m_Mirror)
        base.SetX(-base.GetX());
    base.Rotate(level.m_Rotation);
    level.m_X = world.pt0[0] - base.GetX();
    level.m_Y = world.pt0[1] - base.GetY();
    return level;
}

void InsertTransform::AppendTo(InsertTransformStack& stack) const
{
    if (stack.empty() || stack.back().m_XScale != stack.back().m_YScale)
    {
        stack.push_back(*this);
        return;
    }
    InsertTransform& last = stack.back();
    RPoint p(m_X, m_Y);
    if (p.IsControlPt())
    {
        if (last.m_Mirror)
            p.SetX(-p.GetX());
        p.SetX(p.GetX() * last.m_XScale);
    }
    else
    {
        p = RPoint(p.GetX() * last.m_XScale, p.GetY() * last.m_YScale);
        if (last.m_Mirror)
            p.SetX(-p.GetX());
        p.Rotate(last.m_Rotation);
        p = RPoint(p.GetX() + last.m_X, p.GetY() + last.m_Y);
    }
    // Seen through a mirror, a turn runs the other way.
    const double rotation = last.m_Mirror ? k_TwoPi - m_Rotation : m_Rotation;
    last.m_Mirror = last.m_Mirror != m_Mirror;
    last.m_Rotation += rotation;
    last.m_X = p.GetX();
    last.m_Y = p.GetY();
    last.m_XScale *= m_XScale;
    last.m_YScale *= m_YScale;
}
