// Front ends: what shows the framework's modal dialogs and message boxes to a user and hands
// the user's actions back. The program installs one; the framework's modal loop runs in it.
#pragma once

#include <string>

class CDialog;

// Message box kinds and answers.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;

class CFrontEnd
{
public:
    virtual ~CFrontEnd() = default;

    // Shows the dialog, built and initialised, and hands it the user's actions until it has
    // ended. A front end that cannot go on ends the dialog itself, with IDCANCEL.
    virtual void RunModalLoop(CDialog& dialog) = 0;
    // Shows a message until the user dismisses it; IDOK.
    virtual int ShowMessageBox(const std::string& text, unsigned type) = 0;
};

// Installs the front end of this program (null: none) and returns the previous one.
CFrontEnd* AfxSetFrontEnd(CFrontEnd* frontEnd);
CFrontEnd* AfxGetFrontEnd();

// Shows a message through the front end; without one it goes to standard error.
int AfxMessageBox(const std::string& text, unsigned type = MB_OK);
