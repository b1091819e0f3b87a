// Dialog templates: a dialog's caption and its controls as the module's resources hold them.
#pragma once

#include "afx/Wnd.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ControlTemplate
{
    std::string m_Statement; // LTEXT, EDITTEXT, COMBOBOX, AUTOCHECKBOX, CONTROL, ...
    int m_Id = IDC_STATIC;
    std::string m_Text;
    std::string m_Class; // the window class of a CONTROL statement
    std::vector<std::string> m_Styles;
    CRect m_Rect;

    bool HasStyle(std::string_view style) const;
};

struct DialogTemplate
{
    int m_Id = 0;
    std::string m_Caption;
    CRect m_Rect;
    std::vector<ControlTemplate> m_Controls;
    // The initialisation text of controls, by control id.
    std::map<int, std::string> m_InitData;

    // Parses compiled template data (and the dialog's initialisation data, if any); nothing
    // when the data is not a dialog template.
    static std::optional<DialogTemplate> Parse(int id, std::string_view dialog,
                                               std::string_view initData);
};

// The template of dialog `id` from the module that the current module state finds it in, with
// its initialisation data; nothing when no module holds it.
std::optional<DialogTemplate> AfxLoadDialogTemplate(int id);
