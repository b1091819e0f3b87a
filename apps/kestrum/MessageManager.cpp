/*
 * Copies a posted message into plain values with UTF-8 text, prints it if there is an output, and
 * keeps it.
 */
#include "MessageManager.h"

namespace kestrum
{
void MessageManager::Post(DesktopMessage& message)
{
    Message kept{message.GetSeverity(), message.GetId(), message.GetProject(),
                 message.GetText().ToUtf8()};
    if (m_Out)
    {
        if (m_ShowIds)
            std::fprintf(m_Out, "message %d: %s\n", kept.m_Id, kept.m_Text.c_str());
        else
            std::fprintf(m_Out, "%s\n", kept.m_Text.c_str());
        std::fflush(m_Out);
    }
    // Moved only now, since the printing reads the text.
    m_Messages.push_back(std::move(kept));
}
} // namespace kestrum
