/*
 * Runs the drawing object first against an empty kit folder, so that start-up fails and the
 * defaults, setters, rounding and error texts can be checked without a drawing, and then against
 * the real kit folder with fixture files. The constructor does the work in both settings: it
 * starts the kit and, when given a name, loads the file, so many tests only build a model and
 * query it. Expected error texts are assembled at check time from the kit's last error, which
 * means a comparison must come before anything else that could change that error. Failures are
 * reported through return values, an error code and a message, and the model stays usable
 * afterwards.
 */
#include "dxfimport/AcadModel.h"
#include "kscore/testing/TempFolder.h"
#include "math/geometry/Point.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// The kit's error text as the drawing object appends it.
std::string KitErrorSuffix()
{
    // The last error is state inside the kit, so this matches the model's message only while no
    // later kit call has replaced it. The number is narrowed to 16 bits once, and that same value
    // is both printed and looked up.
    const int number = static_cast<std::int16_t>(odtGetLastError());
    return "\nOpenDWG Error " + std::to_string(number) + ":  " + odtGetErrorText(number);
}

// A folder without the kit's data file.
class EmptyKitDirectory
{
public:
    // Returned by value: a c_str() taken from it in a constructor call lives until the end of that
    // full expression and no longer.
    std::string Path() const { return m_Folder.Path().string(); }

private:
    kstest::TempFolder m_Folder{"dxf_nokit"};
};

// Two different messages for one cause: the constructor reports the failed start with the kit's
// error, while a later Open reports only that the kit is not running.
TEST(AcadModelTest, KitThatCannotStartIsReportedWithItsError)
{
    // Declared before the model, so it is destroyed after it.
    EmptyKitDirectory noKit;
    AcadModel model(nullptr, noKit.Path().c_str());
    EXPECT_FALSE(model.IsKitStarted());
    EXPECT_EQ(AcadModel::k_KitNotStarted, model.GetErrorCode());
    EXPECT_EQ(AString("Unable to initialize OpenDWG Toolkit!" + KitErrorSuffix()),
              model.GetErrorMessage());

    // Opening later names the missing start-up, without a kit error.
    model.SetFileName("drawing.dxf");
    // With a name set and no kit, the missing kit is the error. Once the name is cleared below,
    // the same call gives k_FileError instead, so the file name is checked before the kit.
    EXPECT_FALSE(model.Open());
    EXPECT_EQ(AcadModel::k_KitNotStarted, model.GetErrorCode());
    EXPECT_EQ(AString("OpenDWG Toolkit has not been initialized!"), model.GetErrorMessage());
    // Null clears the name to an empty optional, not to an empty string.
    model.SetFileName(nullptr);
    EXPECT_FALSE(model.GetFileName().has_value());
    EXPECT_FALSE(model.Open());
    EXPECT_EQ(AcadModel::k_FileError, model.GetErrorCode());
    EXPECT_EQ(AString("No input filename specified!"), model.GetErrorMessage());
}

TEST(AcadModelTest, ErrorTextIsTakenAsItIs)
{
    EmptyKitDirectory noKit;
    AcadModel model(nullptr, noKit.Path().c_str());
    // As a format string this text would make %s and %d read arguments that do not exist and %n
    // write through one. The false flag also keeps the kit's error from being appended.
    model.SetErrorMessage("Unable to read file \"%s%n%d.dxf\"!", false);
    EXPECT_EQ(AString("Unable to read file \"%s%n%d.dxf\"!"), model.GetErrorMessage());
    model.SetErrorMessage("Errors detected in file  \"a.dwg\"!", true);
    const std::string text = model.GetErrorMessage().ToUtf8();
    EXPECT_EQ("Errors detected in file  \"a.dwg\"!" + KitErrorSuffix(), text);
    // Checked without KitErrorSuffix, because a spacing change made both there and in the model
    // would pass the comparison above.
    EXPECT_NE(std::string::npos, text.find(":  ")) << "two blanks after the colon";
}

TEST(AcadModelTest, InitialSwitchesAndTolerances)
{
    EmptyKitDirectory noKit;
    AcadModel model("x.dxf", noKit.Path().c_str());
    // The name is kept although the start-up failed and nothing was loaded.
    EXPECT_EQ(std::optional<std::string>("x.dxf"), model.GetFileName());
    EXPECT_EQ(1e-6, model.GetSizeTolerance());
    EXPECT_EQ(1e-12, model.GetSizeToleranceSquared());
    EXPECT_FALSE(model.IsJoinPathsEnabled());
    EXPECT_FALSE(model.IsClosePolylinesEnabled());
    EXPECT_FALSE(model.IsMinFeatureSizeEnabled());
    EXPECT_FALSE(model.IsRoundingEnabled());
    EXPECT_EQ(4, model.GetRoundingDecimals());
    EXPECT_EQ(1, model.GetInsUnits());
    EXPECT_EQ(12, model.GetDwgCodePage());
    EXPECT_FALSE(model.IsLoaded());
    EXPECT_TRUE(model.GetWarnings().empty());

    // Each switch is set apart from the others: turning polyline closing off again must leave path
    // joining and the minimum size on.
    model.EnableJoinPaths();
    model.EnableClosePolylines();
    model.EnableMinFeatureSize();
    model.DisableClosePolylines();
    EXPECT_TRUE(model.IsJoinPathsEnabled());
    EXPECT_FALSE(model.IsClosePolylinesEnabled());
    EXPECT_TRUE(model.IsMinFeatureSizeEnabled());
    EXPECT_EQ(0.0, model.GetMinFeatureSize()) << "a switch changes nothing else";

    // The setter refreshes the square as well: 0.5 gives 0.25, which is exact in binary and so can
    // be compared with EXPECT_EQ.
    EXPECT_TRUE(model.SetMinFeatureSize(0.5));
    EXPECT_EQ(0.25, model.GetMinFeatureSizeSquared());
    // A negative value is refused by the return value, and the last accepted one stays: 0.5 here,
    // and 4 for the decimals below.
    EXPECT_FALSE(model.SetMinFeatureSize(-1));
    EXPECT_EQ(0.5, model.GetMinFeatureSize());
    EXPECT_FALSE(model.SetRoundingDecimals(-1));
    EXPECT_EQ(4, model.GetRoundingDecimals());
}

struct RoundCase
{
    const char* m_Name;
    std::int16_t m_Decimals;
    double m_In;
    double m_Out;
};

TEST(AcadModelTest, RoundingTakesHalvesAwayFromZero)
{
    EmptyKitDirectory noKit;
    AcadModel model(nullptr, noKit.Path().c_str());
    EXPECT_EQ(2.25, model.Round(2.25)) << "rounding off";
    model.EnableRounding();
    const RoundCase cases[] = {
        {"half_up", 1, 2.25, 2.3},
        {"half_down_negative", 1, -2.25, -2.3},
        {"below_half", 1, 2.24, 2.2},
        {"whole_units", 0, 2.5, 3.0},
        {"whole_units_negative", 0, -2.5, -3.0},
        {"whole_units_below_half", 0, 2.49, 2.0},
        {"two_decimals", 2, -0.125, -0.13},
        {"zero", 3, 0.0, 0.0},
    };
    for (const RoundCase& c : cases)
    {
        // Asserted, since a refused count would leave the previous case's decimals in force and
        // make the next check misleading.
        ASSERT_TRUE(model.SetRoundingDecimals(c.m_Decimals));
        EXPECT_EQ(c.m_Out, model.Round(c.m_In)) << c.m_Name;
    }
    // The last case left three decimals set, so one decimal is chosen again for the point.
    ASSERT_TRUE(model.SetRoundingDecimals(1));
    geom::Point p(2.25, -2.24);
    // Works in place and on each coordinate separately: 2.25 goes up to 2.3, while -2.24 is below
    // the half and goes to -2.2.
    model.RoundPoint(p);
    EXPECT_EQ(geom::Point(2.3, -2.2), p);
}

// One header value with the two styles it must give; the same number goes to both setters.
struct StyleCase
{
    signed char m_Header;
    int m_EndStyle;
    int m_JoinStyle;
};

TEST(AcadModelTest, HeaderStylesMapToPathStyles)
{
    EmptyKitDirectory noKit;
    AcadModel model(nullptr, noKit.Path().c_str());
    // The two mappings differ: header value 1 gives end style 2 but join style 3. Values outside 0
    // to 3, here -1 and 4, fall back to 0. End style 0 also stands for header value 2, so the
    // header value cannot be recovered from the style.
    const StyleCase cases[] = {{0, 0, 0}, {1, 2, 3}, {2, 0, 1}, {3, 1, 0}, {-1, 0, 0}, {4, 0, 0}};
    for (const StyleCase& c : cases)
    {
        model.SetEndStyle(c.m_Header);
        model.SetJoinStyle(c.m_Header);
        // Cast to int because a signed char would be printed as a character.
        EXPECT_EQ(c.m_EndStyle, model.GetEndStyle()) << "ENDCAPS " << int(c.m_Header);
        EXPECT_EQ(c.m_JoinStyle, model.GetJoinStyle()) << "JOINSTYLE " << int(c.m_Header);
    }
    model.SetFilletRadius(0.75);
    EXPECT_EQ(0.75, model.GetFilletRadius());
}

TEST(AcadModelTest, LayersOfNoDrawingAreAnError)
{
    EmptyKitDirectory noKit;
    AcadModel model(nullptr, noKit.Path().c_str());
    // No drawing gives a null pointer, not an empty map, so callers must test the result before
    // using it.
    EXPECT_EQ(nullptr, model.GetDrawingLayers());
    EXPECT_EQ(AcadModel::k_LayerError, model.GetErrorCode());
    EXPECT_EQ(AString("Unable to retrieve first drawing layer!" + KitErrorSuffix()),
              model.GetErrorMessage());
}

TEST(DrawingLayerInfoTest, ColourAndFlagsTellTheState)
{
    // The sign of the colour tells on from off and the lowest flag bit tells frozen: -7 is off, 7
    // and 0 are on, flag value 1 is frozen and 4 is not.
    const DrawingLayerInfo on(AString("A"), 7, 0);
    const DrawingLayerInfo offFrozen(AString("B"), -7, 1);
    const DrawingLayerInfo locked(AString("C"), 0, 4);
    EXPECT_TRUE(on.IsOn() && on.IsThawed() && !on.IsOff() && !on.IsFrozen());
    EXPECT_TRUE(offFrozen.IsOff() && offFrozen.IsFrozen());
    EXPECT_TRUE(locked.IsOn() && locked.IsThawed()) << "bit 2 is not frozen";
    EXPECT_EQ(AString("B"), offFrozen.GetName());
}
} // namespace

namespace
{
std::string Fixture(const char* name)
{
    return std::string(KS_TEST_DATA_DIR) + "/" + name;
}

TEST(AcadModelDrawingTest, OpensAndReadsTheHeader)
{
    // Kept in a local string so that the pointer handed to the model stays valid through the test.
    const std::string path = Fixture("layers_100x40.dxf");
    AcadModel model(path.c_str(), KS_KIT_DIR);
    ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
    EXPECT_TRUE(model.IsKitStarted());
    EXPECT_TRUE(model.IsLoaded());
    // Index 0 is x and 1 is y. With sides of 100 by 40 the extents run from 10 to 110 in x and
    // from 5 to 45 in y.
    EXPECT_EQ(10.0, model.GetExtMin()[0]);
    EXPECT_EQ(45.0, model.GetExtMax()[1]);
    EXPECT_EQ(4, model.GetInsUnits());
    int ansi1252 = -1;
    // The page number is asked from the kit by name, so the test does not depend on how the kit
    // numbers its pages.
    ASSERT_EQ(1, odtFindCodePage("ANSI_1252", &ansi1252));
    EXPECT_EQ(ansi1252, model.GetDwgCodePage());
    // 1e-6 times the larger side, 100 of 100 by 40.
    EXPECT_EQ(1e-6 * 100.0, model.GetSizeTolerance());
    // The literal 1e-4 may differ from the product in the last bits, hence the looser comparison
    // here and the exact one above.
    EXPECT_DOUBLE_EQ(1e-4, model.GetSizeTolerance());
    EXPECT_EQ(1e-6 * 100.0 * (1e-6 * 100.0), model.GetSizeToleranceSquared());
}

TEST(AcadModelDrawingTest, InvalidExtentsKeepTheSmallTolerance)
{
    const std::string path = Fixture("no_extents.dxf");
    AcadModel model(path.c_str(), KS_KIT_DIR);
    ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
    // A maximum below the minimum marks the extents as invalid. A tolerance scaled from them would
    // be meaningless, so it stays at the 1e-6 of a model without a drawing.
    EXPECT_LT(model.GetExtMax()[0], model.GetExtMin()[0]);
    EXPECT_EQ(1e-6, model.GetSizeTolerance());
}

TEST(AcadModelDrawingTest, LayersKeepTheFirstRecordOfAName)
{
    const std::string path = Fixture("layers_100x40.dxf");
    AcadModel model(path.c_str(), KS_KIT_DIR);
    // The caller owns the map, and the references taken from it below last only as long as it
    // does.
    const std::unique_ptr<DrawingLayerMap> layers = model.GetDrawingLayers();
    ASSERT_NE(nullptr, layers);
    EXPECT_FALSE(model.HasError());
    ASSERT_EQ(4u, layers->size());
    const DrawingLayerInfo& copper = layers->at(AString("Copper"));
    EXPECT_EQ(1, copper.GetColor());
    EXPECT_TRUE(copper.IsThawed());
    EXPECT_TRUE(layers->at(AString("Frozen")).IsFrozen());
    // The name's bytes as they are, not decoded through the drawing's code page.
    const auto micro = layers->find(AString(std::u16string(u"Cu\u00b5")));
    ASSERT_NE(layers->end(), micro);
    EXPECT_TRUE(micro->second.IsOff());
    // The map is ordered by name and a digit sorts before the letters, so layer 0 comes first.
    EXPECT_EQ(AString("0"), layers->begin()->first);
}

TEST(AcadModelDrawingTest, FilesTheKitRefuses)
{
    // The expected message is the path between m_Before and m_After, followed by the kit's error.
    struct Case
    {
        const char* m_File;
        const char* m_Before;
        const char* m_After;
    };
    const Case cases[] = {
        // A damaged DWG is caught by the check before any load, whatever its name.
        {"damaged_dwg.dxf", "Errors detected in file  \"", "\"!"},
        {"truncated.dxf", "Unable to read file \"", "\"!"},
    };
    for (const Case& c : cases)
    {
        const std::string path = Fixture(c.m_File);
        AcadModel model(path.c_str(), KS_KIT_DIR);
        // A refused file is not a failed start-up: the kit stays started, and only the load and
        // the error code show the failure.
        EXPECT_TRUE(model.IsKitStarted());
        EXPECT_FALSE(model.IsLoaded());
        EXPECT_EQ(AcadModel::k_FileError, model.GetErrorCode()) << c.m_File;
        EXPECT_EQ(c.m_Before + path + c.m_After + KitErrorSuffix(),
                  model.GetErrorMessage().ToUtf8());
    }
}

TEST(AcadModelDrawingTest, FileNameIsNeverAFormat)
{
    const kstest::TempFolder folder("dxf_names");
    const fs::path odd = folder / "100%s%n%d.dxf";
    fs::copy_file(Fixture("damaged_dwg.dxf"), odd);
    AcadModel model(odd.c_str(), KS_KIT_DIR);
    // A find result of 0 means the message begins with this text. The kit's error heading must
    // follow the name directly, which shows that the percent sequences came through unchanged.
    EXPECT_EQ(0u, model.GetErrorMessage().ToUtf8().find("Errors detected in file  \"" +
                                                        odd.string() + "\"!\nOpenDWG Error "));
}

TEST(AcadModelDrawingTest, NoKitDirectoryIsTheCurrentFolder)
{
    const fs::path here = fs::current_path();
    // The current folder belongs to the whole process. Both models must be built before it is
    // restored, because the constructor is what looks for the kit there, and it is restored before
    // the checks so that later tests do not inherit it.
    fs::current_path(KS_KIT_DIR);
    const AcadModel empty(nullptr, "");
    const AcadModel none(nullptr, nullptr);
    fs::current_path(here);
    EXPECT_TRUE(empty.IsKitStarted()) << empty.GetErrorMessage().ToUtf8();
    EXPECT_TRUE(none.IsKitStarted()) << none.GetErrorMessage().ToUtf8();
}

TEST(AcadModelDrawingTest, StartedKitWithoutFileName)
{
    AcadModel model(nullptr, KS_KIT_DIR);
    EXPECT_TRUE(model.IsKitStarted());
    // A missing name is no error at construction; it becomes one when Open is called.
    EXPECT_FALSE(model.HasError());
    EXPECT_FALSE(model.Open());
    EXPECT_EQ(AcadModel::k_FileError, model.GetErrorCode());
    EXPECT_EQ(AString("No input filename specified!"), model.GetErrorMessage());

    // Opening later: success leaves an earlier error standing.
    const std::string path = Fixture("layers_100x40.dxf");
    model.SetFileName(path.c_str());
    EXPECT_TRUE(model.Open());
    EXPECT_TRUE(model.IsLoaded());
    // Callers must therefore judge Open by its return value and not by the error code, which may
    // come from an earlier attempt.
    EXPECT_EQ(AcadModel::k_FileError, model.GetErrorCode());
}
} // namespace
