// The framework's controls: labels, edits, buttons (push, check box, radio), combo boxes, and
// the table that grid controls of other components present to the front ends.
#pragma once

#include "afx/Wnd.h"

#include <string>
#include <string_view>
#include <vector>

class CStatic : public CWnd
{
};

class CEdit : public CWnd
{
public:
    CEdit(bool readOnly, bool digitsOnly) : m_ReadOnly(readOnly), m_DigitsOnly(digitsOnly) {}

    bool IsReadOnly() const { return m_ReadOnly; }
    // A number edit takes digits only from the keyboard; the program may set any text.
    bool TakesDigitsOnly() const { return m_DigitsOnly; }

    // What a user's typing does: false, and no change, when the edit refuses the text.
    bool TypeText(std::string_view text);

private:
    bool m_ReadOnly;
    bool m_DigitsOnly;
};

class CButton : public CWnd
{
public:
    enum class Kind
    {
        k_Push,
        k_CheckBox,
        k_Radio,
    };

    // `groupStart`: the first button of a group of radio buttons.
    CButton(Kind kind, bool groupStart) : m_Kind(kind), m_GroupStart(groupStart) {}

    Kind GetKind() const { return m_Kind; }
    bool StartsGroup() const { return m_GroupStart; }
    int GetCheck() const { return m_Check; }
    void SetCheck(int check) { m_Check = check; }

    // A user's click: a check box toggles, a radio button checks itself and unchecks the
    // others of its group; then the dialog is told.
    void Click();

private:
    Kind m_Kind;
    bool m_GroupStart;
    int m_Check = BST_UNCHECKED;
};

class CComboBox : public CWnd
{
public:
    // `dropList`: the text can only be chosen from the list; otherwise it can also be typed.
    CComboBox(bool dropList, bool sorted) : m_DropList(dropList), m_Sorted(sorted) {}

    bool IsDropList() const { return m_DropList; }

    // Index of the added string; a sorted list places it by case-blind order.
    int AddString(std::string_view text);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_Items.size()); }
    std::string GetLBText(int index) const;
    // Index of the first item from `start` + 1 (all for -1) equal to text, letter case
    // aside; CB_ERR when none.
    int FindStringExact(int start, std::string_view text) const;
    // -1 clears the selection; an index out of range gives CB_ERR.
    int SetCurSel(int index);
    int GetCurSel() const { return m_Selection; }

    // A drop list answers its selected item (empty when none); a typed list its text.
    std::string GetWindowText() const override;
    void SetWindowText(std::string_view text) override;

    // A user's choice of an item: selects it and tells the dialog.
    void ChooseItem(int index);

private:
    bool m_DropList;
    bool m_Sorted;
    std::vector<std::string> m_Items;
    int m_Selection = CB_ERR;
    std::string m_EditText;
};

// A grid of cells in rows and columns, as front ends show it and users click it. Row and
// column numbers start at 0 and count the cells below the captions.
class CTableControl : public CWnd
{
public:
    enum class ColumnType
    {
        k_Text,
        k_Checkbox,
        k_Pushbutton,
    };

    // Events a click fires at the dialog, with the row and the column.
    static constexpr int k_ClickEvent = 1;
    static constexpr int k_DoubleClickEvent = 3;

    virtual int GetRows() const = 0;
    virtual int GetCols() const = 0;
    virtual std::string GetColumnCaption(int column) const = 0;
    virtual ColumnType GetColumnType(int column) const = 0;
    // Width in character cells.
    virtual int GetColumnWidth(int column) const = 0;
    virtual bool IsColumnEnabled(int column) const = 0;
    virtual bool IsColumnHidden(int column) const = 0;
    virtual bool IsColumnLeftJustified(int column) const = 0;
    virtual std::string GetCellText(int row, int column) const = 0;
    virtual bool GetCellCheck(int row, int column) const = 0;

    // A user's click on a cell fires the click event, a double click the double-click event.
    void ClickCell(int row, int column) { FireEvent(k_ClickEvent, row, column); }
    void DoubleClickCell(int row, int column) { FireEvent(k_DoubleClickEvent, row, column); }
};
