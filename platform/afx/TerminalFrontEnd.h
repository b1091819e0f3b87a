// The terminal front end: shows the framework's dialogs full-screen on a terminal (ncursesw)
// and takes the user's keys.
//
// Keys: Tab and Shift-Tab move the focus; the arrows move in lists and grids (elsewhere they
// move the focus); Space toggles a check box and clicks a grid cell or a button; Enter
// presses the focused button, double-clicks a grid cell, and elsewhere presses OK; Page Up
// and Page Down switch the pages of a sheet; Escape cancels. Typing edits a text field; in a
// list it jumps to the next item that starts with the letter.
#pragma once

#include "afx/FrontEnd.h"

#include <vector>

class CWnd;

class CTerminalFrontEnd : public CFrontEnd
{
public:
    CTerminalFrontEnd();
    ~CTerminalFrontEnd() override;
    CTerminalFrontEnd(const CTerminalFrontEnd&) = delete;
    CTerminalFrontEnd& operator=(const CTerminalFrontEnd&) = delete;

    // The terminal is taken over while the outermost dialog runs and given back after it.
    void RunModalLoop(CDialog& dialog) override;
    int ShowMessageBox(const std::string& text, unsigned type) override;

    // One dialog being shown, with where the user is in it.
    struct Frame
    {
        CDialog* m_Dialog;
        CWnd* m_Focus = nullptr;
        int m_GridRow = 0;
        int m_GridColumn = -1; // -1: the grid's first enabled column

        int m_GridScroll = 0;
    };

private:
    void Begin();
    void End();
    void Draw();

    std::vector<Frame> m_Frames; // outermost first
    bool m_Started = false;
};
