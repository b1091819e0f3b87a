// CWaitCursor: shows that the program is busy for the life of the object.
#pragma once

// Nested wait cursors show one indicator. On a terminal the indicator is a spinner on
// standard error; otherwise nothing is shown.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// How many wait cursors are alive.
int AfxGetWaitCursorCount();
