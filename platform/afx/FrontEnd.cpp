/*
 * Keeps the program's front end in an atomic pointer that it does not own, and answers message
 * boxes with IDOK when none is installed.
 */
#include "afx/FrontEnd.h"

#include "afx/Wnd.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<CFrontEnd*> g_FrontEnd{nullptr};
} // namespace

CFrontEnd* AfxSetFrontEnd(CFrontEnd* frontEnd)
{
    return g_FrontEnd.exchange(frontEnd);
}

CFrontEnd* AfxGetFrontEnd()
{
    return g_FrontEnd.load();
}

int AfxMessageBox(const std::string& text, unsigned type)
{
    if (CFrontEnd* frontEnd = AfxGetFrontEnd())
        return frontEnd->ShowMessageBox(text, type);
    std::fprintf(stderr, "%s\n", text.c_str());
    return IDOK;
}
