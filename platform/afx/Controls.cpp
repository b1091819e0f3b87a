/*
 * User actions on edits, buttons and combo boxes change the control first and notify afterwards,
 * so a handler reads the new state. The combo box's own setters do not notify; ChooseItem adds
 * that step. It stores selection and edit text separately, and m_DropList decides which one
 * GetWindowText answers from.
 */
#include "afx/Controls.h"

#include "afx/Dialog.h"
#include "afx/TextWidth.h"

#include <algorithm>

bool CEdit::TypeText(std::string_view text)
{
    if (m_ReadOnly)
        return false;
    // all_of is true for an empty text, so a digits-only edit can still be cleared.
    if (m_DigitsOnly &&
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    SetWindowText(text);
    Notify(EN_CHANGE);
    return true;
}

void CButton::Click()
{
    switch (m_Kind)
    {
    case Kind::k_CheckBox:
        m_Check = m_Check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case Kind::k_Radio:
        if (auto* dialog = dynamic_cast<CDialog*>(GetParent()))
            dialog->CheckRadioInGroup(*this);
        else
            m_Check = BST_CHECKED;
        break;
    case Kind::k_Push:
        break;
    }
    Notify(BN_CLICKED);
}

int CComboBox::AddString(std::string_view text)
{
    auto at = m_Items.end();
    if (m_Sorted)
        at = std::upper_bound(m_Items.begin(), m_Items.end(), text,
                              [](std::string_view a, const std::string& b)
                              { return afx::CompareNoCase(a, b) < 0; });
    const int index = static_cast<int>(at - m_Items.begin());
    m_Items.insert(at, std::string(text));
    // Keeps the same item selected when one is inserted at or before it: selection 1 becomes 2
    // after an insert at 0.
    if (m_Selection >= index)
        ++m_Selection;
    return index;
}

void CComboBox::ResetContent()
{
    m_Items.clear();
    m_Selection = CB_ERR;
    m_EditText.clear();
}

std::string CComboBox::GetLBText(int index) const
{
    if (index < 0 || index >= GetCount())
        return std::string();
    return m_Items[static_cast<std::size_t>(index)];
}

int CComboBox::FindStringExact(int start, std::string_view text) const
{
    const int count = GetCount();
    // With 3 items and start 1 the order is 2, 0, 1, so the start item is tried last.
    for (int k = 0; k < count; ++k)
    {
        // The search wraps round from after `start`.
        const int i = start < 0 || start >= count ? k : (start + 1 + k) % count;
        if (afx::CompareNoCase(m_Items[static_cast<std::size_t>(i)], text) == 0)
            return i;
    }
    return CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    if (index < -1 || index >= GetCount())
    {
        // A bad index also drops the earlier selection, but the edit text stays.
        m_Selection = CB_ERR;
        return CB_ERR;
    }
    m_Selection = index;
    if (index >= 0)
        m_EditText = m_Items[static_cast<std::size_t>(index)];
    return index;
}

std::string CComboBox::GetWindowText() const
{
    if (m_DropList)
        return GetLBText(m_Selection);
    return m_EditText;
}

void CComboBox::SetWindowText(std::string_view text)
{
    if (m_DropList)
        return;
    m_EditText = text;
    // Typed text that matches no item leaves CB_ERR as the selection.
    m_Selection = FindStringExact(-1, text);
}

void CComboBox::ChooseItem(int index)
{
    SetCurSel(index);
    Notify(CBN_SELCHANGE);
}
