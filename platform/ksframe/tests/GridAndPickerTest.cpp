/*
 * Tests the grid's column setup and width sharing, and the layer picker's dialog flow. The grid
 * tests need no window: columns come from a text of type and caption pairs, and widths are counted
 * in character cells. The picker tests replace the global front end with a scripted one, which
 * plays the user's part while DoModal runs and collects the messages shown.
 */
#include "afx/ScriptFrontEnd.h"
#include "ksframe/LayerPicker.h"
#include "ksframe/OrvaneGrid.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
int TotalWidth(const COrvaneGrid& grid)
{
    int total = 0;
    for (int c = 0; c < grid.GetCols(); ++c)
        total += grid.GetColumnWidth(c);
    return total;
}

TEST(OrvaneGridTest, ColumnsComeFromTheInitialisationText)
{
    COrvaneGrid grid;
    // Slider is not an accepted column type, and one such line makes the whole text fail.
    EXPECT_FALSE(grid.SetInitData("Text\tName\nSlider\tLevel\n"));
    ASSERT_TRUE(grid.SetInitData("Text\tName\nCheckbox\tOn\nPushbutton\tTarget\n"));
    ASSERT_EQ(3, grid.GetCols());
    EXPECT_EQ("Target", grid.GetColumnCaption(2));
    EXPECT_EQ(CTableControl::ColumnType::k_Checkbox, grid.GetColumnType(1));
    grid.SetRows(2);
    // Six UTF-8 bytes make two characters of two cells each, so this text measures 4 cells rather
    // than 6 or 2.
    grid.SetCellText(1, 2, "\xE4\xB8\xAD\xE6\x96\x87"); // two wide characters
    grid.SetCellCheck(0, 1, true);
    // Row 5 lies outside the two rows set, so the write is dropped and the later read gives an
    // empty text.
    grid.SetCellText(5, 0, "outside");
    EXPECT_TRUE(grid.GetCellCheck(0, 1));
    EXPECT_EQ("", grid.GetCellText(5, 0));
    EXPECT_EQ(4 + 2, grid.GetIdealColumnWidth(0, 0)) << "the caption, padded";
    EXPECT_EQ(4 + 4 + 2, grid.GetIdealColumnWidth(2, 0)) << "the widest cell in its button";
    // The last argument acts as a lower bound: the caption needs only 6 cells, so 12 wins.
    EXPECT_EQ(12, grid.GetIdealColumnWidth(0, 12));
}

TEST(OrvaneGridTest, FittingSharesTheClientWidthByIdealWidths)
{
    COrvaneGrid grid;
    grid.Attach(nullptr, 1, {0, 0, 168, 80}); // 42 cells, 40 inside the frame
    ASSERT_TRUE(grid.SetInitData("Text\tA\nText\tBBBB\nText\tCCCCCCCCCC\n"));
    ASSERT_EQ(40, grid.GetClientWidth());
    // The ideal widths add up to 21, so the first share is 40 * 3 / 21 = 5. The rounded shares
    // total 38, and the two cells left over go to the first two columns.
    grid.FitColumnsInClientRect(3, 0);
    EXPECT_EQ(40, TotalWidth(grid));
    EXPECT_LT(grid.GetColumnWidth(0), grid.GetColumnWidth(1));
    EXPECT_LT(grid.GetColumnWidth(1), grid.GetColumnWidth(2));
    // 3, 6 and 12 ideal cells: shares of 40 rounded down (5, 11, 22), the rest from the left.
    EXPECT_EQ(
        (std::vector<int>{6, 12, 22}),
        (std::vector<int>{grid.GetColumnWidth(0), grid.GetColumnWidth(1), grid.GetColumnWidth(2)}));

    // A hidden column takes no share, so the remaining two must fill all 40 cells between them.
    grid.HideColumn(2, true);
    grid.FitColumnsInClientRect(3, 0);
    EXPECT_EQ(0, grid.GetColumnWidth(2));
    EXPECT_EQ(40, TotalWidth(grid));
    // A non-zero width replaces the sharing: two shown columns of 9 give 18, and the rest of the
    // client area stays unused.
    grid.FitColumnsInClientRect(3, 9);
    EXPECT_EQ(18, TotalWidth(grid)) << "a width of its own for every shown column";
}

class LayerPickerTest : public ::testing::Test
{
protected:
    // The front end is process-wide, so the previous one is kept and put back, or later tests
    // would talk to a destroyed script.
    void SetUp() override { m_Previous = AfxSetFrontEnd(&m_Script); }
    void TearDown() override { AfxSetFrontEnd(m_Previous); }
    CScriptFrontEnd m_Script;
    CFrontEnd* m_Previous = nullptr;
};

TEST_F(LayerPickerTest, PicksALayerOrTakesANewName)
{
    struct Row
    {
        const char* m_Script;
        int m_Result;
        const char* m_Name;
        std::size_t m_Messages;
    };
    // In the last row, ok without a name brings up a message and leaves the dialog open, which is
    // why the script needs a cancel to end it.
    const Row rows[] = {
        {"choose 1001 bottom\nok", IDOK, "Bottom", 0},
        {"set 1001 \"New layer\"\nok", IDOK, "New layer", 0},
        {"ok\ncancel", IDCANCEL, "", 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_Script);
        CLayerPickerDlg picker({AString("Top"), AString("Bottom")});
        // The script has to be loaded before DoModal, which takes its input from it.
        m_Script.LoadText(row.m_Script, "picker");
        EXPECT_EQ(row.m_Result, picker.DoModal());
        // An empty error shows that the script's steps ran without complaint, so the result is not
        // the outcome of a script failure.
        EXPECT_EQ("", m_Script.GetError());
        EXPECT_EQ(AString::FromUtf8(row.m_Name), picker.GetName());
        EXPECT_EQ(row.m_Messages, m_Script.GetMessages().size());
        EXPECT_EQ("Pick Layer", picker.GetWindowText());
    }
}
} // namespace
