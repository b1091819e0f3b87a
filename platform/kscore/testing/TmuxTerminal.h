// Test support: a program run in a terminal of a tmux server of the test's own, with keys sent
// to it and its screen read back.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

namespace kstest
{
class TmuxTerminal
{
public:
    // Whether tmux can be run here; a test without it skips.
    static bool IsAvailable() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

    // Runs the shell command in a 100 x 30 UTF-8 terminal; the terminal stays a minute after
    // the command ends, so that its last screen can be read.
    TmuxTerminal(const std::string& name, const std::string& command)
        : m_Socket(name + "_" + std::to_string(::getpid()) + "_" + std::to_string(NextNumber()))
    {
        Tmux("new-session -d -x 100 -y 30 \"env LANG=C.UTF-8 LC_ALL=C.UTF-8 " + command +
             "; sleep 60\"");
    }
    ~TmuxTerminal() { Tmux("kill-server"); }
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    // tmux key names, blank-separated.
    void Keys(const std::string& keys) { Tmux("send-keys " + keys); }
    // Wrapped lines come joined, so a long line reads whole at any terminal width.
    std::string Screen() { return Output("tmux -L " + m_Socket + " capture-pane -p -J"); }

    // Waits (a few seconds at most) until the screen shows the text, on the line that shows
    // `onLine` when that is given.
    bool Shows(const std::string& text, const std::string& onLine = std::string())
    {
        for (int i = 0; i < 100; ++i)
        {
            std::istringstream lines(Screen());
            for (std::string line; std::getline(lines, line);)
                if (line.find(onLine) != std::string::npos && line.find(text) != std::string::npos)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    // A server of its own for each terminal: one being killed may still hold its socket.
    static int NextNumber()
    {
        static int number = 0;
        return ++number;
    }
    static std::string Output(const std::string& command)
    {
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r"))
        {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                text.append(buffer, n);
            ::pclose(pipe);
        }
        return text;
    }
    void Tmux(const std::string& arguments)
    {
        std::system(("tmux -L " + m_Socket + " " + arguments + " >/dev/null 2>&1").c_str());
    }

    std::string m_Socket;
};
} // namespace kstest
