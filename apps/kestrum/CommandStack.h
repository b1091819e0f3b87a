// The design's command stack: runs commands, undoes and redoes them, and hands every command
// it runs with a script name, and every undo and redo, to the recorder while one is set.
#pragma once

#include "Script.h"
#include "ksframe/OrvaneCommand.h"

#include <functional>
#include <memory>
#include <vector>

namespace kestrum
{
class CommandStack
{
public:
    // Told of each command to record, after it has run.
    using Recorder = std::function<void(const ScriptCommand&)>;

    // Runs the command's do step and keeps it for undo; the commands undone before it can no
    // longer be redone. A command whose do step fails is taken back and dropped: false.
    bool Execute(std::unique_ptr<IOrvaneCommand> command);
    // False when there is nothing to undo (or redo).
    bool Undo();
    bool Redo();

    bool CanUndo() const { return !m_Done.empty(); }
    bool CanRedo() const { return !m_Undone.empty(); }
    // The command the next undo takes back; null when none.
    IOrvaneCommand* GetLastDone() const { return m_Done.empty() ? nullptr : m_Done.back().get(); }

    // Deletes every command: before the plug-in that made them is unloaded.
    void Clear()
    {
        m_Done.clear();
        m_Undone.clear();
    }

    // The command whose do step runs now; null between commands.
    IOrvaneCommand* GetRunning() const { return m_Running; }

    void SetRecorder(Recorder recorder) { m_Recorder = std::move(recorder); }

private:
    // Runs the step on the last command of `from` and moves the command onto `to`.
    bool Move(std::vector<std::unique_ptr<IOrvaneCommand>>& from,
              std::vector<std::unique_ptr<IOrvaneCommand>>& to, bool (IOrvaneCommand::*step)(),
              const AString& scriptName);
    void Record(ScriptCommand command);

    std::vector<std::unique_ptr<IOrvaneCommand>> m_Done;
    std::vector<std::unique_ptr<IOrvaneCommand>> m_Undone; // the last undone last
    Recorder m_Recorder;
    IOrvaneCommand* m_Running = nullptr;
};
} // namespace kestrum
