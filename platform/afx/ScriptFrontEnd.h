// The scripted front end: plays a text file of user actions into the framework's dialogs, so
// that tests and users can drive a dialog without a terminal.
//
// One action a line; blank lines and lines starting with '#' are skipped. Texts with blanks
// are written in double quotes (\" and \\ inside them stand for themselves).
//   page N | page "Caption"        show page N (from 0) or the page of that caption
//   set ID TEXT                    type TEXT into an edit or a combo box that takes typing
//   click ID                       click a button, check box or radio button
//   choose ID TEXT                 choose the item TEXT of a list
//   click-cell ID ROW COLUMN       click a grid's cell (rows and columns from 0)
//   double-click-cell ID ROW COLUMN
//   ok | cancel                    press the dialog's OK or Cancel button
// A dialog opened by an action (a picker behind a button) takes the actions that follow,
// until it ends. An action that does not apply stops the script: every open dialog is
// cancelled and the error names the line.
#pragma once

#include "afx/FrontEnd.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CScriptFrontEnd : public CFrontEnd
{
public:
    // Reads the actions; false, with the error naming the line, when one cannot be read.
    bool LoadFile(const std::string& path);
    bool LoadText(std::string_view text, const std::string& name);

    void RunModalLoop(CDialog& dialog) override;
    // Messages are kept, not waited on.
    int ShowMessageBox(const std::string& text, unsigned type) override;

    bool HasFailed() const { return !m_Error.empty(); }
    // "name:line: reason", or empty.
    const std::string& GetError() const { return m_Error; }
    const std::vector<std::string>& GetMessages() const { return m_Messages; }
    // After the last dialog: an action left over is an error (no dialog to take it); false
    // then.
    bool CheckAllPlayed();

    struct Action
    {
        int m_Line;
        std::string m_Verb;
        std::vector<std::string> m_Arguments;
    };

private:
    void Fail(int line, const std::string& reason);
    // Why the action did not apply, or empty.
    std::string Play(CDialog& dialog, const Action& action);

    std::string m_Name;
    std::vector<Action> m_Actions;
    std::size_t m_Next = 0;
    int m_LastLine = 0;
    std::string m_Error;
    std::vector<std::string> m_Messages;
};
