#include "win/DebugOutput.h"

#include <mutex>

namespace
{
struct DebugSink
{
    std::mutex m_Lock;
    std::string m_Text;
    win::DebugWatcher m_Watcher = nullptr;
};

// Built on first use, so libraries may write from their static objects' constructors and
// destructors; never destroyed for the same reason.
DebugSink& Sink()
{
    static DebugSink* sink = new DebugSink;
    return *sink;
}
} // namespace

void OutputDebugString(const char* text)
{
    if (!text)
        return;
    DebugSink& sink = Sink();
    win::DebugWatcher watcher = nullptr;
    {
        std::lock_guard<std::mutex> guard(sink.m_Lock);
        sink.m_Text += text;
        watcher = sink.m_Watcher;
    }
    if (watcher)
        watcher(text);
}

namespace win
{
std::string GetDebugOutput()
{
    DebugSink& sink = Sink();
    std::lock_guard<std::mutex> guard(sink.m_Lock);
    return sink.m_Text;
}

void ClearDebugOutput()
{
    DebugSink& sink = Sink();
    std::lock_guard<std::mutex> guard(sink.m_Lock);
    sink.m_Text.clear();
}

DebugWatcher SetDebugWatcher(DebugWatcher watcher)
{
    DebugSink& sink = Sink();
    std::lock_guard<std::mutex> guard(sink.m_Lock);
    DebugWatcher previous = sink.m_Watcher;
    sink.m_Watcher = watcher;
    return previous;
}
} // namespace win
