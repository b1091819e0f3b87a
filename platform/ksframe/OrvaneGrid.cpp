/*
 * Keeps a table of cells under typed columns and works out column widths in character cells.
 * SetInitData defines the columns and SetRows the row count; both keep every row exactly as long
 * as m_Columns, which lets FindCell and GetIdealColumnWidth index rows directly. Accessors go
 * through FindColumn or FindCell, so an index outside the grid is harmless. Widths are measured
 * when the columns are set and again by FitColumnsInClientRect, not when a cell's text changes.
 */
#include "ksframe/OrvaneGrid.h"

#include "afx/Dialog.h"
#include "afx/TextWidth.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace
{
// Blank cells on either side of a column's text.
constexpr int k_CellPadding = 2;
// What a check box and a push button's frame take beside the text.
constexpr int k_CheckBoxWidth = 3;
constexpr int k_ButtonFrameWidth = 4;
// The frame of the grid, one cell on each side.
constexpr int k_FrameWidth = 2;
// Character cells per dialog unit across.
constexpr int k_DialogUnitsPerCell = 4;

// The constant exists for its initializer, which registers the class name during static
// initialization so that a dialog can create the grid by name.
const bool k_Registered = []
{
    AfxRegisterControlClass(COrvaneGrid::k_ClassName,
                            [] { return std::unique_ptr<CWnd>(new COrvaneGrid); });
    return true;
}();
} // namespace

bool COrvaneGrid::SetInitData(std::string_view data)
{
    // Parsed into a local list, so an unknown kind returns false with the present columns and
    // cells untouched.
    std::vector<Column> columns;
    std::istringstream lines{std::string(data)};
    for (std::string line; std::getline(lines, line);)
    {
        // Without a tab the whole line is the kind and the caption is empty. An empty line between
        // others has an empty kind and fails the call, while empty data gives a grid without
        // columns.
        const std::size_t tab = line.find('\t');
        const std::string kind = line.substr(0, tab);
        Column column{ColumnType::k_Text, tab == std::string::npos ? "" : line.substr(tab + 1)};
        if (kind == "Checkbox")
            column.m_Type = ColumnType::k_Checkbox;
        else if (kind == "Pushbutton")
            column.m_Type = ColumnType::k_Pushbutton;
        else if (kind != "Text")
            return false;
        columns.push_back(column);
    }
    m_Columns = std::move(columns);
    // Rows must match the new columns before the widths are measured below, because measuring
    // reads the column's cell in each row. Cells at positions that remain keep their text and
    // check mark.
    for (std::vector<Cell>& row : m_Cells)
        row.resize(m_Columns.size());
    for (int c = 0; c < GetCols(); ++c)
        SetColumnWidth(c, GetIdealColumnWidth(c, 0));
    return true;
}

void COrvaneGrid::SetRows(int rows)
{
    // Rows that remain keep their contents, added ones start blank, and a negative count empties
    // the grid.
    m_Cells.resize(static_cast<std::size_t>(std::max(0, rows)),
                   std::vector<Cell>(m_Columns.size()));
}

void COrvaneGrid::SetCellText(int row, int column, std::string_view text)
{
    if (Cell* cell = FindCell(row, column))
        cell->m_Text = text;
}

std::string COrvaneGrid::GetCellText(int row, int column) const
{
    const Cell* cell = FindCell(row, column);
    return cell ? cell->m_Text : std::string();
}

void COrvaneGrid::SetCellCheck(int row, int column, bool checked)
{
    if (Cell* cell = FindCell(row, column))
        cell->m_Checked = checked;
}

bool COrvaneGrid::GetCellCheck(int row, int column) const
{
    const Cell* cell = FindCell(row, column);
    return cell && cell->m_Checked;
}

std::string COrvaneGrid::GetColumnCaption(int column) const
{
    const Column* c = FindColumn(column);
    return c ? c->m_Caption : std::string();
}

CTableControl::ColumnType COrvaneGrid::GetColumnType(int column) const
{
    const Column* c = FindColumn(column);
    return c ? c->m_Type : ColumnType::k_Text;
}

void COrvaneGrid::EnableColumn(int column, bool enable)
{
    if (FindColumn(column))
        m_Columns[static_cast<std::size_t>(column)].m_Enabled = enable;
}

bool COrvaneGrid::IsColumnEnabled(int column) const
{
    const Column* c = FindColumn(column);
    return c && c->m_Enabled;
}

void COrvaneGrid::HideColumn(int column, bool hide)
{
    if (FindColumn(column))
        m_Columns[static_cast<std::size_t>(column)].m_Hidden = hide;
}

bool COrvaneGrid::IsColumnHidden(int column) const
{
    const Column* c = FindColumn(column);
    // A column that does not exist counts as hidden, so callers that skip hidden columns skip it
    // too.
    return !c || c->m_Hidden;
}

void COrvaneGrid::SetColumnLeftJustified(int column, bool left)
{
    if (FindColumn(column))
        m_Columns[static_cast<std::size_t>(column)].m_LeftJustified = left;
}

bool COrvaneGrid::IsColumnLeftJustified(int column) const
{
    const Column* c = FindColumn(column);
    return c && c->m_LeftJustified;
}

int COrvaneGrid::GetColumnWidth(int column) const
{
    const Column* c = FindColumn(column);
    // Hiding masks the width but leaves the stored value, which returns when the column is shown
    // again.
    return c && !c->m_Hidden ? c->m_Width : 0;
}

void COrvaneGrid::SetColumnWidth(int column, int width)
{
    if (FindColumn(column))
        m_Columns[static_cast<std::size_t>(column)].m_Width = std::max(0, width);
}

int COrvaneGrid::GetIdealColumnWidth(int column, int minimumWidth) const
{
    const Column* c = FindColumn(column);
    if (!c)
        return minimumWidth;
    // Captions may take two lines.
    const afx::CaptionLines caption = afx::SplitCaption(c->m_Caption);
    int widest = std::max(afx::DisplayWidth(caption.m_First), afx::DisplayWidth(caption.m_Second));
    for (const std::vector<Cell>& row : m_Cells)
    {
        const std::string& text = row[static_cast<std::size_t>(column)].m_Text;
        switch (c->m_Type)
        {
        // A check box takes a fixed width; any text in its cell is ignored.
        case ColumnType::k_Checkbox:
            widest = std::max(widest, k_CheckBoxWidth);
            break;
        case ColumnType::k_Pushbutton:
            widest = std::max(widest, afx::DisplayWidth(text) + k_ButtonFrameWidth);
            break;
        case ColumnType::k_Text:
            widest = std::max(widest, afx::DisplayWidth(text));
            break;
        }
    }
    // Padding is added before the minimum is applied. A push button text 6 cells wide needs 6 + 4
    // + 2 = 12, so a minimum of 10 gives 12 and a minimum of 15 gives 15.
    return std::max(minimumWidth, widest + k_CellPadding);
}

int COrvaneGrid::GetClientWidth() const
{
    // A grid 200 units wide gives 200 / 4 - 2 = 48 cells; a very narrow one gives 0, not a
    // negative width.
    return std::max(0, GetWindowRect().Width() / k_DialogUnitsPerCell - k_FrameWidth);
}

void COrvaneGrid::FitColumnsInClientRect(int columns, int width)
{
    std::vector<int> shown;
    // The limit counts positions from the left, hidden ones included: with a limit of 3 and column
    // 1 hidden, only columns 0 and 2 are sized.
    for (int c = 0; c < std::min(columns, GetCols()); ++c)
        if (!IsColumnHidden(c))
            shown.push_back(c);
    if (width > 0)
    {
        for (int c : shown)
            SetColumnWidth(c, width);
        return;
    }
    std::vector<long long> ideal;
    for (int c : shown)
        ideal.push_back(GetIdealColumnWidth(c, 0));
    const long long total = std::accumulate(ideal.begin(), ideal.end(), 0LL);
    const long long room = GetClientWidth();
    // Guards the division by total and the remainder by widths.size() below.
    if (shown.empty() || total == 0)
        return;
    // Shares rounded down, then the cells left over one each from the left, so that the
    // columns fill the room exactly.
    long long given = 0;
    std::vector<long long> widths;
    for (long long w : ideal)
    {
        // Multiplying before dividing keeps the proportion in integer arithmetic, and long long
        // gives the product room. Ideal widths 5, 7 and 9 in a room of 40 give 9, 13 and 17,
        // together 39.
        widths.push_back(w * room / total);
        given += widths.back();
    }
    // In that example the one cell left over goes to the first column, making 10, 13 and 17.
    for (std::size_t i = 0; given < room; i = (i + 1) % widths.size(), ++given)
        ++widths[i];
    // Each shown column keeps at least one cell, so in a room with fewer cells than columns the
    // sum exceeds the room.
    for (std::size_t i = 0; i < shown.size(); ++i)
        SetColumnWidth(shown[i], static_cast<int>(std::max(1LL, widths[i])));
}

const COrvaneGrid::Column* COrvaneGrid::FindColumn(int column) const
{
    if (column < 0 || column >= GetCols())
        return nullptr;
    return &m_Columns[static_cast<std::size_t>(column)];
}

COrvaneGrid::Cell* COrvaneGrid::FindCell(int row, int column)
{
    // Shares the bounds checks of the const overload. Casting const away is valid because this
    // overload is called only on a non-const grid.
    return const_cast<Cell*>(static_cast<const COrvaneGrid*>(this)->FindCell(row, column));
}

const COrvaneGrid::Cell* COrvaneGrid::FindCell(int row, int column) const
{
    if (row < 0 || row >= GetRows() || !FindColumn(column))
        return nullptr;
    return &m_Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}
