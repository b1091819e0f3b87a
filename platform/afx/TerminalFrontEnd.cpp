/*
 * Shows dialogs as text on a curses screen and turns keys into user actions. RunModalLoop keeps
 * one frame for each open dialog: Draw lays out and paints the frames from the outermost inwards,
 * then HandleKey gives one key to the innermost. MakeView works out positions afresh for each
 * drawing and each key, while focus, grid cursor and scroll live in the frame. Draw also repairs
 * focus and grid cursor, so it must run before a key is handled. Begin starts curses for the first
 * dialog and End restores the terminal after the last.
 */
#include "afx/TerminalFrontEnd.h"

#include "afx/Controls.h"
#include "afx/Dialog.h"
#include "afx/PropertySheet.h"
#include "afx/TextWidth.h"
#include "afx/UserActions.h"

// Must stand before curses.h, which declares get_wch and mvaddnwstr only for wide-character use.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <clocale>
#include <cstdio>

namespace
{
// Dialog units per character cell across; controls whose tops lie closer than the band
// tolerance (in dialog units) share a line.
constexpr int k_DialogUnitsPerColumn = 4;
constexpr int k_BandTolerance = 6;
constexpr int k_EscapeKey = 27;
constexpr int k_EscapeDelayMs = 25;
constexpr int k_MessageWidth = 60;
constexpr const char* k_HelpLine =
    "Tab/Shift-Tab: move  Space: toggle  Enter: press  PgUp/PgDn: pages  Esc: cancel";

// A control with its place in character cells, counted from the view's top left corner rather than
// the screen's.
struct Placed
{
    CWnd* m_Control;
    int m_Row;
    int m_Column;
    int m_Width;
    int m_Height;
};

bool IsTyped(CWnd* control)
{
    // The casts give null for a null control, so HandleKey may ask this with nothing focused.
    auto* list = dynamic_cast<CComboBox*>(control);
    auto* edit = dynamic_cast<CEdit*>(control);
    return (list && !list->IsDropList()) || (edit && !edit->IsReadOnly());
}

bool IsFocusable(CWnd* control)
{
    if (!control->IsWindowVisible() || !control->IsWindowEnabled())
        return false;
    return IsTyped(control) || dynamic_cast<CComboBox*>(control) ||
           dynamic_cast<CButton*>(control) || dynamic_cast<CTableControl*>(control);
}

CPropertySheet* AsSheet(CDialog& dialog)
{
    return dynamic_cast<CPropertySheet*>(&dialog);
}

// The controls of the dialog's client area: the active page's for a sheet.
std::vector<CWnd*> ClientControls(CDialog& dialog)
{
    const CDialog* owner = &dialog;
    if (CPropertySheet* sheet = AsSheet(dialog))
        owner = sheet->GetActivePage();
    std::vector<CWnd*> controls;
    if (owner)
        for (const auto& control : owner->GetControls())
            if (control->IsWindowVisible())
                controls.push_back(control.get());
    return controls;
}

std::vector<CWnd*> SheetButtons(CDialog& dialog)
{
    std::vector<CWnd*> buttons;
    // A plain dialog has its buttons among the client controls; listing them here too would draw
    // and focus them twice.
    if (AsSheet(dialog))
        for (const auto& control : dialog.GetControls())
            if (control->IsWindowVisible())
                buttons.push_back(control.get());
    return buttons;
}

int ControlWidth(CWnd* control)
{
    const int templateWidth = control->GetWindowRect().Width() / k_DialogUnitsPerColumn;
    const int caption = afx::DisplayWidth(control->GetWindowText());
    // The 4 covers the "[x] " or the "< " and " >" that DrawControl adds: "Cancel" takes 10
    // columns.
    if (dynamic_cast<CButton*>(control))
        return caption + 4;
    if (dynamic_cast<CEdit*>(control))
        return std::max(templateWidth, 6);
    if (dynamic_cast<CComboBox*>(control))
        return std::max(templateWidth, 8);
    if (dynamic_cast<CTableControl*>(control))
        return templateWidth;
    return std::max(caption, 1);
}

// Lines of controls by the tops of their rectangles, each line left to right; a grid takes
// every line that the others leave of `rows`.
std::vector<Placed> LayOut(const std::vector<CWnd*>& controls, int rows, int& usedRows)
{
    std::vector<CWnd*> sorted = controls;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](CWnd* a, CWnd* b)
                     { return a->GetWindowRect().top < b->GetWindowRect().top; });
    std::vector<std::vector<CWnd*>> bands;
    int bandTop = 0;
    for (CWnd* control : sorted)
    {
        const int top = control->GetWindowRect().top;
        // A band is measured from its first control, not the last one added, so small steps cannot
        // chain: tops 10, 14 and 17 give one line for 10 and 14 and another for 17.
        if (bands.empty() || top >= bandTop + k_BandTolerance)
        {
            bands.emplace_back();
            bandTop = top;
        }
        bands.back().push_back(control);
    }
    // The grid's own band is among the bands, hence the 1: with 17 rows and 4 bands the other 3
    // lines leave it 14. It keeps 3 even when the screen is too short.
    const int gridRows = std::max(3, rows - static_cast<int>(bands.size()) + 1);
    std::vector<Placed> placed;
    int row = 0;
    for (std::vector<CWnd*>& band : bands)
    {
        std::stable_sort(band.begin(), band.end(),
                         [](CWnd* a, CWnd* b)
                         { return a->GetWindowRect().left < b->GetWindowRect().left; });
        int height = 1;
        int next = 0;
        for (CWnd* control : band)
        {
            const bool grid = dynamic_cast<CTableControl*>(control) != nullptr;
            // Wide captions push their right-hand neighbours along: a control at column 2 with
            // width 10 makes the next one start at 13 or later, even if its template says 8.
            const int column =
                std::max(next, control->GetWindowRect().left / k_DialogUnitsPerColumn);
            const int width = ControlWidth(control);
            placed.push_back({control, row, column, width, grid ? gridRows : 1});
            height = std::max(height, grid ? gridRows : 1);
            next = column + width + 1;
        }
        row += height;
    }
    usedRows = row;
    return placed;
}

void Put(int y, int x, std::string_view text, attr_t attributes, int maxWidth)
{
    if (maxWidth <= 0 || y < 0 || y >= LINES || x >= COLS)
        return;
    // Not wider than the text itself, so nothing is padded. The cut is made in display columns
    // because mvaddnwstr counts characters, and a wide character fills two columns.
    const int width = std::min(afx::DisplayWidth(text), std::min(maxWidth, COLS - x));
    const std::u32string cut = afx::DecodeUtf8(afx::FitToWidth(text, width));
    const std::wstring wide(cut.begin(), cut.end());
    attron(attributes);
    mvaddnwstr(y, x, wide.c_str(), static_cast<int>(wide.size()));
    attroff(attributes);
}

std::string Centered(std::string_view text, int width)
{
    // For 4 columns of text in 10 the room is 6: 3 blanks, then the text fitted to 7. Text that is
    // too wide gets no blanks and is fitted to the full width.
    const int room = std::max(0, width - afx::DisplayWidth(text));
    return std::string(static_cast<std::size_t>(room / 2), ' ') +
           afx::FitToWidth(text, width - room / 2);
}

// Lines the captions of a grid take: two when one of them does not fit its column.
int CaptionRows(const CTableControl& grid)
{
    // The 1 keeps a blank between neighbouring captions: a column of width 10 takes a caption of
    // 9.
    for (int c = 0; c < grid.GetCols(); ++c)
        if (!grid.IsColumnHidden(c) &&
            afx::DisplayWidth(grid.GetColumnCaption(c)) > grid.GetColumnWidth(c) - 1)
            return 2;
    return 1;
}

void DrawGrid(const CTableControl& grid, const CTerminalFrontEnd::Frame& frame, bool focused, int y,
              int x, int height)
{
    const int captionRows = CaptionRows(grid);
    int column = x;
    for (int c = 0; c < grid.GetCols(); ++c)
    {
        if (grid.IsColumnHidden(c))
            continue;
        const int width = grid.GetColumnWidth(c);
        const attr_t dim = grid.IsColumnEnabled(c) ? A_NORMAL : A_DIM;
        afx::CaptionLines caption{grid.GetColumnCaption(c), std::string()};
        if (captionRows == 2 && afx::DisplayWidth(caption.m_First) > width - 1)
            caption = afx::SplitCaption(caption.m_First);
        // With one caption line this writes an empty text and the next call puts the caption on
        // the same row; with two, the rows are y and y + 1.
        Put(y, column, Centered(captionRows == 2 ? caption.m_First : "", width), A_BOLD, width);
        Put(y + captionRows - 1, column,
            Centered(captionRows == 2 ? caption.m_Second : caption.m_First, width),
            A_BOLD | A_UNDERLINE, width);
        for (int line = captionRows; line < height; ++line)
        {
            const int row = frame.m_GridScroll + line - captionRows;
            if (row >= grid.GetRows())
                break;
            std::string cell;
            switch (grid.GetColumnType(c))
            {
            case CTableControl::ColumnType::k_Checkbox:
                cell = Centered(grid.GetCellCheck(row, c) ? "[x]" : "[ ]", width);
                break;
            case CTableControl::ColumnType::k_Pushbutton:
                cell = " [" + afx::FitToWidth(grid.GetCellText(row, c), width - 4) + "] ";
                break;
            case CTableControl::ColumnType::k_Text:
                cell = grid.IsColumnLeftJustified(c)
                           ? " " + afx::FitToWidth(grid.GetCellText(row, c), width - 1)
                           : Centered(grid.GetCellText(row, c), width);
                break;
            }
            const bool cursor = focused && row == frame.m_GridRow && c == frame.m_GridColumn;
            Put(y + line, column, cell, cursor ? A_REVERSE : dim, width);
        }
        column += width;
    }
}

void DrawControl(const Placed& p, const CTerminalFrontEnd::Frame& frame, int top, int left)
{
    CWnd* control = p.m_Control;
    const bool focused = control == frame.m_Focus;
    const attr_t state = !control->IsWindowEnabled() ? A_DIM : focused ? A_REVERSE : A_NORMAL;
    const int y = top + p.m_Row;
    const int x = left + p.m_Column;
    const std::string text = control->GetWindowText();
    // The marks added around each text below must fit into p.m_Width: for a list "[" and " v]"
    // take 4 columns, for an edit "[" and "]" take 2.
    if (auto* grid = dynamic_cast<CTableControl*>(control))
        DrawGrid(*grid, frame, focused, y, x, p.m_Height);
    else if (auto* button = dynamic_cast<CButton*>(control))
    {
        const bool checked = button->GetCheck() == BST_CHECKED;
        switch (button->GetKind())
        {
        case CButton::Kind::k_CheckBox:
            Put(y, x, std::string(checked ? "[x] " : "[ ] ") + text, state, p.m_Width);
            break;
        case CButton::Kind::k_Radio:
            Put(y, x, std::string(checked ? "(*) " : "( ) ") + text, state, p.m_Width);
            break;
        case CButton::Kind::k_Push:
            Put(y, x, "< " + text + " >", state, p.m_Width);
            break;
        }
    }
    else if (dynamic_cast<CComboBox*>(control))
        Put(y, x, "[" + afx::FitToWidth(text, p.m_Width - 4) + " v]", state, p.m_Width);
    else if (auto* edit = dynamic_cast<CEdit*>(control))
        Put(y, x,
            edit->IsReadOnly() ? " " + afx::FitToWidth(text, p.m_Width - 1)
                               : "[" + afx::FitToWidth(text, p.m_Width - 2) + "]",
            edit->IsReadOnly() ? A_NORMAL : state, p.m_Width);
    else
        Put(y, x, text, control->IsWindowEnabled() ? A_NORMAL : A_DIM, p.m_Width);
}

void DrawBox(int top, int left, int height, int width, const std::string& caption)
{
    // Blanks go first, so the dialogs underneath do not show through.
    for (int y = top; y < top + height; ++y)
        Put(y, left, std::string(static_cast<std::size_t>(width), ' '), A_NORMAL, width);
    attron(A_BOLD);
    mvhline(top, left, ACS_HLINE, width);
    mvhline(top + height - 1, left, ACS_HLINE, width);
    mvvline(top, left, ACS_VLINE, height);
    mvvline(top, left + width - 1, ACS_VLINE, height);
    mvaddch(top, left, ACS_ULCORNER);
    mvaddch(top, left + width - 1, ACS_URCORNER);
    mvaddch(top + height - 1, left, ACS_LLCORNER);
    mvaddch(top + height - 1, left + width - 1, ACS_LRCORNER);
    attroff(A_BOLD);
    Put(top, left + 2, " " + caption + " ", A_BOLD, width - 4);
}

// Where a frame's dialog is drawn and what it shows.
struct View
{
    std::vector<Placed> m_Client;
    std::vector<Placed> m_Buttons;
    int m_Top = 0;
    int m_Left = 0;
    int m_Rows = 0; // lines the client controls take
};

View MakeView(CTerminalFrontEnd::Frame& frame, bool outermost)
{
    View view;
    CDialog& dialog = *frame.m_Dialog;
    int& used = view.m_Rows;
    if (outermost)
    {
        // Caption, tabs and a rule above; a rule, the buttons and the help line below.
        view.m_Top = 3;
        view.m_Left = 1;
        // On 24 lines the controls get 17 rows, 3 to 19; row 20 stays blank above the rule at 21,
        // the buttons at 22 and the help line at 23.
        view.m_Client = LayOut(ClientControls(dialog), LINES - 7, used);
        int x = COLS - 1;
        std::vector<CWnd*> buttons = SheetButtons(dialog);
        // Buttons fill the line from the right, last one first: on 80 columns Help, 8 wide, starts
        // at 70 and Apply, 9 wide, at 60.
        for (auto b = buttons.rbegin(); b != buttons.rend(); ++b)
        {
            const int width = ControlWidth(*b);
            x -= width + 1;
            // Inserting in front restores the sheet's order, which Tab follows. Row and column are
            // made relative, as DrawControl adds the view's offset.
            view.m_Buttons.insert(view.m_Buttons.begin(),
                                  {*b, LINES - 2 - view.m_Top, x - view.m_Left, width, 1});
        }
        return view;
    }
    view.m_Client = LayOut(ClientControls(dialog), LINES - 6, used);
    const int width = std::max(dialog.GetWindowRect().Width() / k_DialogUnitsPerColumn + 4,
                               afx::DisplayWidth(dialog.GetWindowText()) + 8);
    // The final 2 skips the border and a blank row: with 10 used rows on 24 lines the box starts
    // at 5 and the controls at 7.
    view.m_Top = std::max(1, (LINES - used - 4) / 2) + 2;
    view.m_Left = std::max(0, (COLS - width) / 2) + 2;
    return view;
}

std::vector<CWnd*> FocusOrder(const View& view)
{
    std::vector<CWnd*> order;
    for (const std::vector<Placed>* list : {&view.m_Client, &view.m_Buttons})
        for (const Placed& p : *list)
            if (IsFocusable(p.m_Control))
                order.push_back(p.m_Control);
    return order;
}

void MoveFocus(CTerminalFrontEnd::Frame& frame, const std::vector<CWnd*>& order, int step)
{
    if (order.empty())
        return;
    auto at = std::find(order.begin(), order.end(), frame.m_Focus);
    const int size = static_cast<int>(order.size());
    const int index = at == order.end() ? 0 : static_cast<int>(at - order.begin());
    // The % operator keeps the sign, so the size is added: from index 0 of 5 a step of -1 gives
    // -1, then 4.
    frame.m_Focus = order[static_cast<std::size_t>(((index + step) % size + size) % size)];
}

void KeepFocusValid(CTerminalFrontEnd::Frame& frame, const std::vector<CWnd*>& order)
{
    CDialog& dialog = *frame.m_Dialog;
    if (CWnd* asked = dialog.GetFocusRequest())
    {
        // Cleared even when the control cannot take the focus; a request left standing would pull
        // the focus back at each drawing.
        dialog.ClearFocusRequest();
        if (std::find(order.begin(), order.end(), asked) != order.end())
            frame.m_Focus = asked;
    }
    // Covers a control that was hidden or disabled since the last drawing, and the null left by
    // SwitchPage.
    if (std::find(order.begin(), order.end(), frame.m_Focus) == order.end())
        frame.m_Focus = order.empty() ? nullptr : order.front();
}

void MoveGridCursor(CTerminalFrontEnd::Frame& frame, const CTableControl& grid, int rows,
                    int columns, int visibleRows)
{
    frame.m_GridRow = std::clamp(frame.m_GridRow + rows, 0, std::max(0, grid.GetRows() - 1));
    // Steps over hidden columns and stays put when none is left that way. The test for 0 matters:
    // without a step the loop would not advance.
    for (int c = frame.m_GridColumn + columns; columns != 0 && c >= 0 && c < grid.GetCols();
         c += columns)
        if (!grid.IsColumnHidden(c))
        {
            frame.m_GridColumn = c;
            break;
        }
    // Where the cursor may not be, it goes to the first enabled shown column, else the first
    // shown one.
    if (frame.m_GridColumn < 0 || grid.IsColumnHidden(frame.m_GridColumn))
    {
        // Going from right to left, an enabled column replaces whatever was found, a disabled one
        // only another disabled one. With column 0 disabled and 1 and 2 enabled, the cursor ends
        // on 1. It stays -1 if all are hidden.
        frame.m_GridColumn = -1;
        for (int c = grid.GetCols() - 1; c >= 0; --c)
            if (!grid.IsColumnHidden(c) && (grid.IsColumnEnabled(c) || frame.m_GridColumn < 0 ||
                                            !grid.IsColumnEnabled(frame.m_GridColumn)))
                frame.m_GridColumn = c;
    }
    if (frame.m_GridRow < frame.m_GridScroll)
        frame.m_GridScroll = frame.m_GridRow;
    // Scrolls just far enough: row 12 with 10 visible rows gives a scroll of 3, showing rows 3 to
    // 12.
    if (frame.m_GridRow >= frame.m_GridScroll + visibleRows)
        frame.m_GridScroll = frame.m_GridRow - visibleRows + 1;
}

int GridVisibleRows(const View& view, const CTableControl& grid)
{
    // The result is at least 1, since with 0 MoveGridCursor would scroll past the cursor's own
    // row.
    for (const Placed& p : view.m_Client)
        if (p.m_Control == &grid)
            return std::max(1, p.m_Height - CaptionRows(grid));
    return 1;
}

void PressCancel(CDialog& dialog)
{
    if (dialog.FindUserControl(IDCANCEL))
        afx::ClickControl(dialog, IDCANCEL);
    else
        dialog.OnCancel();
}

void SwitchPage(CTerminalFrontEnd::Frame& frame, int step)
{
    CPropertySheet* sheet = AsSheet(*frame.m_Dialog);
    if (!sheet || sheet->GetPageCount() == 0)
        return;
    const int count = sheet->GetPageCount();
    afx::SelectPage(*sheet, ((sheet->GetActiveIndex() + step) % count + count) % count);
    // Focus and grid cursor belonged to the page shown before. The next Draw chooses a new focus,
    // and column -1 makes MoveGridCursor look for a fitting column.
    frame.m_Focus = nullptr;
    frame.m_GridRow = frame.m_GridScroll = 0;
    frame.m_GridColumn = -1;
}

void TypeCharacter(CDialog& dialog, CWnd* control, char32_t c)
{
    if (IsTyped(control))
    {
        afx::TypeText(dialog, control->GetDlgCtrlID(),
                      control->GetWindowText() + afx::EncodeUtf8(std::u32string(1, c)));
        return;
    }
    auto* list = dynamic_cast<CComboBox*>(control);
    if (!list || list->GetCount() == 0)
        return;
    const std::string letter = afx::EncodeUtf8(std::u32string(1, c));
    for (int k = 1; k <= list->GetCount(); ++k)
    {
        // The search starts after the selected item and comes to it last: with 4 items and item 2
        // selected it tries 3, 0, 1, 2, so repeating a letter steps through its matches.
        const int i = (std::max(list->GetCurSel(), 0) + k) % list->GetCount();
        if (afx::CompareNoCase(list->GetLBText(i).substr(0, letter.size()), letter) == 0)
        {
            afx::ChooseIndex(dialog, list->GetDlgCtrlID(), i);
            return;
        }
    }
}

void EraseCharacter(CDialog& dialog, CWnd* control)
{
    if (!IsTyped(control))
        return;
    // Decoded first so that a character of several UTF-8 bytes goes as a whole.
    std::u32string text = afx::DecodeUtf8(control->GetWindowText());
    if (text.empty())
        return;
    text.pop_back();
    afx::TypeText(dialog, control->GetDlgCtrlID(), afx::EncodeUtf8(text));
}

// One key in the innermost dialog.
void HandleKey(CTerminalFrontEnd::Frame& frame, const View& view, int status, wint_t key)
{
    CDialog& dialog = *frame.m_Dialog;
    const std::vector<CWnd*> order = FocusOrder(view);
    CWnd* focus = frame.m_Focus;
    auto* grid = dynamic_cast<CTableControl*>(focus);
    auto* list = dynamic_cast<CComboBox*>(focus);
    auto* button = dynamic_cast<CButton*>(focus);
    // A KEY_ code and a typed character can have the same number; only the status tells them
    // apart, so the branches below test it together with the key.
    const bool function = status == KEY_CODE_YES;
    const int visible = grid ? GridVisibleRows(view, *grid) : 1;

    if (!function && key == '\t')
        MoveFocus(frame, order, 1);
    else if (function && key == KEY_BTAB)
        MoveFocus(frame, order, -1);
    else if (function && (key == KEY_NPAGE || key == KEY_PPAGE))
        SwitchPage(frame, key == KEY_NPAGE ? 1 : -1);
    else if (!function && key == k_EscapeKey)
        PressCancel(dialog);
    else if (function && (key == KEY_UP || key == KEY_DOWN || key == KEY_LEFT || key == KEY_RIGHT))
    {
        const int step = key == KEY_UP || key == KEY_LEFT ? -1 : 1;
        const bool vertical = key == KEY_UP || key == KEY_DOWN;
        // Arrows belong to the grid first, then up and down to a list with items. Left and right
        // in a typed field do nothing, and otherwise arrows move the focus.
        if (grid)
            MoveGridCursor(frame, *grid, vertical ? step : 0, vertical ? 0 : step, visible);
        else if (list && vertical && list->GetCount() > 0)
            afx::ChooseIndex(dialog, list->GetDlgCtrlID(),
                             std::clamp(list->GetCurSel() + step, 0, list->GetCount() - 1));
        else if (!IsTyped(focus) || vertical)
            MoveFocus(frame, order, step);
    }
    else if (!function && key == ' ' && !IsTyped(focus))
    {
        // Space is a single click and Enter below a double click. In a typed field the space skips
        // this branch and reaches TypeCharacter as text.
        if (grid && grid->GetRows() > 0)
            afx::ClickCell(dialog, grid->GetDlgCtrlID(), frame.m_GridRow, frame.m_GridColumn,
                           false);
        else if (button)
            afx::ClickControl(dialog, button->GetDlgCtrlID());
    }
    else if ((!function && (key == '\n' || key == '\r')) || (function && key == KEY_ENTER))
    {
        // Without a row in the grid Enter goes on to the dialog's OK button, as it does from an
        // edit or a list.
        if (grid && grid->GetRows() > 0)
            afx::ClickCell(dialog, grid->GetDlgCtrlID(), frame.m_GridRow, frame.m_GridColumn, true);
        else if (button)
            afx::ClickControl(dialog, button->GetDlgCtrlID());
        else if (dialog.FindUserControl(IDOK))
            afx::ClickControl(dialog, IDOK);
    }
    else if ((function && key == KEY_BACKSPACE) || (!function && (key == 127 || key == 8)))
        EraseCharacter(dialog, focus);
    else if (!function && key >= ' ' && focus)
        TypeCharacter(dialog, focus, static_cast<char32_t>(key));
}
} // namespace

CTerminalFrontEnd::CTerminalFrontEnd() = default;

CTerminalFrontEnd::~CTerminalFrontEnd()
{
    End();
}

void CTerminalFrontEnd::Begin()
{
    if (m_Started)
        return;
    // Set before initscr, since curses takes its character encoding from the locale.
    std::setlocale(LC_CTYPE, "");
    initscr();
    cbreak();
    noecho();
    // Return then arrives as '\r' instead of '\n'; the key tests accept both.
    nonl();
    keypad(stdscr, TRUE);
    // An Esc byte also begins the sequences of function keys, and curses waits this long for the
    // rest before it reports Esc itself.
    set_escdelay(k_EscapeDelayMs);
    curs_set(0);
    m_Started = true;
}

void CTerminalFrontEnd::End()
{
    if (!m_Started)
        return;
    endwin();
    m_Started = false;
}

void CTerminalFrontEnd::RunModalLoop(CDialog& dialog)
{
    Begin();
    m_Frames.push_back(Frame{&dialog});
    while (!dialog.IsEnded())
    {
        Draw();
        wint_t key = 0;
        const int status = get_wch(&key);
        // After a resize or a failed read the loop only draws again, with the current LINES and
        // COLS.
        if (status == ERR || (status == KEY_CODE_YES && key == KEY_RESIZE))
            continue;
        Frame& frame = m_Frames.back();
        HandleKey(frame, MakeView(frame, m_Frames.size() == 1), status, key);
    }
    m_Frames.pop_back();
    // Only the outermost dialog hands the terminal back; an inner one returns to the screen of the
    // dialog below.
    if (m_Frames.empty())
        End();
}

int CTerminalFrontEnd::ShowMessageBox(const std::string& text, unsigned)
{
    if (!m_Started)
    {
        // Without curses running there is no screen to draw the box on, so the text goes to stderr
        // and counts as accepted.
        std::fprintf(stderr, "%s\n", text.c_str());
        return IDOK;
    }
    // Wrapped at blanks into lines of the box's width.
    std::vector<std::string> lines{std::string()};
    // The <= lets an empty text pass once, and the step over the blank ends the loop: for "ab" at
    // goes from 0 to 3.
    for (std::size_t at = 0; at <= text.size();)
    {
        const std::size_t blank = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, blank - at);
        // A word wider than k_MessageWidth gets a line to itself, without an empty line before it;
        // the box then widens to it.
        if (!lines.back().empty() &&
            afx::DisplayWidth(lines.back()) + 1 + afx::DisplayWidth(word) > k_MessageWidth)
            lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        at = blank + 1;
    }
    int width = 12;
    for (const std::string& line : lines)
        width = std::max(width, afx::DisplayWidth(line) + 4);
    const int height = static_cast<int>(lines.size()) + 4;
    const int top = std::max(0, (LINES - height) / 2);
    const int left = std::max(0, (COLS - width) / 2);
    for (;;)
    {
        Draw();
        // Draw clears the screen and repaints the dialogs, so the box has to be drawn after it on
        // each turn.
        DrawBox(top, left, height, width, "Message");
        for (std::size_t i = 0; i < lines.size(); ++i)
            Put(top + 1 + static_cast<int>(i), left + 2, lines[i], A_NORMAL, width - 4);
        Put(top + height - 2, left + (width - 6) / 2, "< OK >", A_REVERSE, 6);
        refresh();
        wint_t key = 0;
        const int status = get_wch(&key);
        if ((status == OK && (key == '\n' || key == '\r' || key == ' ' || key == k_EscapeKey)) ||
            (status == KEY_CODE_YES && key == KEY_ENTER))
            return IDOK;
    }
}

void CTerminalFrontEnd::Draw()
{
    erase();
    for (std::size_t i = 0; i < m_Frames.size(); ++i)
    {
        Frame& frame = m_Frames[i];
        CDialog& dialog = *frame.m_Dialog;
        const bool outermost = i == 0;
        View view = MakeView(frame, outermost);
        // Actions since the last drawing may have hidden, disabled or asked for a control, so the
        // focus is settled before painting.
        KeepFocusValid(frame, FocusOrder(view));
        // Steps of 0 move nothing but bring row and scroll back into range after the grid has lost
        // rows, and find a column when none is set.
        if (auto* grid = dynamic_cast<CTableControl*>(frame.m_Focus))
            MoveGridCursor(frame, *grid, 0, 0, GridVisibleRows(view, *grid));
        if (outermost)
        {
            Put(0, 0, Centered(dialog.GetWindowText(), COLS), A_REVERSE | A_BOLD, COLS);
            if (CPropertySheet* sheet = AsSheet(dialog))
            {
                int x = 1;
                for (int p = 0; p < sheet->GetPageCount(); ++p)
                {
                    const std::string tab = " " + sheet->GetPage(p)->GetCaption() + " ";
                    Put(1, x, tab, p == sheet->GetActiveIndex() ? A_REVERSE : A_UNDERLINE,
                        COLS - x);
                    x += afx::DisplayWidth(tab) + 1;
                }
            }
            mvhline(2, 0, ACS_HLINE, COLS);
            mvhline(LINES - 3, 0, ACS_HLINE, COLS);
            Put(LINES - 1, 0, k_HelpLine, A_DIM, COLS);
        }
        else
        {
            int width = 0;
            for (const Placed& p : view.m_Client)
                width = std::max(width, p.m_Column + p.m_Width);
            width = std::max(width + 4, afx::DisplayWidth(dialog.GetWindowText()) + 8);
            // The box has 3 rows more than the controls: both borders and the blank row under the
            // top one.
            DrawBox(view.m_Top - 2, view.m_Left - 2, view.m_Rows + 3, width,
                    dialog.GetWindowText());
        }
        // Controls go last because DrawBox blanks its inside.
        for (const std::vector<Placed>* list : {&view.m_Client, &view.m_Buttons})
            for (const Placed& p : *list)
                DrawControl(p, frame, view.m_Top, view.m_Left);
    }
    refresh();
}
