// The import sheet and its pages, driven through the scripted front end as a user would.
#include "FakeHost.h"
#include "afx/Controls.h"
#include "afx/ScriptFrontEnd.h"
#include "dxfimport/AcadModel.h"
#include "dxfimport/DxfImportPropSheet.h"
#include "dxfimport/resources/Resource.h"
#include "kscore/Units.h"
#include "kscore/testing/TempFolder.h"
#include "ksframe/OrvaneGrid.h"
#include "win/DebugOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

namespace
{
// Cyrillic "Слой" in code page 1251.
const std::string k_Cp1251Name = "\xD1\xEB\xEE\xE9";

// A test prepares a drawing and sheet with UseDrawing, adds layers, passes a script to Run, and
// then reads the sheet, its pages and the fake host. Scripts name controls by number, such as 202
// for the layer grid, and pages by index, with 0 for layers, 1 for options and 2 for language.
class ImportSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The front end and the unit table belong to the whole process, so the earlier front end
        // is remembered for TearDown.
        m_Previous = AfxSetFrontEnd(&m_Script);
        Units::ClearUnits();
        // The sheet tests look at unit names and not at conversions, so one factor does for all of
        // them.
        for (const char* unit : {"millimeters", "inches", "meters", "mils"})
            Units::DefineUnit(UnitDefinition(unit, Units::k_LengthType, 1.0));
        // A unit of another type, which must not turn up in the list of import units.
        Units::DefineUnit(UnitDefinition("degrees", 3, 1.0));
        Units::SetDefaultUnit(Units::k_LengthType, "millimeters");
        // Comes after the units, so the table is filled before the first sheet is made.
        UseDrawing(nullptr);
    }
    // The script front end is a member of this fixture, so it has to be taken out of the
    // process-wide slot before the fixture is destroyed.
    void TearDown() override
    {
        AfxSetFrontEnd(m_Previous);
        Units::ClearUnits();
    }

    // A drawing of only a header naming its code page; none: the kit's defaults (inches,
    // dos850).
    void UseDrawing(const char* codePage)
    {
        const std::string path = (m_Folder / "sheet.dxf").string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before AcadModel opens it.
        if (codePage)
            std::ofstream(path) << "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n"
                                << "  9\n$INSUNITS\n 70\n4\n  9\n$DWGCODEPAGE\n  3\n"
                                << codePage << "\n  0\nENDSEC\n  0\nEOF\n";
        m_Drawing = std::make_unique<AcadModel>(codePage ? path.c_str() : nullptr, KS_KIT_DIR);
        ASSERT_FALSE(m_Drawing->HasError()) << m_Drawing->GetErrorMessage().ToUtf8();
        m_Sheet = std::make_unique<DxfImportPropSheet>(&m_Layers, &m_Target, m_Drawing.get());
    }

    // Shows the sheet under a script and returns how it was closed. A script error fails the test
    // here, so tests that expect such an error load the script and call DoModal themselves.
    int Run(const std::string& script)
    {
        m_Script.LoadText(script, "sheet");
        const int result = m_Sheet->DoModal();
        EXPECT_EQ("", m_Script.GetError());
        return result;
    }

    CWnd* Control(CPropertyPage& page, int id) { return page.GetDlgItem(id); }
    COrvaneGrid& Grid() { return *m_Sheet->GetLayerPage().GetGrid(); }
    // Reads a grid row as texts. Column 1 is a check box, so its state is written as [x] or [ ].
    std::vector<std::string> Row(int row)
    {
        std::vector<std::string> cells;
        for (int c = 0; c < Grid().GetCols(); ++c)
            cells.push_back(c == 1 ? (Grid().GetCellCheck(row, c) ? "[x]" : "[ ]")
                                   : Grid().GetCellText(row, c));
        return cells;
    }
    // A control that is missing or is no combo box gives an empty list, which then fails the
    // comparison in the caller.
    std::vector<std::string> ListItems(CPropertyPage& page, int id)
    {
        auto* list = dynamic_cast<CComboBox*>(page.GetDlgItem(id));
        std::vector<std::string> items;
        for (int i = 0; list && i < list->GetCount(); ++i)
            items.push_back(list->GetLBText(i));
        return items;
    }
    // Returns a copy, so callers can hold it in a reference whatever happens to the map. The key
    // is the name as displayed, in UTF-8; at() throws when there is no such key.
    LayerSelectionInfo Record(const char* key)
    {
        return m_Sheet->GetLayerSelection().at(AString::FromUtf8(key));
    }

    // Members are destroyed from the bottom up: the sheet goes before the drawing, target and
    // layers it points to, and the folder goes after the drawing read from it.
    kstest::TempFolder m_Folder{"import_sheet"};
    CScriptFrontEnd m_Script;
    CFrontEnd* m_Previous = nullptr;
    kstest::FakeLayers m_Layers;
    kstest::FakeTarget m_Target;
    std::unique_ptr<AcadModel> m_Drawing;
    std::unique_ptr<DxfImportPropSheet> m_Sheet;
};

// The script never leaves the first page, so the checks show that the other two are created
// without being visited.
TEST_F(ImportSheetTest, StartBuildsEveryPageAndOffersOnlyOkAndCancel)
{
    ASSERT_EQ(IDOK, Run("ok"));
    EXPECT_EQ("DXF/DWG Import", m_Sheet->GetWindowText());
    const char* captions[] = {"DWG/DXF Layer Selection", "Options", "Language"};
    for (int i = 0; i < 3; ++i)
    {
        CPropertyPage* page = m_Sheet->GetPage(i);
        EXPECT_EQ(captions[i], page->GetCaption());
        EXPECT_TRUE(page->IsCreated()) << captions[i];
        EXPECT_EQ(0u, page->m_psp.dwFlags & PSP_HASHELP) << captions[i];
    }
    EXPECT_EQ(0, m_Sheet->GetActiveIndex());
    // Listing all controls of the sheet itself shows that there is no button besides these two,
    // such as Apply or Help.
    std::vector<int> buttons;
    for (const auto& control : m_Sheet->GetControls())
        buttons.push_back(control->GetDlgCtrlID());
    EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL}), buttons);
    // The same sheet object can be run a second time.
    EXPECT_EQ(IDCANCEL, Run("cancel"));

    // Cleared first, so the text compared below is what the destruction of the sheet writes.
    win::ClearDebugOutput();
    m_Sheet.reset();
    EXPECT_EQ("This is a debug string", win::GetDebugOutput());
}

TEST_F(ImportSheetTest, OptionsStartWithTheirDefaults)
{
    ASSERT_EQ(IDOK, Run("ok"));
    DxfOptionsPP& options = m_Sheet->GetOptionsPage();
    EXPECT_EQ(AString("millimeters"), m_Sheet->GetImportUnits()) << "the list was not touched";
    EXPECT_EQ("inches", Control(options, IDC_DRAWING_UNITS)->GetWindowText());
    // The list is sorted by name, not in the order of definition, and leaves out degrees.
    EXPECT_EQ((std::vector<std::string>{"inches", "meters", "millimeters", "mils"}),
              ListItems(options, IDC_IMPORT_UNITS));
    EXPECT_EQ("millimeters", Control(options, IDC_IMPORT_UNITS)->GetWindowText());
    const std::vector<int> values = {
        m_Sheet->GetAutoDetectClosed(), m_Sheet->GetUnionOverlapping(), m_Sheet->GetSelfStitch(),
        m_Sheet->GetDefeature(),        m_Sheet->GetRoundCoordinates(), m_Sheet->GetRoundDigits(),
        m_Sheet->GetFilledPolygons(),   m_Sheet->GetSheetBodies(),      m_Sheet->GetImportMethod()};
    // In the order of the getters above: closed detection and self-stitching are on, rounding is
    // off but has 4 digits ready, and the import method is 1.
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0, 0, 4, 0, 0, 1}), values);
    EXPECT_EQ(0.0, m_Sheet->GetDefeatureDistance());
    // The distance and digit fields start disabled because their check boxes are off.
    for (int id : {IDC_UNION, IDC_DEFEATURE_DISTANCE, IDC_ROUND_DIGITS})
        EXPECT_FALSE(Control(options, id)->IsWindowEnabled()) << id;
    EXPECT_EQ("0", Control(options, IDC_DEFEATURE_DISTANCE)->GetWindowText());
    EXPECT_EQ("4", Control(options, IDC_ROUND_DIGITS)->GetWindowText());
    // The host has been asked about the import method once, even though the sheet has also been
    // run.
    EXPECT_EQ((std::vector<int>{DxfImportPropSheet::k_ImportMethodEntry}),
              m_Target.m_Services.m_EntriesAsked);
}

// Three sources are tried in turn: a choice from the list wins, then the default length unit, and
// without either the answer is "unknown".
TEST_F(ImportSheetTest, ImportUnitsAreTheChoiceTheDefaultOrUnknown)
{
    ASSERT_EQ(IDOK, Run("page 1\nchoose 206 mils\nok"));
    EXPECT_EQ(AString("mils"), m_Sheet->GetImportUnits());

    // Inches are defined but never made the default, so the list has an entry and still shows no
    // selection.
    Units::ClearUnits();
    Units::DefineUnit(UnitDefinition("inches", Units::k_LengthType, 0.0254));
    UseDrawing(nullptr);
    ASSERT_EQ(IDOK, Run("ok"));
    EXPECT_EQ(AString("unknown"), m_Sheet->GetImportUnits()) << "no default length unit";
    EXPECT_EQ("", Control(m_Sheet->GetOptionsPage(), IDC_IMPORT_UNITS)->GetWindowText());
}

// A row that ends in IDCANCEL proves that ok was refused: had it closed the sheet, the result
// would be IDOK and the cancel would not be reached.
TEST_F(ImportSheetTest, ValueOutOfRangeShowsTheMessageAndKeepsTheSheetOpen)
{
    struct Row
    {
        const char* m_Name;
        const char* m_Script;
        int m_Result;
        std::vector<std::string> m_Messages;
    };
    // The values sit just outside the limits: 1e12 is one more than the largest distance, and 100
    // is one more than the largest digit count. The fourth row shows that 99 is accepted and that
    // the sheet can still be closed with OK after a message.
    const Row rows[] = {
        {"distance_negative",
         "page 1\nclick 212\nset 209 -1\nok\ncancel",
         IDCANCEL,
         {"Enter a number between 0 and 999999999999."}},
        {"distance_too_far",
         "page 1\nclick 212\nset 209 1e12\nok\ncancel",
         IDCANCEL,
         {"Enter a number between 0 and 999999999999."}},
        {"digits_100",
         "page 1\nclick 210\nset 211 100\nok\ncancel",
         IDCANCEL,
         {"Enter a number between 0 and 99."}},
        {"mended_after_the_message",
         "page 1\nclick 210\nset 211 100\nok\nset 211 99\nok",
         IDOK,
         {"Enter a number between 0 and 99."}},
        // A bad value in a disabled field still counts.
        {"disabled_distance",
         "page 1\nclick 212\nset 209 -1\nclick 212\nok\ncancel",
         IDCANCEL,
         {"Enter a number between 0 and 999999999999.",
          "Enter a number between 0 and 999999999999."}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_Name);
        // A fresh sheet for each row, so that a bad value left by one script cannot affect the
        // next.
        UseDrawing(nullptr);
        EXPECT_EQ(row.m_Result, Run(row.m_Script));
        EXPECT_EQ(row.m_Messages, m_Script.GetMessages());
    }
}

// The distance is switched on, set and switched off again, while the digits stay on. The distance
// of 2.5 survives in the field and in the getter although its option reads 0, so callers have to
// look at the switch before using the value.
TEST_F(ImportSheetTest, CheckBoxesEnableTheirFieldsWhichKeepTheirValues)
{
    ASSERT_EQ(IDOK, Run("page 1\nclick 212\nset 209 2.5\nclick 212\nclick 210\nset 211 7\nok"));
    DxfOptionsPP& options = m_Sheet->GetOptionsPage();
    EXPECT_FALSE(Control(options, IDC_DEFEATURE_DISTANCE)->IsWindowEnabled());
    EXPECT_EQ("2.5", Control(options, IDC_DEFEATURE_DISTANCE)->GetWindowText());
    EXPECT_EQ(0, m_Sheet->GetDefeature());
    EXPECT_EQ(2.5, m_Sheet->GetDefeatureDistance());
    EXPECT_TRUE(Control(options, IDC_ROUND_DIGITS)->IsWindowEnabled());
    EXPECT_EQ(1, m_Sheet->GetRoundCoordinates());
    EXPECT_EQ(7, m_Sheet->GetRoundDigits());
}

// The controls are hidden just when the host has the entry and answers true. The third row sets
// the answer to true without an entry, and the controls are shown.
TEST_F(ImportSheetTest, HostDecidesWhetherTheImportMethodIsShown)
{
    struct Row
    {
        const char* m_Name;
        bool m_HasEntry;
        bool m_Answer;
        const char* m_Script;
        bool m_Hidden;
        int m_Method;
    };
    const Row rows[] = {
        {"hidden_keeps_the_default", true, true, "ok", true, 1},
        {"shown_script_picked", true, false, "page 1\nclick 222\nok", false, 0},
        {"no_entry_shows_it", false, true, "page 1\nclick 223\nclick 220\nok", false, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_Name);
        // New services clear the lists of questions asked. Entry and answer have to be set before
        // UseDrawing, because the sheet asks while it is being constructed.
        m_Target.m_Services = kstest::FakeServices();
        m_Target.m_Services.m_HasEntry = row.m_HasEntry;
        m_Target.m_Services.m_Answer = row.m_Answer;
        UseDrawing(nullptr);
        // Checked before the script runs, which shows that the question does not wait for the
        // sheet to open.
        EXPECT_EQ((std::vector<int>{DxfImportPropSheet::k_ImportMethodEntry}),
                  m_Target.m_Services.m_EntriesAsked);
        // The second question depends on the first: without the entry the host is not queried.
        EXPECT_EQ(row.m_HasEntry ? std::vector<int>{DxfImportPropSheet::k_HideImportMethodQuery}
                                 : std::vector<int>{},
                  m_Target.m_Services.m_QueriesAsked);
        ASSERT_EQ(IDOK, Run(row.m_Script));
        for (int id : {IDC_SHEET_BODIES, IDC_IMPORT_METHOD_LABEL, IDC_IMPORT_METHOD_SCRIPT,
                       IDC_IMPORT_METHOD_ACIS})
            EXPECT_EQ(row.m_Hidden, !Control(m_Sheet->GetOptionsPage(), id)->IsWindowVisible())
                << id;
        EXPECT_EQ(row.m_Method, m_Sheet->GetImportMethod());
    }
    // The sheet of the last row is still there, and its script ticked the sheet bodies box.
    EXPECT_EQ(1, m_Sheet->GetSheetBodies());
    // A hidden control cannot be used.
    m_Target.m_Services.m_Answer = true;
    m_Target.m_Services.m_HasEntry = true;
    UseDrawing(nullptr);
    // Run would report the script error as a failure, so the steps are written out. The error
    // stops the script at its second line and the sheet closes with IDCANCEL.
    m_Script.LoadText("page 1\nclick 222\nok", "sheet");
    EXPECT_EQ(IDCANCEL, m_Sheet->DoModal());
    EXPECT_EQ("sheet:2: control 222 is hidden", m_Script.GetError());
}

// Layers go in as Top, Inner, Mask and come out sorted by name. The second Top carries other
// values, and row 2 shows that none of them replaced the first.
TEST_F(ImportSheetTest, LayerRowsShowTheRecordsInMapOrder)
{
    // The one name the host knows, so "Layer Exists" reads yes for Top and no for the other two.
    m_Layers.m_Names = {"Top"};
    m_Sheet->AddLayer("Top", true, 0, true);
    m_Sheet->AddLayer("Inner", false, 2, false);
    m_Sheet->AddLayer("Mask", true, 16, true);
    m_Sheet->AddLayer("Top", false, 3, false);
    ASSERT_EQ(IDOK, Run("ok"));
    ASSERT_EQ(3, Grid().GetRows()) << "a name added again keeps its first record";
    EXPECT_EQ(
        (std::vector<std::string>{"Inner", "[ ]", "Inner", "no", "metalized signal", "scratch"}),
        Row(0));
    EXPECT_EQ((std::vector<std::string>{"Mask", "[x]", "Mask", "no", "other", "paint"}), Row(1));
    EXPECT_EQ((std::vector<std::string>{"Top", "[x]", "Top", "yes", "signal", "paint"}), Row(2));
    const std::vector<std::string> captions = {"Input Layer Name", "Include",    "New Layer Name",
                                               "Layer Exists",     "Layer Type", "Paint/Scratch"};
    // Two rules hold together: no column is narrower than three quarters of its ideal width, and
    // the six widths add up to the client width exactly, with no pixel left over.
    int total = 0;
    for (int c = 0; c < 6; ++c)
    {
        EXPECT_EQ(captions[c], Grid().GetColumnCaption(c));
        EXPECT_EQ(c == 1 || c == 2, Grid().IsColumnEnabled(c)) << c;
        EXPECT_EQ(c >= 3, Grid().IsColumnLeftJustified(c)) << c;
        EXPECT_FALSE(Grid().IsColumnHidden(c));
        EXPECT_GE(Grid().GetColumnWidth(c), Grid().GetIdealColumnWidth(c, 0) * 3 / 4) << c;
        total += Grid().GetColumnWidth(c);
    }
    EXPECT_EQ(CTableControl::ColumnType::k_Checkbox, Grid().GetColumnType(1));
    EXPECT_EQ(CTableControl::ColumnType::k_Pushbutton, Grid().GetColumnType(2));
    EXPECT_EQ(Grid().GetClientWidth(), total) << "the columns fill the grid";
    // Without a pick, the destination is the layer's own name.
    const LayerSelectionInfo& top = Record("Top");
    EXPECT_EQ(AString("Top"), top.GetDest());
    EXPECT_TRUE(top.GetImport());
    EXPECT_EQ(0, top.GetLayerType());
}

// A single click acts on Include and on the new name, and a double click acts on Paint/Scratch.
// The rows start from a layer that is included and painted, so each difference from true, true,
// "Top" is the effect of the script.
TEST_F(ImportSheetTest, GridClicksToggleAndPick)
{
    struct Row
    {
        const char* m_Name;
        const char* m_Script;
        // What the host's picker returns. An empty optional stands for a cancelled pick, which has
        // to leave the record as it was.
        std::optional<AString> m_Picked;
        bool m_Import;
        bool m_Paint;
        const char* m_Dest;
        bool m_DestSelected;
    };
    // Clicking Include twice restores it, which shows that a click toggles the flag instead of
    // setting it.
    const Row rows[] = {
        {"include_twice_restores",
         "click-cell 202 0 1\nclick-cell 202 0 1\nok",
         {},
         true,
         true,
         "Top",
         false},
        {"include_once", "click-cell 202 0 1\nok", {}, false, true, "Top", false},
        {"other_columns_do_nothing",
         "click-cell 202 0 0\nclick-cell 202 0 3\nclick-cell 202 0 4\nclick-cell 202 0 5\n"
         "double-click-cell 202 0 1\nok",
         {},
         true,
         true,
         "Top",
         false},
        {"double_click_paint", "double-click-cell 202 0 5\nok", {}, true, false, "Top", false},
        {"picked_destination", "click-cell 202 0 2\nok", AString("Bottom"), true, true, "Bottom",
         true},
        {"picker_cancelled", "click-cell 202 0 2\nok", {}, true, true, "Top", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_Name);
        UseDrawing(nullptr);
        m_Sheet->AddLayer("Top", true, 0, true);
        m_Target.m_PickedName = row.m_Picked;
        ASSERT_EQ(IDOK, Run(row.m_Script));
        const LayerSelectionInfo& top = Record("Top");
        EXPECT_EQ(row.m_Import, top.GetImport());
        EXPECT_EQ(row.m_Paint, top.GetPaint());
        EXPECT_EQ(AString(row.m_Dest), top.GetDest());
        EXPECT_EQ(row.m_DestSelected, top.GetDestSelected());
        // Record and grid are compared separately, because a click has to change the one and
        // redraw the other.
        EXPECT_EQ(row.m_Dest, Grid().GetCellText(0, 2)) << "the row shows the record";
        EXPECT_EQ(row.m_Paint ? "paint" : "scratch", Grid().GetCellText(0, 5));
    }
    EXPECT_EQ(1, m_Target.m_PickModes.back());
}

// The switch is set after SetUp has already made the sheet, so it has to be read later than
// construction.
TEST_F(ImportSheetTest, TargetHidingColumnsLeavesNameAndInclude)
{
    m_Target.m_HidesLayerColumns = true;
    m_Sheet->AddLayer("Top", true, 0, true);
    // Include still works by its column number, since hiding columns does not renumber the others.
    ASSERT_EQ(IDOK, Run("click-cell 202 0 1\nok"));
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(c >= 2, Grid().IsColumnHidden(c)) << c;
    // The two columns left share the full width of the grid.
    EXPECT_EQ(Grid().GetClientWidth(), Grid().GetColumnWidth(0) + Grid().GetColumnWidth(1));
    EXPECT_FALSE(Record("Top").GetImport());
    // A click on a hidden column is a script error, so DoModal is called without Run, which
    // expects none.
    m_Script.LoadText("click-cell 202 0 2", "sheet");
    EXPECT_EQ(IDCANCEL, m_Sheet->DoModal());
    EXPECT_EQ("sheet:1: column 2 of grid 202 is hidden", m_Script.GetError());
}

// One layer has a destination picked by the user and the other does not, so each change of code
// page shows both behaviours.
TEST_F(ImportSheetTest, NamesDecodeThroughTheDrawingsPageAndAPickedPage)
{
    UseDrawing("ascii");
    m_Sheet->AddLayer("Plain", true, 0, true);
    m_Sheet->AddLayer(AString(k_Cp1251Name), true, 0, true);
    m_Target.m_PickedName = AString("Chosen");
    // "Plain" sorts before the name that starts with byte 0xD1, so row 0 is the one that gets the
    // picked destination.
    ASSERT_EQ(IDOK, Run("click-cell 202 0 2\nok"));
    // Not ASCII: the raw name is the display name and the destination.
    const AString raw(k_Cp1251Name);
    EXPECT_EQ(raw, Record(raw.ToUtf8().c_str()).GetDest());
    EXPECT_EQ(AString("Chosen"), Record("Plain").GetDest());

    LayerSelectionPP& page = m_Sheet->GetLayerPage();
    // Decoding again moves the record to a new key, the readable name, while the source keeps the
    // raw bytes that identify the layer in the drawing.
    EXPECT_TRUE(page.ApplyCodePage("ANSI_1251"));
    const LayerSelectionInfo& decoded = Record("Слой");
    EXPECT_EQ(raw, decoded.GetSource());
    EXPECT_EQ(AString::FromUtf8("Слой"), decoded.GetDest()) << "an unpicked destination follows";
    EXPECT_EQ(AString("Chosen"), Record("Plain").GetDest()) << "a picked one stays";
    EXPECT_EQ("Слой", Grid().GetCellText(1, 2));
    // Still two records, so the entry under the raw name was replaced and not left beside the new
    // one.
    EXPECT_EQ(2u, m_Sheet->GetLayerSelection().size());

    // Back to a page that cannot read it: the raw name again, and false.
    EXPECT_FALSE(page.ApplyCodePage("ascii"));
    EXPECT_EQ(raw, Record(raw.ToUtf8().c_str()).GetDisplaySource());
    EXPECT_FALSE(page.ApplyCodePage("no such page"));

    // Through the drawing's own page the decoded name is the default destination.
    UseDrawing("ansi_1251");
    m_Sheet->AddLayer(raw, true, 0, true);
    EXPECT_EQ(AString::FromUtf8("Слой"), Record("Слой").GetDest());
    EXPECT_FALSE(Record("Слой").GetDestSelected());
}

// Byte 0xE9 depends on the code page, while the \U+00E9 escape gives é under either of them.
// Switching from 1251 to 1252 therefore makes two different names equal.
TEST_F(ImportSheetTest, NamesThatDecodeAlikeAllStay)
{
    // Under 1251 these read "Cuй" and "Cué"; under 1252 both read "Cué".
    UseDrawing("ansi_1251");
    m_Sheet->AddLayer("Cu\\U+00E9", true, 0, true);
    m_Sheet->AddLayer("Cu\xE9", false, 0, true);
    ASSERT_EQ(IDOK, Run("ok"));
    ASSERT_EQ(2u, m_Sheet->GetLayerSelection().size());
    // Both names can be read under 1252, but they collide, and this too is reported as false.
    // Neither record may be dropped, since each stands for a different layer of the drawing.
    EXPECT_FALSE(m_Sheet->GetLayerPage().ApplyCodePage("ansi_1252"));
    const LayerSelectionMap map = m_Sheet->GetLayerSelection();
    ASSERT_EQ(2u, map.size());
    for (const auto& [key, record] : map)
        EXPECT_EQ(AString::FromUtf8("Cué"), record.GetDisplaySource());
    // The raw source names still tell the two layers apart when their display names no longer do.
    EXPECT_EQ((std::vector<AString>{"Cu\\U+00E9", "Cu\xE9"}),
              m_Sheet->GetLayerPage().GetSourceLayerNames());

    // Two names that one page already reads alike both get rows.
    UseDrawing("ansi_1252");
    m_Sheet->AddLayer("Cu\\U+00E9", true, 0, true);
    m_Sheet->AddLayer("Cu\xE9", false, 0, true);
    EXPECT_EQ(2u, m_Sheet->GetLayerSelection().size());
}

// With the filter on, the list offers the pages under which the drawing's layer names can be read,
// together with the drawing's own page.
TEST_F(ImportSheetTest, LanguageListFollowsTheFilter)
{
    // Each call makes a new sheet, so a returned page is good until the next call. That is why the
    // filtered items are copied into a vector before the sheet is replaced.
    auto runOnCyrillicDrawing = [this](const char* script) -> DxfLangPP&
    {
        UseDrawing("ansi_1251");
        m_Sheet->AddLayer(AString(k_Cp1251Name), true, 0, true);
        m_Sheet->AddLayer("Top", true, 0, true);
        EXPECT_EQ(IDOK, Run(script));
        return m_Sheet->GetLanguagePage();
    };
    DxfLangPP& language = runOnCyrillicDrawing("page 2\nok");
    EXPECT_EQ("ansi_1251", Control(language, IDC_DRAWING_CODE_PAGE)->GetWindowText());
    const std::vector<std::string> filtered = ListItems(language, IDC_IMPORT_CODE_PAGE);
    // Counts instead of searching, so a page listed twice would fail as well.
    auto listed = [](const std::vector<std::string>& items, const char* page)
    { return std::count(items.begin(), items.end(), page); };
    // Page 1252 is offered although it would show the wrong letters: the filter tests whether the
    // bytes can be decoded, not whether the result makes sense.
    EXPECT_EQ(1, listed(filtered, "ansi_1251"));
    EXPECT_EQ(1, listed(filtered, "ansi_1252"));
    EXPECT_EQ(0, listed(filtered, "ascii")) << "0xD1 is no ASCII";
    EXPECT_EQ("ansi_1251", Control(language, IDC_IMPORT_CODE_PAGE)->GetWindowText());

    // Control 218 is the filter's check box, which starts ticked. One click lifts the filter and
    // shows all 41 pages.
    DxfLangPP& unfiltered = runOnCyrillicDrawing("page 2\nclick 218\nok");
    EXPECT_EQ(41u, ListItems(unfiltered, IDC_IMPORT_CODE_PAGE).size());
    EXPECT_EQ(0, unfiltered.GetFilter());
    // Filtering again has to bring back the same list and keep the current page selected.
    DxfLangPP& again = runOnCyrillicDrawing("page 2\nclick 218\nclick 218\nok");
    EXPECT_EQ(filtered, ListItems(again, IDC_IMPORT_CODE_PAGE));
    EXPECT_EQ("ansi_1251", Control(again, IDC_IMPORT_CODE_PAGE)->GetWindowText());

    // The drawing's own page stays listed when its names fail under it.
    UseDrawing("ascii");
    m_Sheet->AddLayer(AString(k_Cp1251Name), true, 0, true);
    ASSERT_EQ(IDOK, Run("ok"));
    const std::vector<std::string> withOwn =
        ListItems(m_Sheet->GetLanguagePage(), IDC_IMPORT_CODE_PAGE);
    EXPECT_EQ(1, listed(withOwn, "ascii"));
    EXPECT_EQ("ascii", Control(m_Sheet->GetLanguagePage(), IDC_IMPORT_CODE_PAGE)->GetWindowText());

    // ASCII names decode under every page.
    UseDrawing(nullptr);
    m_Sheet->AddLayer("Layer1", true, 0, true);
    ASSERT_EQ(IDOK, Run("ok"));
    EXPECT_EQ(41u, ListItems(m_Sheet->GetLanguagePage(), IDC_IMPORT_CODE_PAGE).size());
}

// The script goes from the language page straight back to the layer page. Choosing the page in the
// list is enough to update the record, its unpicked destination and the grid text, before OK is
// pressed.
TEST_F(ImportSheetTest, PickingACodePageRedecodesTheLayerPageAtOnce)
{
    UseDrawing("ascii");
    m_Sheet->AddLayer(AString(k_Cp1251Name), true, 0, true);
    ASSERT_EQ(IDOK, Run("page 2\nclick 218\nchoose 217 ansi_1251\npage 0\nok"));
    EXPECT_EQ("Слой", Grid().GetCellText(0, 2));
    EXPECT_EQ(AString::FromUtf8("Слой"), Record("Слой").GetDest());
    EXPECT_EQ("ansi_1251", m_Sheet->GetLanguagePage().GetImportCodePage());
}
} // namespace
