/*
 * Counts refreshes, notes how many messages exist and flushes standard error.
 */
#include "Desktop.h"

#include <cstdio>

namespace kestrum
{
void Desktop::Refresh(OrvaneCommandContext&)
{
    ++m_Refreshes;
    m_Shown = m_Messages.GetMessages().size();
    std::fflush(stderr);
}
} // namespace kestrum
