#include "kscore/AString.h"
#include "kscore/Assert.h"
#include "kscore/LongFileName.h"
#include "kscore/Numeric.h"
#include "kscore/Random.h"
#include "kscore/Units.h"
#include "kscore/testing/AssertRecorder.h"
#include "kscore/testing/TempFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace
{
TEST(ModuloTest, RemainderInPeriod)
{
    const double twoPi = 6.283185307179586;
    EXPECT_EQ(1.0, base::GetModulo_T(7.0, 3.0));
    EXPECT_EQ(2.0, base::GetModulo_T(-1.0, 3.0));
    EXPECT_EQ(0.0, base::GetModulo_T(6.0, 3.0));
    // -1e-17 + 2 pi rounds to 2 pi itself, which must come back as 0.
    const double r = base::GetModulo_T(-1e-17, twoPi);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, twoPi);
}

TEST(RandomTest, SeededAndInRange)
{
    base::SeedRandom_G(42);
    const double first = base::GetRandomDouble_G();
    for (int i = 0; i < 10000; ++i)
    {
        const double d = base::GetRandomDouble_G();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    base::SeedRandom_G(42);
    EXPECT_EQ(first, base::GetRandomDouble_G());
}

TEST(AStringTest, BytesRoundTrip)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const AString s(all);
    EXPECT_EQ(255u, s.GetLength());
    EXPECT_EQ(u'\u00e9', s[0xE9 - 1]);
    EXPECT_EQ(all, s.ASCII());
    EXPECT_EQ(all, s.OEM());
}

TEST(AStringTest, WideTextGivesUtf8)
{
    const AString s = AString::FromUtf8("pl\xC3\xA4ne \xE4\xB8\xAD \xF0\x9F\x98\x80");
    EXPECT_EQ(std::u16string(u"pl\u00e4ne \u4e2d \U0001F600"), s.GetUnits());
    EXPECT_EQ("pl\xC3\xA4ne \xE4\xB8\xAD \xF0\x9F\x98\x80", s.ASCII());
    EXPECT_EQ("pl\xC3\xA4ne \xE4\xB8\xAD \xF0\x9F\x98\x80", s.ToUtf8());
    // Broken UTF-8 never reads past the end.
    EXPECT_EQ(std::u16string(u"a\uFFFD"), AString::FromUtf8("a\xE4\xB8").GetUnits().substr(0, 2));
}

TEST(AStringTest, OrderingByCodeUnitCaseSensitive)
{
    std::map<AString, int> m{
        {AString("b"), 1}, {AString("B"), 2}, {AString("a"), 3}, {AString(u"\u00e9"), 4}};
    std::vector<AString> keys;
    for (const auto& [k, v] : m)
        keys.push_back(k);
    ASSERT_EQ(4u, keys.size());
    EXPECT_EQ(AString("B"), keys[0]);
    EXPECT_EQ(AString("a"), keys[1]);
    EXPECT_EQ(AString("b"), keys[2]);
    EXPECT_EQ(AString(u"\u00e9"), keys[3]);

    EXPECT_EQ(0, AString("Layer-Top").CompareNoCase(AString("LAYER-top")));
    EXPECT_GT(0, AString("abc").CompareNoCase(AString("ABD")));
    EXPECT_LT(0, AString("abcd").CompareNoCase(AString("ABC")));
    EXPECT_EQ(0, AString(u"\u00c9t\u00e9").CompareNoCase(AString(u"\u00e9T\u00c9")));
}

TEST(LongFileNameTest, ExistsChecksTheUtf8Name)
{
    const kstest::TempFolder dir("kscore_test");
    const std::string name = (dir / "pl\xC3\xA4ne.dxf").string();
    std::ofstream(name) << "0\nEOF\n";
    const LongFileName file{AString(name)};
    EXPECT_TRUE(file.Exists());
    EXPECT_EQ(name, file.GetFileSystemPath());
    EXPECT_EQ(AString(name), file.FilePath());
    EXPECT_FALSE(LongFileName(AString(name + ".missing")).Exists());
    EXPECT_FALSE(LongFileName().Exists());
}

bool Check(int value)
{
    return KS_ASSERT(value > 0);
}

TEST(AssertTest, EachSiteReportsItsOwnText)
{
    kstest::AssertRecorder recorder;
    recorder.ExpectAssert("KsCoreTest", "value > 0", 2);
    EXPECT_TRUE(Check(1));
    EXPECT_FALSE(Check(0));
    EXPECT_FALSE(Check(-1));
    ASSERT_EQ(2u, recorder.GetReports().size());
    EXPECT_EQ(recorder.GetReports()[0].line, recorder.GetReports()[1].line);
}

TEST(AssertTest, GlobalSwitchSilencesEverySite)
{
    kstest::AssertRecorder recorder;
    IgnoreAllAsserts_G = true;
    EXPECT_FALSE(Check(0));
    IgnoreAllAsserts_G = false;
    EXPECT_TRUE(recorder.GetReports().empty());
}

void SilenceSite(const char*, int, const char*, bool& ignoreSite)
{
    ignoreSite = true;
}

TEST(AssertTest, HandlerMaySilenceOneSite)
{
    int reports = 0;
    static int* s_Count = nullptr;
    s_Count = &reports;
    const AssertHandler_G previous = SetAssertHandler_G(
        [](const char* u, int l, const char* e, bool& f)
        {
            ++*s_Count;
            SilenceSite(u, l, e, f);
        });
    auto site = [](int v) { return KS_ASSERT(v == 1); };
    site(0);
    site(0);
    SetAssertHandler_G(previous);
    EXPECT_EQ(1, reports);
}

TEST(AssertTest, RecorderFailsOnUndeclaredAndMissingReports)
{
    EXPECT_NONFATAL_FAILURE(
        {
            kstest::AssertRecorder recorder;
            Check(0);
        },
        "undeclared assertion report: KsCoreTest");
    EXPECT_NONFATAL_FAILURE(
        {
            kstest::AssertRecorder recorder;
            recorder.ExpectAssert("KsCoreTest", "value > 0");
        },
        "expected at least once, seen 0");
}

TEST(AssertTest, DefaultHandlerWritesOneLineAndContinues)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Check(-5));
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, out.find("value > 0")) << out;
    EXPECT_EQ(1, std::count(out.begin(), out.end(), '\n'));
}
} // namespace

TEST(UnitsTest, FullUnitTypesConvertToSI)
{
    Units::ClearUnits();
    Units::DefineUnit(UnitDefinition("meters", Units::k_LengthType, 1.0));
    Units::DefineUnit(UnitDefinition("millimeters", Units::k_LengthType, 0.001));
    Units::DefineUnit(UnitDefinition("inches", Units::k_LengthType, 0.0254));
    const int mm = Units::GetFullUnitType("millimeters", 15);
    EXPECT_EQ(15, mm % Units::k_UnitStride) << "the kind is kept";
    EXPECT_EQ(0.001, Units::ConvertToSI(1.0, mm));
    EXPECT_EQ(2.54, Units::ConvertToSI(100.0, Units::GetFullUnitType("inches", 15)));
    // Neither an unknown name nor the kind alone scales.
    EXPECT_EQ(15, Units::GetFullUnitType("furlongs", 15));
    EXPECT_EQ(7.5, Units::ConvertToSI(7.5, 36));
    EXPECT_EQ(nullptr, Units::GetUnitDef(36));
    Units::ClearUnits();
    EXPECT_EQ(3.0, Units::ConvertToSI(3.0, mm)) << "a forgotten unit";
}
