// The interactive import: the sheet filled from the drawing and the design, played through the
// scripted front end, and what OK and Cancel hand to the host.
#include "HostObjects.h"
#include "afx/ScriptFrontEnd.h"
#include "dxfimport/DXFToKestrum.h"
#include "dxfimport/InsertDXFCommand.h"
#include "kscore/Units.h"

#include <gtest/gtest.h>

namespace
{
// The name is appended to the KS_TEST_DATA_DIR path. Nothing here checks that the file exists, so
// a misspelt name surfaces as a failed import.
LongFileName Fixture(const char* name)
{
    return LongFileName(AString(std::string(KS_TEST_DATA_DIR) + "/" + name));
}

// gtest builds a new fixture for each test, so the target, script and translator start fresh. The
// front end and the unit table are global, so SetUp and TearDown have to put them right by hand.
class InteractiveImportTest : public ::testing::Test, protected kstest::HostObjects
{
protected:
    void SetUp() override
    {
        // The front end that was installed is kept so that TearDown can put it back.
        m_Previous = AfxSetFrontEnd(&m_Script);
        // Cleared first so that units left by earlier tests cannot change the conversion factors
        // expected below.
        Units::ClearUnits();
        Units::DefineUnit(UnitDefinition("inches", Units::k_LengthType, 0.0254));
        Units::DefineUnit(UnitDefinition("millimeters", Units::k_LengthType, 0.001));
        Units::SetDefaultUnit(Units::k_LengthType, "inches");
        // The design has a ground layer named like one of the drawing's.
        m_Target.m_Layers.m_Names = {AString("Ground")};
        // Type 3 differs from the 0 expected for layers the design lacks, so a row can tell the
        // design's type from the fallback.
        m_Target.m_Layers.m_Layers[AString("Ground")].m_LayerType = 3;
        m_Translator = MakeTranslator();
    }
    void TearDown() override
    {
        // m_Script dies with the fixture, so leaving it installed would leave a dangling global
        // pointer.
        AfxSetFrontEnd(m_Previous);
        Units::ClearUnits();
    }

    int Import(const std::string& script, bool undoable,
               const LongFileName& file = Fixture("command_layers.dxf"))
    {
        // The script must be loaded before the import starts, because the sheet is played to its
        // end inside that call.
        m_Script.LoadText(script, "sheet");
        const int result = m_Translator->ImportInteractive(&m_Project, &m_Design, file, undoable);
        // EXPECT is used because gtest's ASSERT macros only work in functions that return void.
        EXPECT_EQ("", m_Script.GetError());
        return result;
    }

    // The one command handed to the host.
    const InsertDXFCommand* Command()
    {
        // A wrong count fails the test here, and the null returned for an empty list is left to
        // the caller's ASSERT_NE. The target still owns the command, so the pointer is good only
        // until m_Commands is cleared.
        EXPECT_EQ(1u, m_Target.m_Commands.size());
        return m_Target.m_Commands.empty() ? nullptr : m_Target.m_Commands[0].get();
    }

    CScriptFrontEnd m_Script;
    CFrontEnd* m_Previous = nullptr;
    std::unique_ptr<DXFToKestrum> m_Translator;
};

TEST_F(InteractiveImportTest, LayersAreOfferedAsTheDrawingAndTheDesignHaveThem)
{
    // The script presses OK and changes nothing, so the command carries the sheet exactly as it
    // was first filled.
    ASSERT_EQ(0, Import("ok", true));
    const InsertDXFCommand* command = Command();
    ASSERT_NE(nullptr, command);
    struct Row
    {
        const char* m_Name;
        bool m_Import;
        int m_LayerType;
    };
    // In name order; off (negative colour) and frozen layers unticked; the design's type for a
    // layer it has, signal otherwise.
    const Row rows[] = {{"0", true, 0},
                        {"Copper", true, 0},
                        {"Frozen", false, 0},
                        {"Ground", true, 3},
                        {"Off", false, 0}};
    std::vector<std::string> keys;
    for (const auto& [key, record] : command->GetLayers())
        keys.push_back(key.ToUtf8());
    // The sizes must match before the loop, which uses one index for both rows and keys.
    ASSERT_EQ(std::size(rows), keys.size());
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].m_Name);
        EXPECT_EQ(rows[i].m_Name, keys[i]);
        const LayerSelectionInfo& record = command->GetLayers().at(AString(rows[i].m_Name));
        EXPECT_EQ(rows[i].m_Import, record.GetImport());
        EXPECT_EQ(rows[i].m_LayerType, record.GetLayerType());
        EXPECT_EQ(AString(rows[i].m_Name), record.GetDest());
        EXPECT_TRUE(record.GetPaint());
    }
    EXPECT_EQ(&m_Instance, command->GetDesignInstance());
    EXPECT_EQ(&m_Editor, command->GetEditor());
}

TEST_F(InteractiveImportTest, CancelHandsNothingOver)
{
    // Set to a known value, so that the check after the cancel shows it was left as it stood.
    m_Target.m_SheetBodies = true;
    // Cancel returns 0 just as OK does, so only the empty command list tells the two apart. A
    // drawing that cannot be opened returns -1.
    EXPECT_EQ(0, Import("page 1\nclick 220\nclick 219\ncancel", true));
    EXPECT_TRUE(m_Target.m_Commands.empty());
    EXPECT_TRUE(m_Target.m_SheetBodies);
    // OK stores 0 or 1 in the cases of the next test, so -1 shows that no method was written.
    EXPECT_EQ(-1, m_Target.m_ImportMethod);
    EXPECT_TRUE(m_Target.m_Events.empty());
    EXPECT_FALSE(m_Translator->GetWritePolyWithWidthAsFilledPoly());
}

TEST_F(InteractiveImportTest, OkHandsOverTheSheetsChoices)
{
    struct Row
    {
        const char* m_Name;
        const char* m_Script;
        double m_UnitFactor;
        bool m_SheetBodies;
        int m_ImportMethod;
        bool m_Filled;
    };
    const Row rows[] = {
        {"defaults", "ok", 0.0254, false, 1, false},
        {"millimeters", "page 1\nchoose 206 millimeters\nok", 0.001, false, 1, false},
        {"sheet_bodies_script_filled", "page 1\nclick 220\nclick 222\nclick 219\nok", 0.0254, true,
         0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_Name);
        // Command() expects exactly one entry, so the previous row's must go. The loop resets
        // nothing else: the rows share one translator and one target.
        m_Target.m_Commands.clear();
        ASSERT_EQ(0, Import(row.m_Script, true));
        const InsertDXFCommand* command = Command();
        ASSERT_NE(nullptr, command);
        EXPECT_EQ(row.m_UnitFactor, command->GetUnitFactor());
        EXPECT_EQ(row.m_SheetBodies, m_Target.m_SheetBodies);
        EXPECT_EQ(row.m_ImportMethod, m_Target.m_ImportMethod);
        EXPECT_EQ(row.m_ImportMethod, command->GetImportMethod());
        EXPECT_EQ(row.m_Filled, command->GetFilledPolygons());
        EXPECT_EQ(row.m_Filled, m_Translator->GetWritePolyWithWidthAsFilledPoly());
        // The sheet's defaults of the clean-up choices.
        EXPECT_TRUE(command->GetAutoDetectClosed());
        EXPECT_TRUE(command->GetSelfStitch());
        EXPECT_FALSE(command->GetUnionOverlapping());
        EXPECT_EQ(4, command->GetRoundDigits());
    }
}

TEST_F(InteractiveImportTest, MissingDrawingShowsNoSheet)
{
    EXPECT_EQ(-1, Import("ok", true, LongFileName(AString("/nonexistent/drawing.dxf"))));
    // The "ok" is still waiting in the script, which shows that no sheet came up to take it.
    EXPECT_FALSE(m_Script.CheckAllPlayed());
    EXPECT_TRUE(m_Target.m_Commands.empty());
}

// A closed LWPOLYLINE 10 by 10 of width 0.3 on "Copper": a filled polygon exactly when the box
// is ticked, whether the import runs as a command or at once.
TEST_F(InteractiveImportTest, WideClosedPolylineIsFilledExactlyWhenTicked)
{
    for (const bool undoable : {false, true})
        for (const bool ticked : {false, true})
        {
            SCOPED_TRACE(std::string(undoable ? "undoable" : "at_once") +
                         (ticked ? "_ticked" : "_unticked"));
            m_Target.m_Added.clear();
            m_Target.m_Commands.clear();
            ASSERT_EQ(0, Import(ticked ? "page 1\nclick 219\nok" : "ok", undoable));
            // An import at once hands over no command, yet its shapes must reach m_Added all the
            // same.
            EXPECT_EQ(undoable ? 1u : 0u, m_Target.m_Commands.size());
            std::vector<const kstest::AddedShape*> copper;
            for (const kstest::AddedShape& shape : m_Target.m_Added)
                if (shape.m_Layer == AString("Copper"))
                    copper.push_back(&shape);
            // Stops here on a wrong count, since the checks below read copper[0].
            ASSERT_EQ(1u, copper.size());
            // In inches, the host's default unit.
            const double side = 10 * 0.0254;
            if (ticked)
            {
                EXPECT_EQ(7, copper[0]->m_Kind);
                EXPECT_DOUBLE_EQ(0.3 * 0.0254, copper[0]->m_Width);
                // The side is 0.254 and the area 0.064516; the tolerance only absorbs rounding.
                EXPECT_NEAR(side * side, copper[0]->m_Area, 1e-12);
            }
            else
                EXPECT_EQ(4, copper[0]->m_Kind);
        }
}
} // namespace
