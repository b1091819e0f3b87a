// Test support: records assertion reports and fails a test on any report it
// did not declare.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kstest
{
struct AssertReport
{
    std::string unit; // the source file's name without folder and extension
    int line;
    std::string expression;
};

// While alive, every assertion report lands here instead of standard error.
// On destruction (or Verify) it adds a test failure for each report that no
// ExpectAssert matched, and for each declared report that never came.
class AssertRecorder
{
public:
    AssertRecorder();
    ~AssertRecorder();
    AssertRecorder(const AssertRecorder&) = delete;
    AssertRecorder& operator=(const AssertRecorder&) = delete;

    // Declares a report by its unit ("Box" for Box.cpp or Box.h) and its exact
    // expression text. times < 0: at least once; otherwise exactly that often.
    void ExpectAssert(const std::string& unit, const std::string& expression, int times = -1);

    const std::vector<AssertReport>& GetReports() const { return m_Reports; }
    // Forgets what was recorded and declared so far, after checking it.
    void Verify();

private:
    struct Expectation
    {
        std::string unit;
        std::string expression;
        int times;
    };
    static void Handle(const char* unit, int line, const char* expression, bool& ignoreSite);

    std::vector<AssertReport> m_Reports;
    std::vector<Expectation> m_Expected;
    AssertRecorder* m_Previous;
};

// Fixture base for tests whose code may assert: use TEST_F on a fixture
// derived from it, and call ExpectAssert for every report the test provokes.
class AssertTest : public ::testing::Test
{
protected:
    void ExpectAssert(const std::string& unit, const std::string& expression, int times = -1)
    {
        m_Recorder.ExpectAssert(unit, expression, times);
    }
    const std::vector<AssertReport>& GetReports() const { return m_Recorder.GetReports(); }
    void TearDown() override { m_Recorder.Verify(); }

    AssertRecorder m_Recorder;
};

template <typename Param>
class AssertTestWithParam : public AssertTest, public ::testing::WithParamInterface<Param>
{
};
} // namespace kstest
