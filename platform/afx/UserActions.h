// What a user can do to a running dialog. Both front ends go through these, so that a person
// at the terminal and a script are held to the same rules: a control must exist where the
// user is, be shown and be enabled, and be of a kind that takes the action.
#pragma once

#include <string>
#include <string_view>

class CDialog;

namespace afx
{
struct ActionResult
{
    bool m_Done = true;
    std::string m_Reason; // why the action did not apply

    static ActionResult Refused(std::string reason) { return {false, std::move(reason)}; }
};

// Clicks a push button, check box or radio button.
ActionResult ClickControl(CDialog& dialog, int id);
// Types the text into an edit or a combo box that takes typing, in place of its text.
ActionResult TypeText(CDialog& dialog, int id, std::string_view text);
// Chooses the item of that text (letter case aside) from a combo box.
ActionResult ChooseText(CDialog& dialog, int id, std::string_view text);
ActionResult ChooseIndex(CDialog& dialog, int id, int index);
// Clicks (or double-clicks) a shown cell of a grid.
ActionResult ClickCell(CDialog& dialog, int id, int row, int column, bool doubleClick);
// Shows another page of a property sheet, by index or by caption.
ActionResult SelectPage(CDialog& dialog, int index);
ActionResult SelectPage(CDialog& dialog, std::string_view caption);

// Where the user is, for messages: the sheet's active page or the dialog.
std::string DescribePlace(const CDialog& dialog);
} // namespace afx
