#include "kscore/testing/AssertRecorder.h"

#include "kscore/Assert.h"

#include <sstream>

namespace kstest
{
namespace
{
AssertRecorder* g_Active = nullptr;

std::string UnitOf(const char* file)
{
    std::string name(file ? file : "");
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}
} // namespace

AssertRecorder::AssertRecorder() : m_Previous(g_Active)
{
    g_Active = this;
    SetAssertHandler_G(&AssertRecorder::Handle);
}

AssertRecorder::~AssertRecorder()
{
    Verify();
    g_Active = m_Previous;
    if (!g_Active)
        SetAssertHandler_G(nullptr);
}

void AssertRecorder::ExpectAssert(const std::string& unit, const std::string& expression, int times)
{
    m_Expected.push_back({unit, expression, times});
}

void AssertRecorder::Handle(const char* unit, int line, const char* expression, bool&)
{
    // The site's flag is left alone, so a later test sees the same site again.
    if (g_Active)
        g_Active->m_Reports.push_back({UnitOf(unit), line, expression ? expression : ""});
}

void AssertRecorder::Verify()
{
    std::vector<int> seen(m_Expected.size(), 0);
    for (const AssertReport& r : m_Reports)
    {
        bool declared = false;
        for (std::size_t i = 0; i < m_Expected.size(); ++i)
        {
            if (m_Expected[i].unit == r.unit && m_Expected[i].expression == r.expression)
            {
                ++seen[i];
                declared = true;
                break;
            }
        }
        if (!declared)
            ADD_FAILURE() << "undeclared assertion report: " << r.unit << ":" << r.line << ": "
                          << r.expression;
    }
    for (std::size_t i = 0; i < m_Expected.size(); ++i)
    {
        const Expectation& e = m_Expected[i];
        if (e.times < 0 ? seen[i] == 0 : seen[i] != e.times)
        {
            std::ostringstream wanted;
            if (e.times < 0)
                wanted << "at least once";
            else
                wanted << e.times << " time(s)";
            ADD_FAILURE() << "assertion report " << e.unit << ": " << e.expression
                          << " expected " << wanted.str() << ", seen " << seen[i];
        }
    }
    m_Reports.clear();
    m_Expected.clear();
}
} // namespace kstest
