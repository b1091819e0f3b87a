// The host's message manager: prints each message on standard error and keeps it.
#pragma once

#include "ksframe/DesktopMessage.h"
#include "ksframe/OrvaneApplication.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kestrum
{
struct Message
{
    int m_Severity;
    int m_Id;
    IProject* m_Project;
    std::string m_Text; // UTF-8
};

class MessageManager : public IMessageManager
{
public:
    // With `showIds`, each printed message carries its id in front ("message 24541: ...").
    explicit MessageManager(std::FILE* out = stderr, bool showIds = false)
        : m_Out(out), m_ShowIds(showIds)
    {
    }

    void Post(DesktopMessage& message) override;

    const std::vector<Message>& GetMessages() const { return m_Messages; }

private:
    std::FILE* m_Out;
    bool m_ShowIds;
    std::vector<Message> m_Messages; // every message with its id, as posted
};
} // namespace kestrum
