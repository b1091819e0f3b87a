// base::Range_T: a closed interval, minimum then maximum; empty when min > max.
#pragma once

#include "kscore/Assert.h"

namespace base
{
template <typename T> class Range_T
{
public:
    // The empty range (1, 0).
    constexpr Range_T() : m_Min(1), m_Max(0) {}
    // Stored as given, not ordered: (2, 1) is empty.
    constexpr Range_T(const T& min, const T& max) : m_Min(min), m_Max(max) {}

    constexpr bool IsEmpty() const { return m_Min > m_Max; }

    // The accessors below need bounds; on an empty range they report and use
    // the stored (1, 0) as it is.
    T GetMin() const
    {
        KS_ASSERT(!IsEmpty());
        return m_Min;
    }
    T GetMax() const
    {
        KS_ASSERT(!IsEmpty());
        return m_Max;
    }
    T GetCenter() const
    {
        KS_ASSERT(!IsEmpty());
        if (m_Max == m_Min)
            return m_Min;
        return (m_Max + m_Min) * 0.5;
    }
    T GetLength() const
    {
        KS_ASSERT(!IsEmpty());
        return m_Max - m_Min;
    }
    // Grown by d at both ends (shrunk for d < 0). The result is reordered, so
    // a shrink past the middle turns the range inside out instead of emptying it.
    Range_T GetExpanded(const T& d) const
    {
        KS_ASSERT(!IsEmpty());
        const T lo = m_Min - d;
        const T hi = m_Max + d;
        if (hi < lo)
            return Range_T(hi, lo);
        return Range_T(lo, hi);
    }
    // -1 below, +1 above, 0 inside or on a bound.
    int Compare(const T& v) const
    {
        KS_ASSERT(!IsEmpty());
        if (v < m_Min)
            return -1;
        if (v > m_Max)
            return 1;
        return 0;
    }

    bool IntersectsWith(const Range_T& r) const
    {
        return !IsEmpty() && !r.IsEmpty() && r.m_Min <= m_Max && m_Min <= r.m_Max;
    }

    // Empty ranges are all equal.
    friend bool operator==(const Range_T& a, const Range_T& b)
    {
        if (a.IsEmpty() || b.IsEmpty())
            return a.IsEmpty() && b.IsEmpty();
        return a.m_Min == b.m_Min && a.m_Max == b.m_Max;
    }
    friend bool operator!=(const Range_T& a, const Range_T& b) { return !(a == b); }

    // An empty operand is ignored.
    Range_T GetUnion(const Range_T& r) const
    {
        if (IsEmpty())
            return r;
        if (r.IsEmpty())
            return *this;
        return Range_T(r.m_Min < m_Min ? r.m_Min : m_Min, r.m_Max > m_Max ? r.m_Max : m_Max);
    }
    void Extend(const T& v) { *this = GetUnion(Range_T(v, v)); }
    // The empty range (1, 0) unless both are non-empty and meet.
    Range_T GetIntersection(const Range_T& r) const
    {
        if (!IntersectsWith(r))
            return Range_T();
        return Range_T(r.m_Min > m_Min ? r.m_Min : m_Min, r.m_Max < m_Max ? r.m_Max : m_Max);
    }

private:
    T m_Min;
    T m_Max;
};
} // namespace base
