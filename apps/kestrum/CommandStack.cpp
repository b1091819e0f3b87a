/*
 * Runs each command through its steps and keeps the finished ones on two stacks, done and undone.
 * Undo and redo share Move, which shifts the top command across only when its step succeeds. The
 * recorder hears of a command or a move only after success.
 */
#include "CommandStack.h"

namespace kestrum
{
bool CommandStack::Execute(std::unique_ptr<IOrvaneCommand> command)
{
    if (!command)
        return false;
    // Saved and restored, so a command executed from inside another's step leaves the outer one
    // marked as running.
    IOrvaneCommand* const outer = m_Running;
    m_Running = command.get();
    bool done = command->PreDoIt();
    done = done && command->DoIt();
    // Runs even when an earlier step failed, and before any UndoIt.
    command->PostDoIt();
    m_Running = outer;
    if (!done)
    {
        // What the failed step changed is taken back, so the design is as before.
        command->UndoIt();
        return false;
    }
    m_Undone.clear();
    ScriptCommand recorded{command->GetScriptCommandName(), {}};
    if (m_Recorder && !recorded.m_Name.IsEmpty())
    {
        command->GetScriptArgs(recorded.m_Args);
        Record(std::move(recorded));
    }
    m_Done.push_back(std::move(command));
    return true;
}

bool CommandStack::Undo()
{
    return Move(m_Done, m_Undone, &IOrvaneCommand::UndoIt, Script::k_Undo);
}

bool CommandStack::Redo()
{
    return Move(m_Undone, m_Done, &IOrvaneCommand::RedoIt, Script::k_Redo);
}

bool CommandStack::Move(std::vector<std::unique_ptr<IOrvaneCommand>>& from,
                        std::vector<std::unique_ptr<IOrvaneCommand>>& to,
                        bool (IOrvaneCommand::*step)(), const AString& scriptName)
{
    // On failure the command stays where it was.
    if (from.empty() || !(from.back().get()->*step)())
        return false;
    to.push_back(std::move(from.back()));
    from.pop_back();
    Record({scriptName, {}});
    return true;
}

void CommandStack::Record(ScriptCommand command)
{
    if (m_Recorder)
        m_Recorder(command);
}
} // namespace kestrum
