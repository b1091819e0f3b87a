/*
 * Counts the live wait cursors in one shared Spinner: the first starts a thread that draws on
 * standard error, if that is a terminal, and the last stops it and wipes the character. The count
 * is kept even when nothing is drawn.
 */
#include "afx/WaitCursor.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace
{
class Spinner
{
public:
    void Begin()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Count++ == 0 && ::isatty(STDERR_FILENO))
        {
            m_Stop = false;
            m_Thread = std::thread([this] { Spin(); });
        }
    }

    void End()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        if (m_Count == 0 || --m_Count != 0 || !m_Thread.joinable())
            return;
        m_Stop = true;
        m_Wake.notify_all();
        // Spin needs the lock to wake up and leave its loop, so joining while holding it would
        // deadlock.
        lock.unlock();
        m_Thread.join();
        std::fputs("\r \r", stderr);
    }

    int Count()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Count;
    }

private:
    void Spin()
    {
        static const char k_Frames[] = "|/-\\";
        std::unique_lock<std::mutex> lock(m_Lock);
        for (int frame = 0; !m_Stop; frame = (frame + 1) % 4)
        {
            std::fprintf(stderr, "\r%c", k_Frames[frame]);
            std::fflush(stderr);
            // The wait releases the lock between frames, which lets Begin, End and Count in;
            // m_Stop ends it early.
            m_Wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_Stop; });
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::thread m_Thread;
    int m_Count = 0;
    bool m_Stop = false;
};

Spinner& TheSpinner()
{
    // Not deleted, so wait cursors in static destructors still find it.
    static Spinner* spinner = new Spinner;
    return *spinner;
}
} // namespace

CWaitCursor::CWaitCursor()
{
    TheSpinner().Begin();
}

CWaitCursor::~CWaitCursor()
{
    TheSpinner().End();
}

int AfxGetWaitCursorCount()
{
    return TheSpinner().Count();
}
