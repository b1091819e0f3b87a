/*
 * Records the changes made while a command runs and replays them for undo and redo. m_Step tells
 * which phase is running and decides whether a reported change is kept; m_Undone makes undo and
 * redo alternate. PreDoIt must run before the work, since changes reported outside the doing step
 * are dropped.
 */
#include "ksframe/OrvaneCommand.h"

OrvaneCommand::OrvaneCommand(IProject* project, IDesignEditorInstance* designInstance,
                             IEditor* editor)
    : m_Project(project), m_DesignInstance(designInstance), m_Editor(editor)
{
}

OrvaneCommand::~OrvaneCommand() = default;

void OrvaneCommand::AddObjectToUndo(std::unique_ptr<IUndoObject> change)
{
    // Replaying a change may report it again. Storing it then would grow m_Changes while UndoIt or
    // RedoIt iterates over it, invalidating the iterators.
    if (change && IsDo())
        m_Changes.push_back(std::move(change));
}

void OrvaneCommand::AddDeltaState(std::unique_ptr<IDeltaState> delta)
{
    AddObjectToUndo(std::move(delta));
}

bool OrvaneCommand::AddDeltaStateIfUnique(std::unique_ptr<IDeltaState> delta)
{
    if (!delta || !IsDo())
        return false;
    const AString name = delta->GetStateName();
    // The list mixes plain changes with deltas, so the cast skips whatever has no state name. If
    // "view" is already held, a second "view" delta is destroyed here and the first stays.
    for (const std::unique_ptr<IUndoObject>& change : m_Changes)
    {
        const auto* held = dynamic_cast<const IDeltaState*>(change.get());
        if (held && held->GetStateName() == name)
            return false;
    }
    m_Changes.push_back(std::move(delta));
    return true;
}

void OrvaneCommand::AddInfo(const AString& key, const AString& text)
{
    // A later text for the same key replaces the earlier one.
    m_Info[key] = text;
}

AString OrvaneCommand::GetInfo(const AString& key) const
{
    const auto found = m_Info.find(key);
    return found == m_Info.end() ? AString() : found->second;
}

std::map<AString, AString> OrvaneCommand::GetAllInfo() const
{
    return m_Info;
}

bool OrvaneCommand::PreDoIt()
{
    m_Step = Step::k_Do;
    return true;
}

bool OrvaneCommand::PostDoIt()
{
    m_Step = Step::k_None;
    return true;
}

bool OrvaneCommand::UndoIt()
{
    if (m_Undone)
        return false;
    m_Step = Step::k_Undo;
    // Later changes may build on earlier ones, so they are taken back newest first.
    for (auto change = m_Changes.rbegin(); change != m_Changes.rend(); ++change)
        (*change)->Undo();
    m_Step = Step::k_None;
    m_Undone = true;
    return true;
}

bool OrvaneCommand::RedoIt()
{
    if (!m_Undone)
        return false;
    m_Step = Step::k_Redo;
    for (const std::unique_ptr<IUndoObject>& change : m_Changes)
        change->Redo();
    m_Step = Step::k_None;
    m_Undone = false;
    return true;
}

void OrvaneCommand::AddInfoForDesignInstance(IDesignEditorInstance* instance, const AString& key,
                                             const AString& text)
{
    m_InstanceInfo[{instance, key}] = text;
}

AString OrvaneCommand::GetInfoForDesignInstance(IDesignEditorInstance* instance,
                                                const AString& key) const
{
    const auto found = m_InstanceInfo.find({instance, key});
    return found == m_InstanceInfo.end() ? AString() : found->second;
}
