/*
 * Passes focus requests, commands and control events up the chain of parents; without a parent,
 * notifications are dropped.
 */
#include "afx/Wnd.h"

void CWnd::SetFocus()
{
    // The window and all its ancestors note the request, so the outermost dialog can be asked
    // directly.
    for (CWnd* w = this; w; w = w->m_Parent)
        w->m_FocusRequest = this;
}

bool CWnd::OnCommand(int, int)
{
    return false;
}

void CWnd::OnControlEvent(int, int, long, long) {}

bool CWnd::SetInitData(std::string_view data)
{
    return data.empty();
}

void CWnd::Attach(CWnd* parent, int id, const CRect& rect)
{
    m_Parent = parent;
    m_Id = id;
    m_Rect = rect;
}

void CWnd::Notify(int code)
{
    if (m_Parent)
        m_Parent->OnCommand(m_Id, code);
}

void CWnd::FireEvent(int event, long first, long second)
{
    if (m_Parent)
        m_Parent->OnControlEvent(m_Id, event, first, second);
}
