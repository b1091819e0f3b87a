// Optional results: every query that can fail answers one of these.
#pragma once

namespace base
{
// m_Success tells whether m_Value means anything; a failed result holds a
// value-initialised T (a point (0, 0), a zero segment) that carries no meaning.
template <typename T> struct Result_T
{
    bool m_Success = false;
    T m_Value{};

    Result_T() = default;
    Result_T(const T& value) : m_Success(true), m_Value(value) {}
    Result_T(bool success, const T& value) : m_Success(success), m_Value(value) {}

    static Result_T Failure() { return Result_T(); }
};

// Up to two answers. A single answer always stands in `first`; the number of
// answers is the number of successful members.
template <typename T> struct IntersectionPair_T
{
    Result_T<T> first;
    Result_T<T> second;

    int GetCount() const { return (first.m_Success ? 1 : 0) + (second.m_Success ? 1 : 0); }
};
} // namespace base
