/*
 * Turns the text of a dialog resource into a DialogTemplate. AfxLoadDialogTemplate finds the
 * module that holds the dialog and passes its text, with any initialisation data from the same
 * module, to Parse. Parse takes the first record as the dialog and each later one as a control,
 * and one malformed record rejects the whole template. The pieces that Split returns are views
 * into the caller's text, so Parse copies what it keeps into strings.
 */
#include "afx/DialogTemplate.h"

#include "afx/ModuleState.h"

#include <algorithm>
#include <charconv>

namespace
{
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    // An empty part between two separators is kept, but a separator at the end adds none: with ';'
    // as separator, "a;;b" gives three parts and "a;" gives one. Empty text gives no parts.
    while (!text.empty())
    {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return parts;
}

bool ToInt(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be the number; "12 " or an empty field is refused.
    return error == std::errc() && end == text.data() + text.size();
}

bool ToRect(const std::vector<std::string_view>& fields, std::size_t first, CRect& rect)
{
    int x = 0, y = 0, w = 0, h = 0;
    if (fields.size() < first + 4 || !ToInt(fields[first], x) || !ToInt(fields[first + 1], y) ||
        !ToInt(fields[first + 2], w) || !ToInt(fields[first + 3], h))
        return false;
    // The fields hold a position and a size, the rectangle holds corners: 10, 20, 100, 50 becomes
    // 10, 20, 110, 70.
    rect = {x, y, x + w, y + h};
    return true;
}
} // namespace

bool ControlTemplate::HasStyle(std::string_view style) const
{
    return std::find(m_Styles.begin(), m_Styles.end(), style) != m_Styles.end();
}

std::optional<DialogTemplate> DialogTemplate::Parse(int id, std::string_view dialog,
                                                    std::string_view initData)
{
    const std::vector<std::string_view> records = Split(dialog, k_ResourceRecordSeparator);
    if (records.empty())
        return std::nullopt;
    const std::vector<std::string_view> head = Split(records[0], k_ResourceFieldSeparator);
    DialogTemplate result;
    result.m_Id = id;
    // The size is tested first because head may be empty. Field 2 is not read; the rectangle takes
    // fields 3 to 6.
    if (head.size() < 7 || head[0] != "DIALOG" || !ToRect(head, 3, result.m_Rect))
        return std::nullopt;
    result.m_Caption = head[1];
    for (std::size_t i = 1; i < records.size(); ++i)
    {
        const std::vector<std::string_view> f = Split(records[i], k_ResourceFieldSeparator);
        ControlTemplate control;
        if (f.size() < 9 || !ToInt(f[1], control.m_Id) || !ToRect(f, 5, control.m_Rect))
            return std::nullopt;
        control.m_Statement = f[0];
        control.m_Text = f[2];
        control.m_Class = f[3];
        for (std::string_view style : Split(f[4], '|'))
            control.m_Styles.emplace_back(style);
        result.m_Controls.push_back(std::move(control));
    }
    for (std::string_view record : Split(initData, k_ResourceRecordSeparator))
    {
        // Only the first separator splits the record, so the text after it may contain more of
        // them. A repeated control id keeps its last text.
        const std::size_t separator = record.find(k_ResourceFieldSeparator);
        int control = 0;
        if (separator == std::string_view::npos || !ToInt(record.substr(0, separator), control))
            return std::nullopt;
        result.m_InitData[control] = std::string(record.substr(separator + 1));
    }
    return result;
}

std::optional<DialogTemplate> AfxLoadDialogTemplate(int id)
{
    HINSTANCE module = AfxFindResourceHandle(RT_DIALOG, id);
    if (!module)
        return std::nullopt;
    const std::optional<std::string_view> dialog = win::FindResource(module, RT_DIALOG, id);
    const std::optional<std::string_view> init = win::FindResource(module, RT_DLGINIT, id);
    // Missing initialisation data becomes empty text, which has no records and is no error.
    return DialogTemplate::Parse(id, dialog.value_or(std::string_view()),
                                 init.value_or(std::string_view()));
}
