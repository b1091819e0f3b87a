// COrvaneGrid: the host's grid control, a table of text, check box and push-button columns
// that dialogs host by the class name "OrvaneGrid".
#pragma once

#include "afx/Controls.h"

#include <string>
#include <string_view>
#include <vector>

class COrvaneGrid : public CTableControl
{
public:
    static constexpr const char* k_ClassName = "OrvaneGrid";

    // The columns, one line each: kind ("Text", "Checkbox" or "Pushbutton"), a tab, the
    // caption. False for a kind the grid does not know.
    bool SetInitData(std::string_view data) override;

    void SetRows(int rows);
    int GetRows() const override { return static_cast<int>(m_Cells.size()); }
    int GetCols() const override { return static_cast<int>(m_Columns.size()); }

    // Cells outside the grid are not set and read as empty and unchecked.
    void SetCellText(int row, int column, std::string_view text);
    std::string GetCellText(int row, int column) const override;
    void SetCellCheck(int row, int column, bool checked);
    bool GetCellCheck(int row, int column) const override;

    std::string GetColumnCaption(int column) const override;
    ColumnType GetColumnType(int column) const override;
    void EnableColumn(int column, bool enable);
    bool IsColumnEnabled(int column) const override;
    void HideColumn(int column, bool hide);
    bool IsColumnHidden(int column) const override;
    // Text is centred in its cells unless left-justified.
    void SetColumnLeftJustified(int column, bool left);
    bool IsColumnLeftJustified(int column) const override;

    // Widths in character cells.
    int GetColumnWidth(int column) const override;
    void SetColumnWidth(int column, int width);
    // The width that shows the caption (in up to two lines) and every cell of the column
    // whole, at least `minimumWidth`.
    int GetIdealColumnWidth(int column, int minimumWidth) const;
    // The room inside the grid's frame.
    int GetClientWidth() const;
    // Gives the first `columns` shown columns the width `width` each or, for a width of 0 or
    // less, shares the client width among them in proportion to their ideal widths. Hidden
    // columns get no room.
    void FitColumnsInClientRect(int columns, int width);

private:
    struct Column
    {
        ColumnType m_Type;
        std::string m_Caption;
        bool m_Enabled = true;
        bool m_Hidden = false;
        bool m_LeftJustified = false;
        int m_Width = 0;
    };
    struct Cell
    {
        std::string m_Text;
        bool m_Checked = false;
    };

    const Column* FindColumn(int column) const;
    Cell* FindCell(int row, int column);
    const Cell* FindCell(int row, int column) const;

    std::vector<Column> m_Columns;
    std::vector<std::vector<Cell>> m_Cells; // by row, then column
};
