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
    explicit MessageManager(std::FILE* out = stderr) : m_Out(out) {}

    void Post(DesktopMessage& message) override;

    const std::vector<Message>& GetMessages() const { return m_Messages; }

private:
    std::FILE* m_Out;
    std::vector<Message> m_Messages;
};
} // namespace kestrum
