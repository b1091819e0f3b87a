/*
 * Carries out one user action on a dialog and answers whether it applied, with a reason when it
 * did not. Actions on a control go through Reach, which writes the refusal and returns null; the
 * caller then hands that result back as it stands. A result that nothing has written to means
 * success, because ActionResult starts out as done. Rows, columns, items and pages are checked
 * before anything is changed, so such a refusal leaves the dialog as it was.
 */
#include "afx/UserActions.h"

#include "afx/Controls.h"
#include "afx/PropertySheet.h"
#include "afx/TextWidth.h"

namespace afx
{
namespace
{
std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The control the action is for, when the user can reach it; else why not.
template <class T> T* Reach(CDialog& dialog, int id, const char* kind, ActionResult& result)
{
    // Existence is tested first, then visibility, enabling and kind, so a hidden control of the
    // wrong kind is reported as hidden. A null return goes with exactly one refusal in `result`;
    // on success `result` is left alone.
    CWnd* control = dialog.FindUserControl(id);
    const std::string name = "control " + std::to_string(id);
    if (!control)
        result = ActionResult::Refused("no " + name + " on " + DescribePlace(dialog));
    else if (!control->IsWindowVisible())
        result = ActionResult::Refused(name + " is hidden");
    else if (!control->IsWindowEnabled())
        result = ActionResult::Refused(name + " is disabled");
    else if (auto* typed = dynamic_cast<T*>(control))
        return typed;
    else
        result = ActionResult::Refused(name + " is not " + kind);
    return nullptr;
}
} // namespace

std::string DescribePlace(const CDialog& dialog)
{
    // A sheet without an active page is described like a plain dialog, by its window text.
    if (const auto* sheet = dynamic_cast<const CPropertySheet*>(&dialog))
        if (const CPropertyPage* page = sheet->GetActivePage())
            return "page " + Quoted(page->GetCaption());
    return "dialog " + Quoted(dialog.GetWindowText());
}

ActionResult ClickControl(CDialog& dialog, int id)
{
    ActionResult result;
    if (CButton* button = Reach<CButton>(dialog, id, "a button", result))
        button->Click();
    return result;
}

ActionResult TypeText(CDialog& dialog, int id, std::string_view text)
{
    ActionResult result;
    CWnd* control = dialog.FindUserControl(id);
    // Combo boxes that take typing are handled here. A drop list falls through and is refused as
    // not being a text field. So does a null control, since dynamic_cast of null gives null, and
    // Reach then says that there is no such control.
    if (auto* list = dynamic_cast<CComboBox*>(control); list && !list->IsDropList())
    {
        if (Reach<CComboBox>(dialog, id, "a list", result))
            list->SetWindowText(text);
        return result;
    }
    CEdit* edit = Reach<CEdit>(dialog, id, "a text field", result);
    if (!edit)
        return result;
    // Reach looks only at visibility, enabling and kind, so a read-only field gets this far and
    // needs its own refusal.
    if (edit->IsReadOnly())
        return ActionResult::Refused("control " + std::to_string(id) + " is read-only");
    if (!edit->TypeText(text))
        return ActionResult::Refused("control " + std::to_string(id) + " takes digits only");
    return result;
}

ActionResult ChooseText(CDialog& dialog, int id, std::string_view text)
{
    ActionResult result;
    CComboBox* list = Reach<CComboBox>(dialog, id, "a list", result);
    if (!list)
        return result;
    // Starting at -1 puts the first item into the search; starting at 0 would begin after it.
    const int index = list->FindStringExact(-1, text);
    if (index == CB_ERR)
        return ActionResult::Refused("list " + std::to_string(id) + " has no item " + Quoted(text));
    list->ChooseItem(index);
    return result;
}

ActionResult ChooseIndex(CDialog& dialog, int id, int index)
{
    ActionResult result;
    CComboBox* list = Reach<CComboBox>(dialog, id, "a list", result);
    if (!list)
        return result;
    // Valid indexes run from 0 to the count less one, so an empty list refuses every index.
    if (index < 0 || index >= list->GetCount())
        return ActionResult::Refused("list " + std::to_string(id) + " has no item " +
                                     std::to_string(index));
    list->ChooseItem(index);
    return result;
}

ActionResult ClickCell(CDialog& dialog, int id, int row, int column, bool doubleClick)
{
    ActionResult result;
    CTableControl* grid = Reach<CTableControl>(dialog, id, "a grid", result);
    if (!grid)
        return result;
    const std::string name = "grid " + std::to_string(id);
    if (row < 0 || row >= grid->GetRows())
        return ActionResult::Refused(name + " has no row " + std::to_string(row));
    if (column < 0 || column >= grid->GetCols())
        return ActionResult::Refused(name + " has no column " + std::to_string(column));
    // Hidden columns still count in GetCols. In a grid of two columns with the second hidden,
    // column 1 is refused here and column 2 by the check above.
    if (grid->IsColumnHidden(column))
        return ActionResult::Refused("column " + std::to_string(column) + " of " + name +
                                     " is hidden");
    if (doubleClick)
        grid->DoubleClickCell(row, column);
    else
        grid->ClickCell(row, column);
    return result;
}

ActionResult SelectPage(CDialog& dialog, int index)
{
    auto* sheet = dynamic_cast<CPropertySheet*>(&dialog);
    if (!sheet)
        return ActionResult::Refused(DescribePlace(dialog) + " has no pages");
    if (!sheet->GetPage(index))
        return ActionResult::Refused("the sheet has no page " + std::to_string(index));
    // A page whose data fails its checks keeps the sheet on it; the sheet has told the user,
    // so the action has had its effect.
    sheet->SetActivePage(index);
    return ActionResult();
}

ActionResult SelectPage(CDialog& dialog, std::string_view caption)
{
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&dialog))
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            if (CompareNoCase(sheet->GetPage(i)->GetCaption(), caption) == 0)
                return SelectPage(dialog, i);
    return ActionResult::Refused("no page " + Quoted(caption));
}
} // namespace afx
