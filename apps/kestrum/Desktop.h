// The host's desktop: its message window is standard error, which a refresh brings up to date.
#pragma once

#include "MessageManager.h"
#include "ksframe/OrvaneCommandContext.h"

namespace kestrum
{
class Desktop : public IDesktop
{
public:
    explicit Desktop(const MessageManager& messages) : m_Messages(messages) {}

    // Every message posted so far counts as shown.
    void Refresh(OrvaneCommandContext& context) override;

    int GetRefreshCount() const { return m_Refreshes; }
    std::size_t GetShownCount() const { return m_Shown; }

private:
    const MessageManager& m_Messages;
    int m_Refreshes = 0;
    std::size_t m_Shown = 0;
};
} // namespace kestrum
