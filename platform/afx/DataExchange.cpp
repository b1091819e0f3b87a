/*
 * Moves values between a dialog's controls and the caller's variables, in the direction
 * m_bSaveAndValidate gives, and checks ranges on the way in. Each transfer gets its control from
 * PrepareCtrl, which also records the id, so a range check has to follow directly on the transfer
 * it is about: Fail puts the focus on the control prepared last. The first failure sets m_Failed,
 * and from then on PrepareCtrl gives null, so later transfers leave their variables alone and no
 * second message appears. Variables filled before the failure keep their new values.
 */
#include "afx/DataExchange.h"

#include "afx/Controls.h"
#include "afx/Dialog.h"
#include "afx/FrontEnd.h"
#include "win/DebugOutput.h"

#include <charconv>

namespace
{
std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string_view();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The whole text must be a number that T can hold, apart from blanks around it and one leading
// plus, which from_chars would refuse. " +12 " gives 12, while "-1" fails for an unsigned T. "12x"
// fails too, but only after 12 was stored in value, so callers parse into a local.
template <class T> bool ParseWhole(std::string_view text, T& value)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

std::string FormatUnsigned(unsigned value)
{
    return std::to_string(value);
}
} // namespace

CWnd* CDataExchange::PrepareCtrl(int id)
{
    if (m_Failed)
        return nullptr;
    CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!control)
    {
        OutputDebugString(
            ("Data exchange: the dialog has no control " + std::to_string(id) + "\n").c_str());
        // Set directly instead of through Fail: a missing control is reported to the debug output
        // only, with no message box and no change of focus.
        m_Failed = true;
        return nullptr;
    }
    m_LastControl = id;
    return control;
}

void CDataExchange::Fail(const std::string& message)
{
    // Lets callers pass on a null from PrepareCtrl without asking whether the exchange has already
    // failed.
    if (m_Failed)
        return;
    m_Failed = true;
    // An empty message fails the exchange without a box; the focus still moves.
    if (!message.empty())
        AfxMessageBox(message, MB_ICONEXCLAMATION);
    if (CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(m_LastControl) : nullptr)
        control->SetFocus();
}

CWnd* AfxExchangeControl(CDataExchange* pDX, int id)
{
    return pDX->PrepareCtrl(id);
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value)
{
    CWnd* control = pDX->PrepareCtrl(id);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate)
        value = control->GetWindowText();
    else
        control->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int id, double& value)
{
    CWnd* control = pDX->PrepareCtrl(id);
    if (!control)
        return;
    if (!pDX->m_bSaveAndValidate)
    {
        control->SetWindowText(AfxFormatDouble(value));
        return;
    }
    const std::string text = control->GetWindowText();
    std::string_view number = Trimmed(text);
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    double parsed = 0;
    // from_chars ignores the locale, so "1.5" is read everywhere and "1,5" stops at the comma and
    // fails. The result goes to a local first, so a refused text leaves value as it was.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
    {
        pDX->Fail(k_AfxNumberMessage);
        return;
    }
    value = parsed;
}

void DDX_Text(CDataExchange* pDX, int id, unsigned& value)
{
    CWnd* control = pDX->PrepareCtrl(id);
    if (!control)
        return;
    if (!pDX->m_bSaveAndValidate)
    {
        control->SetWindowText(FormatUnsigned(value));
        return;
    }
    unsigned parsed = 0;
    if (!ParseWhole(control->GetWindowText(), parsed))
    {
        pDX->Fail(k_AfxUnsignedMessage);
        return;
    }
    value = parsed;
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    auto* button = dynamic_cast<CButton*>(pDX->PrepareCtrl(id));
    // Null here means either that PrepareCtrl gave none, where Fail returns at once, or that the
    // control is no CButton, where Fail marks the exchange failed.
    if (!button)
    {
        pDX->Fail(std::string());
        return;
    }
    if (pDX->m_bSaveAndValidate)
        value = button->GetCheck();
    else
        button->SetCheck(value == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_Radio(CDataExchange* pDX, int firstId, int& value)
{
    if (!pDX->PrepareCtrl(firstId))
        return;
    const std::vector<CButton*> group = pDX->m_pDlgWnd->GetRadioGroup(firstId);
    // The control exists but is not a radio button, so no group starts at it.
    if (group.empty())
    {
        pDX->Fail(std::string());
        return;
    }
    if (pDX->m_bSaveAndValidate)
    {
        // Stays -1 when no button is checked; with the second of three checked the result is 1.
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->GetCheck() == BST_CHECKED)
                value = static_cast<int>(i);
        return;
    }
    // A value that is no index of the group, such as -1, unchecks all the buttons.
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i]->SetCheck(static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_CBString(CDataExchange* pDX, int id, std::string& value)
{
    auto* list = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(id));
    if (!list)
    {
        pDX->Fail(std::string());
        return;
    }
    if (pDX->m_bSaveAndValidate)
    {
        value = list->GetWindowText();
        return;
    }
    if (!list->IsDropList())
    {
        list->SetWindowText(value);
        return;
    }
    const int found = list->FindStringExact(-1, value);
    // A text that the list lacks leaves the current selection unchanged and does not fail the
    // exchange.
    if (found != CB_ERR)
        list->SetCurSel(found);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double min, double max)
{
    // Written as a negated "inside" test because comparisons with NaN are false: from_chars reads
    // the text "nan" as a number, and "value < min || value > max" would let it pass.
    if (pDX->m_bSaveAndValidate && !pDX->HasFailed() && !(value >= min && value <= max))
        pDX->Fail(AfxRangeMessage(AfxFormatDouble(min), AfxFormatDouble(max)));
}

void DDV_MinMaxUInt(CDataExchange* pDX, unsigned value, unsigned min, unsigned max)
{
    if (pDX->m_bSaveAndValidate && !pDX->HasFailed() && (value < min || value > max))
        pDX->Fail(AfxRangeMessage(FormatUnsigned(min), FormatUnsigned(max)));
}

std::string AfxRangeMessage(const std::string& min, const std::string& max)
{
    return "Enter a number between " + min + " and " + max + ".";
}

std::string AfxFormatDouble(double value)
{
    char buffer[64];
    // 15 digits hide binary rounding, so 0.1 + 0.2 shows as 0.3. to_chars writes no terminating
    // null, hence the string is built from the end pointer.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}
