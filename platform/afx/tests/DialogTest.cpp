/*
 * Plays scripts against real dialogs, pages and sheets and checks the results, exchanged values,
 * messages, focus and error texts. The fixture installs its own script front end before each test
 * and puts the earlier one back afterwards; its Run loads a script and calls DoModal, which
 * returns when the script closes the dialog or an action fails. The form, page and grid classes
 * keep what happened to them in public members, which the tests read after the run. The last two
 * tests call the combo box and the text functions directly, without a dialog.
 */
#include "AfxTestResource.h"
#include "afx/Controls.h"
#include "afx/DataExchange.h"
#include "afx/ModuleState.h"
#include "afx/PropertySheet.h"
#include "afx/ScriptFrontEnd.h"
#include "afx/TextWidth.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

namespace
{
// A form with one member per kind of exchange.
class FormDialog : public CDialog
{
public:
    FormDialog() : CDialog(IDD_TEST_FORM) {}

    bool OnInitDialog() override
    {
        // The items go in before the base call, because that moves the members into the controls
        // and "Gamma" must be in the list by then to be selected.
        auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_LIST));
        for (const char* item : {"beta", "Gamma", "alpha"})
            list->AddString(item);
        return CDialog::OnInitDialog();
    }

    std::string m_Name = "start";
    std::string m_Shown = "shown";
    double m_Distance = 0.5;
    unsigned m_Digits = 4;
    int m_Flag = BST_UNCHECKED;
    std::string m_ListText = "Gamma";
    // The position of the checked button within its group, not a control id: 0 is the first radio
    // button.
    int m_Radio = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Each range check follows the exchange of its own control, so that a failure puts the
        // focus there. The order also decides which error is reported: with both numbers bad, the
        // distance is met first and the digits are not reached.
        DDX_Text(pDX, IDC_NAME, m_Name);
        DDX_Text(pDX, IDC_SHOWN_ONLY, m_Shown);
        DDX_Text(pDX, IDC_DISTANCE, m_Distance);
        DDV_MinMaxDouble(pDX, m_Distance, 0, 1000);
        DDX_Text(pDX, IDC_DIGITS, m_Digits);
        DDV_MinMaxUInt(pDX, m_Digits, 0, 99);
        DDX_Check(pDX, IDC_FLAG, m_Flag);
        DDX_CBString(pDX, IDC_LIST, m_ListText);
        DDX_Radio(pDX, IDC_FIRST_RADIO, m_Radio);
    }
};

// A grid of one visible and one hidden column, a row per line of its initialisation text.
class TestTable : public CTableControl
{
public:
    bool SetInitData(std::string_view data) override
    {
        std::istringstream lines{std::string(data)};
        // A line break at the end adds no further row, and empty data gives a grid without rows.
        // Rows are appended, so a second call would add to the first.
        for (std::string line; std::getline(lines, line);)
            m_Rows.push_back(line);
        return true;
    }
    int GetRows() const override { return static_cast<int>(m_Rows.size()); }
    int GetCols() const override { return 2; }
    std::string GetColumnCaption(int) const override { return "Name"; }
    ColumnType GetColumnType(int) const override { return ColumnType::k_Text; }
    int GetColumnWidth(int) const override { return 10; }
    bool IsColumnEnabled(int) const override { return true; }
    // Column 1 exists but is hidden, which lets the tests tell a hidden column from one out of
    // range (2).
    bool IsColumnHidden(int column) const override { return column == 1; }
    bool IsColumnLeftJustified(int) const override { return true; }
    std::string GetCellText(int row, int) const override { return m_Rows[row]; }
    bool GetCellCheck(int, int) const override { return false; }

    std::vector<std::string> m_Rows;
};

// The initializer runs before main starts the tests, so the class name is known by the time a
// dialog template asks for it. The value itself does not matter.
const bool k_TableRegistered = []
{
    AfxRegisterControlClass("TestTable", [] { return std::unique_ptr<CWnd>(new TestTable); });
    return true;
}();

class FormPage : public CPropertyPage
{
public:
    FormPage() : CPropertyPage(IDD_TEST_FORM) {}
    bool OnInitDialog() override
    {
        // Counts how often the page is built, to show that going back to it does not build it
        // again.
        ++m_Inits;
        return CPropertyPage::OnInitDialog();
    }
    int m_Inits = 0;
    double m_Distance = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_DISTANCE, m_Distance);
        // Narrower than the form dialog's limit for the same control id: 11 is refused here but
        // accepted there.
        DDV_MinMaxDouble(pDX, m_Distance, 0, 10);
    }
};

// A page whose button opens a form of its own, and that records its grid's events.
class SecondPage : public CPropertyPage
{
public:
    SecondPage() : CPropertyPage(IDD_TEST_SECOND) {}
    bool OnInitDialog() override
    {
        ++m_Inits;
        return CPropertyPage::OnInitDialog();
    }
    bool OnCommand(int id, int code) override
    {
        if (id != IDC_PICK || code != BN_CLICKED)
            return CPropertyPage::OnCommand(id, code);
        // The inner dialog runs inside the command handler, so the page's command does not return
        // until the picker closes. The picker is a member so that its values and result can be
        // read after the run.
        m_PickResult = m_Picker.DoModal();
        return true;
    }
    void OnControlEvent(int id, int event, long row, long column) override
    {
        m_Events.emplace_back(id, event, row, column);
    }
    int m_Inits = 0;
    FormDialog m_Picker;
    int m_PickResult = 0;
    std::vector<std::tuple<int, int, long, long>> m_Events;
};

class AfxDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Previous = AfxSetFrontEnd(&m_Script); }
    // Puts back what SetUp saved, whatever a test has installed in the meantime.
    void TearDown() override { AfxSetFrontEnd(m_Previous); }

    int Run(CDialog& dialog, const std::string& script)
    {
        // Loading starts afresh: tests run many scripts through one front end and expect only the
        // latest run's messages and error. The name "test" is what error texts begin with, as in
        // "test:1:".
        m_Script.LoadText(script, "test");
        return dialog.DoModal();
    }

    template <class T> T* Control(const CDialog& dialog, int id)
    {
        // Null when the control does not exist and also when it is of another class, so a non-null
        // result checks both.
        return dynamic_cast<T*>(dialog.GetDlgItem(id));
    }

    CScriptFrontEnd m_Script;
    CFrontEnd* m_Previous = nullptr;
};

TEST_F(AfxDialogTest, ControlsAreBuiltFromTheModulesTemplate)
{
    FormDialog form;
    // Cancelling at once is enough to build the controls and fill them from the members; they can
    // still be examined after DoModal has returned.
    ASSERT_EQ(IDCANCEL, Run(form, "cancel"));
    EXPECT_EQ("Form", form.GetWindowText());
    ASSERT_NE(nullptr, Control<CEdit>(form, IDC_SHOWN_ONLY));
    EXPECT_TRUE(Control<CEdit>(form, IDC_SHOWN_ONLY)->IsReadOnly());
    EXPECT_FALSE(Control<CEdit>(form, IDC_NAME)->IsReadOnly());
    EXPECT_TRUE(Control<CEdit>(form, IDC_DIGITS)->TakesDigitsOnly());
    EXPECT_EQ(CButton::Kind::k_CheckBox, Control<CButton>(form, IDC_FLAG)->GetKind());
    EXPECT_EQ("Flag", form.GetDlgItem(IDC_FLAG)->GetWindowText());
    EXPECT_TRUE(Control<CComboBox>(form, IDC_LIST)->IsDropList());
    EXPECT_EQ(2u, form.GetRadioGroup(IDC_FIRST_RADIO).size()) << "the third radio starts a group";
    EXPECT_FALSE(form.GetDlgItem(IDC_OFF)->IsWindowEnabled());
    EXPECT_FALSE(form.GetDlgItem(IDC_HIDDEN)->IsWindowVisible());
    EXPECT_EQ("Name", form.GetControls().front()->GetWindowText());
    // The members reached the controls at the start.
    EXPECT_EQ("0.5", form.GetDlgItem(IDC_DISTANCE)->GetWindowText());
    EXPECT_EQ("Gamma", form.GetDlgItem(IDC_LIST)->GetWindowText());
    EXPECT_EQ(BST_CHECKED, Control<CButton>(form, IDC_FIRST_RADIO)->GetCheck());
}

TEST_F(AfxDialogTest, TemplatesAreFoundThroughTheModuleState)
{
    // A library's own dialog, compiled as the resource compiler writes it.
    std::string compiled;
    // The first record is the dialog with its title and size, the second a label with the id of
    // IDC_STATIC. A separator follows each field, the last one included, and another closes the
    // record.
    for (const std::vector<std::string>& record :
         {std::vector<std::string>{"DIALOG", "Library", "", "0", "0", "100", "50"},
          std::vector<std::string>{"LTEXT", "-1", "Hello", "", "", "7", "7", "40", "8"}})
    {
        for (const std::string& field : record)
            compiled += field + k_ResourceFieldSeparator;
        compiled += k_ResourceRecordSeparator;
    }
    // The item points into the buffer of `compiled`, so the string must not change while the
    // resource is in use.
    const win::ResourceItem items[] = {
        {RT_DIALOG, 900, reinterpret_cast<const unsigned char*>(compiled.data()), compiled.size()}};
    AFX_MODULE_STATE library(true);
    // One handle serves for both the instance and its resources; the same value adds the resources
    // and removes them at the end.
    library.m_InstanceHandle = library.m_ResourceHandle = reinterpret_cast<HINSTANCE>(0x2000);
    win::AddResources(library.m_ResourceHandle, items);
    // With the test program's own state current, the library's dialog is not found.
    EXPECT_FALSE(CDialog(900).HasTemplate());
    {
        // The switch of module state lasts until the end of this block, so the earlier state is
        // back before the resources and the library's state go away.
        AFX_MANAGE_STATE(&library);
        CDialog dialog(900);
        ASSERT_TRUE(dialog.HasTemplate());
        EXPECT_EQ("Library", dialog.GetWindowText());
        EXPECT_EQ("Hello", dialog.GetTemplate()->m_Controls.at(0).m_Text);
    }
    win::RemoveResources(library.m_ResourceHandle);
}

TEST_F(AfxDialogTest, DialogsThatCannotBeBuiltDoNotRun)
{
    // All three cases answer -1, which differs from IDOK (1) and IDCANCEL (2): no template with
    // that id, a template that cannot be built, and no front end to run the dialog.
    CDialog missing(9999);
    EXPECT_EQ(-1, Run(missing, "ok"));
    CDialog unknownClass(IDD_TEST_UNKNOWN_CLASS);
    EXPECT_EQ(-1, Run(unknownClass, "ok"));
    AfxSetFrontEnd(nullptr);
    FormDialog noFrontEnd;
    EXPECT_EQ(-1, noFrontEnd.DoModal());
}

TEST_F(AfxDialogTest, ExchangeMovesValuesAndStopsAtTheFirstFailure)
{
    // Each row is a script with the result, messages and focus it must lead to. A failed check
    // keeps the dialog open, so scripts that end in a failure need a "cancel" after the "ok".
    struct Row
    {
        const char* m_Name;
        const char* m_Script;
        int m_Result;
        std::vector<std::string> m_Messages;
        int m_Focus; // control focused after a failure, 0 for none
    };
    // A decimal comma makes "1,5" no number at all, which has a message of its own. An empty
    // digits field can be typed but fails on OK. In the mended case -1 gives one message, then "
    // 1e3 " is read as 1000 despite the blanks and passes as the upper bound; the focus request
    // from the failure is still there after the dialog has closed with OK. The last row shows that
    // 0 and 99 belong to their ranges.
    const Row rows[] = {
        {"distance_below_range",
         "set 1003 -1\nok\ncancel",
         IDCANCEL,
         {"Enter a number between 0 and 1000."},
         IDC_DISTANCE},
        {"distance_not_a_number",
         "set 1003 1,5\nok\ncancel",
         IDCANCEL,
         {"Enter a number."},
         IDC_DISTANCE},
        {"digits_above_range",
         "set 1004 100\nok\ncancel",
         IDCANCEL,
         {"Enter a number between 0 and 99."},
         IDC_DIGITS},
        {"digits_empty",
         "set 1004 \"\"\nok\ncancel",
         IDCANCEL,
         {"Enter a positive whole number."},
         IDC_DIGITS},
        {"first_failure_only",
         "set 1003 2000\nset 1004 100\nok\ncancel",
         IDCANCEL,
         {"Enter a number between 0 and 1000."},
         IDC_DISTANCE},
        {"mended_then_accepted",
         "set 1003 -1\nok\nset 1003 \" 1e3 \"\nok",
         IDOK,
         {"Enter a number between 0 and 1000."},
         IDC_DISTANCE},
        {"bounds_are_inside", "set 1003 0\nset 1004 99\nok", IDOK, {}, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_Name);
        FormDialog form;
        EXPECT_EQ(row.m_Result, Run(form, row.m_Script));
        EXPECT_EQ("", m_Script.GetError());
        EXPECT_EQ(row.m_Messages, m_Script.GetMessages());
        // SetFocus leaves its request with every ancestor, so the form knows which control asked
        // last.
        CWnd* focus = form.GetFocusRequest();
        EXPECT_EQ(row.m_Focus, focus ? focus->GetDlgCtrlID() : 0);
    }

    FormDialog form;
    // Backslashes keep the inner quotes, so the name becomes a "b". ALPHA finds the item whatever
    // its case, and the member gets the item's own spelling. Control 1008 is the second button of
    // its group, hence radio value 1; 2.25 is exact in binary and can be compared directly.
    ASSERT_EQ(IDOK, Run(form, "set 1001 \"a \\\"b\\\"\"\nset 1003 2.25\nset 1004 12\nclick 1005\n"
                              "choose 1006 ALPHA\nclick 1008\nok"));
    EXPECT_EQ("a \"b\"", form.m_Name);
    EXPECT_EQ("shown", form.m_Shown);
    EXPECT_EQ(2.25, form.m_Distance);
    EXPECT_EQ(12u, form.m_Digits);
    EXPECT_EQ(BST_CHECKED, form.m_Flag);
    EXPECT_EQ("alpha", form.m_ListText);
    EXPECT_EQ(1, form.m_Radio);
    EXPECT_EQ(BST_UNCHECKED, Control<CButton>(form, IDC_FIRST_RADIO)->GetCheck());
    EXPECT_EQ(BST_UNCHECKED, Control<CButton>(form, IDC_THIRD_RADIO)->GetCheck())
        << "another group";
}

TEST_F(AfxDialogTest, ScriptErrorsNameTheLineAndCancel)
{
    struct Row
    {
        const char* m_Script;
        const char* m_Error;
    };
    const Row rows[] = {
        {"click 9999", "test:1: no control 9999 on dialog \"Form\""},
        {"# comment\n\nclick 1010", "test:3: control 1010 is disabled"},
        {"click 1011", "test:1: control 1011 is hidden"},
        {"click 1001", "test:1: control 1001 is not a button"},
        {"set 1002 x", "test:1: control 1002 is read-only"},
        {"set 1004 12a", "test:1: control 1004 takes digits only"},
        {"choose 1006 delta", "test:1: list 1006 has no item \"delta\""},
        {"page 1", "test:1: dialog \"Form\" has no pages"},
        {"click-cell 1001 0 0", "test:1: control 1001 is not a grid"},
        {"ok\nfrobnicate", "test:2: unknown action \"frobnicate\""},
        {"set 1001", "test:1: \"set\" takes 2 arguments"},
        {"click first", "test:1: \"first\" is not a number"},
        {"set 1001 \"open", "test:1: a quoted text is not closed"},
        {"set 1001 x", "test: the script ends while dialog \"Form\" is still open"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_Script);
        FormDialog form;
        EXPECT_EQ(IDCANCEL, Run(form, row.m_Script));
        EXPECT_EQ(row.m_Error, m_Script.GetError());
    }

    FormDialog form;
    // A well-formed action left over after the dialog has closed does not change the result; it
    // becomes an error only when CheckAllPlayed asks.
    EXPECT_EQ(IDOK, Run(form, "ok\nclick 1005"));
    EXPECT_FALSE(m_Script.CheckAllPlayed());
    EXPECT_EQ("test:2: no dialog is open for this action", m_Script.GetError());
}

TEST_F(AfxDialogTest, SheetBuildsEachPageOnceAndKeepsAPageWhoseDataFails)
{
    // The sheet is given pointers to the pages, so they are declared before it and destroyed after
    // it.
    FormPage form;
    SecondPage second;
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&form);
    sheet.AddPage(&second);
    // The second page is shown twice, by index and by caption, and the first page is returned to,
    // yet each is built once.
    EXPECT_EQ(IDOK, Run(sheet, "page 1\npage 0\npage \"second\"\nok"));
    EXPECT_EQ(1, form.m_Inits);
    EXPECT_EQ(1, second.m_Inits);
    std::vector<int> buttons;
    // The sheet's own controls are its buttons only, in this order; those of the pages are not
    // among them.
    for (const auto& control : sheet.GetControls())
        buttons.push_back(control->GetDlgCtrlID());
    EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP}), buttons);

    // A new run builds the pages again; the flags leave out Apply and Help.
    sheet.m_psh.dwFlags = PSH_NOAPPLYNOW;
    // The run begins on page 0 again although the last one ended on page 1. The value 11 exceeds
    // the page's limit of 10, so both the page switch and the OK are refused, each with a message,
    // and only "cancel" closes the sheet.
    EXPECT_EQ(IDCANCEL, Run(sheet, "set 1003 11\npage 1\nok\ncancel"));
    EXPECT_EQ(2, form.m_Inits);
    EXPECT_EQ(0, sheet.GetActiveIndex()) << "the page with the bad value stays";
    EXPECT_EQ((std::vector<std::string>{"Enter a number between 0 and 10.",
                                        "Enter a number between 0 and 10."}),
              m_Script.GetMessages());
    EXPECT_EQ(2u, sheet.GetControls().size());
    EXPECT_EQ(nullptr, sheet.GetDlgItem(IDHELP));
}

TEST_F(AfxDialogTest, DialogOpenedByAnActionTakesTheNextActions)
{
    FormPage form;
    SecondPage second;
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&form);
    sheet.AddPage(&second);
    // The click on 1013 opens the picker, so "set" and the first "ok" go to the picker. When it
    // has closed, the cell clicks go to the page again and the last "ok" closes the sheet.
    EXPECT_EQ(IDOK, Run(sheet, "page 1\nclick 1013\nset 1001 inner\nok\nclick-cell 1012 1 0\n"
                               "double-click-cell 1012 0 0\nok"));
    EXPECT_EQ("", m_Script.GetError());
    EXPECT_EQ(IDOK, second.m_PickResult);
    EXPECT_EQ("inner", second.m_Picker.m_Name);
    using Event = std::tuple<int, int, long, long>;
    // Events hold the row before the column. The double click arrives as a single event, with no
    // click event ahead of it.
    EXPECT_EQ((std::vector<Event>{{IDC_TABLE, CTableControl::k_ClickEvent, 1, 0},
                                  {IDC_TABLE, CTableControl::k_DoubleClickEvent, 0, 0}}),
              second.m_Events);

    // A failure inside the inner dialog closes both.
    EXPECT_EQ(IDCANCEL, Run(sheet, "page 1\nclick 1013\nclick 1010\nok\nok"));
    EXPECT_EQ(IDCANCEL, second.m_PickResult);
    EXPECT_EQ("test:3: control 1010 is disabled", m_Script.GetError());

    for (const char* bad : {"click-cell 1012 0 1", "click-cell 1012 2 0", "click-cell 1012 0 2"})
    {
        SCOPED_TRACE(bad);
        EXPECT_EQ(IDCANCEL, Run(sheet, std::string("page 1\n") + bad));
        EXPECT_NE(std::string::npos, m_Script.GetError().find("test:2: ")) << m_Script.GetError();
    }
    // The comma operator runs the script before the error is fetched, and the outer parentheses
    // make the two parts one macro argument.
    EXPECT_EQ("test:2: column 1 of grid 1012 is hidden",
              (Run(sheet, "page 1\nclick-cell 1012 0 1"), m_Script.GetError()));
}

TEST(AfxControlsTest, SortedListsOrderAndFindWithoutLetterCase)
{
    CComboBox list(true, true);
    for (const char* item : {"beta", "Alpha", "gamma", "alpha"})
        list.AddString(item);
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i)
        items.push_back(list.GetLBText(i));
    // "Alpha" and "alpha" count as equal in the order and stay as they were added.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "alpha", "beta", "gamma"}), items);
    EXPECT_EQ(0, list.FindStringExact(-1, "ALPHA"));
    EXPECT_EQ(1, list.FindStringExact(0, "alpha")) << "searches after the start";
    // Only a whole item matches; the beginning of one is not enough.
    EXPECT_EQ(CB_ERR, list.FindStringExact(-1, "alp"));
    list.SetCurSel(2);
    // The new item goes in front and moves "beta" from index 2 to 3, so the selected index must
    // move with it.
    list.AddString("aardvark");
    EXPECT_EQ("beta", list.GetWindowText()) << "the selection follows its item";
    // An index out of range also clears the selection, which is why the text is empty afterwards.
    EXPECT_EQ(CB_ERR, list.SetCurSel(9));
    EXPECT_EQ("", list.GetWindowText());
}

TEST(AfxTextTest, WidthsCountTerminalCells)
{
    // Two wide characters and two letters: 2 + 2 + 1 + 1. The literal is split because "ab" would
    // otherwise be read as more digits of the hex escape before it.
    EXPECT_EQ(6, afx::DisplayWidth("\xE4\xB8\xAD\xE6\x96\x87"
                                   "ab"));
    // The accent U+0301 is drawn over the "e" and takes no cell of its own.
    EXPECT_EQ(1, afx::DisplayWidth("e\xCC\x81"));
    EXPECT_EQ("\xE4\xB8\xAD\xE6\x96\x87"
              "a",
              afx::FitToWidth("\xE4\xB8\xAD\xE6\x96\x87"
                              "ab",
                              5));
    // The second character would need cell 4, so it is left out whole and a blank fills cell 3.
    EXPECT_EQ("\xE4\xB8\xAD ", afx::FitToWidth("\xE4\xB8\xAD\xE6\x96\x87", 3));
    // One character of two bytes but one cell, so two blanks are added; counting bytes would give
    // one.
    EXPECT_EQ("\xD0\x96  ", afx::FitToWidth("\xD0\x96", 3));
    // FF cannot start a sequence and is replaced by itself, so the "a" after it survives.
    EXPECT_EQ(U"\uFFFDa", afx::DecodeUtf8("\xFF"
                                          "a"));
}
} // namespace
