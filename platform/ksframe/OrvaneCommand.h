// The host's commands: every change of a design runs under one, so that the host knows which
// command made it and can take the command's changes back (undo) and make them again (redo).
#pragma once

#include "kscore/AString.h"
#include "ksframe/HostInterfaces.h"
#include "ksframe/ScriptArgInfo.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

// One change that a command made, able to take itself back and to make itself again. The host
// makes one for each change of the design while the command does its work.
class IUndoObject
{
public:
    virtual ~IUndoObject() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
};

// A change of one named state of the design (the view, a setting): a command that changes it
// several times keeps one delta per name when the host asks for unique deltas.
class IDeltaState : public IUndoObject
{
public:
    virtual AString GetStateName() const = 0;
};

class IOrvaneCommand
{
public:
    virtual ~IOrvaneCommand() = default;
    // The step that runs now: the first doing, an undo or a redo.
    virtual bool IsDo() const = 0;
    virtual bool IsUndo() const = 0;
    virtual bool IsRedo() const = 0;
    // Takes ownership. Changes are taken back in the reverse order of their adding.
    virtual void AddObjectToUndo(std::unique_ptr<IUndoObject> change) = 0;
    virtual void AddDeltaState(std::unique_ptr<IDeltaState> delta) = 0;
    // Named texts that the host shows or logs with the command.
    virtual void AddInfo(const AString& key, const AString& text) = 0;
    // Empty when the command holds no text of that key.
    virtual AString GetInfo(const AString& key) const = 0;
    virtual std::map<AString, AString> GetAllInfo() const = 0;
    // The first doing: PreDoIt, DoIt, PostDoIt. False from DoIt: the command failed and the host
    // takes back what it changed.
    virtual bool PreDoIt() = 0;
    virtual bool DoIt() = 0;
    virtual bool PostDoIt() = 0;
    virtual bool UndoIt() = 0;
    virtual bool RedoIt() = 0;
    // The name the host shows for the command.
    virtual AString GetCommandName() const = 0;
    // The command's name in recorded scripts; empty: the command is not recorded.
    virtual AString GetScriptCommandName() const = 0;
    // Appends the arguments with which a script replays the command.
    virtual void GetScriptArgs(std::vector<ScriptArgInfo>& args) const = 0;
    // Adds the delta unless one of the same state name is held already (the earlier one knows
    // the state from before the command); whether it was added.
    virtual bool AddDeltaStateIfUnique(std::unique_ptr<IDeltaState> delta) = 0;
    virtual void AddInfoForDesignInstance(IDesignEditorInstance* instance, const AString& key,
                                          const AString& text) = 0;
    virtual AString GetInfoForDesignInstance(IDesignEditorInstance* instance,
                                             const AString& key) const = 0;
};

// The host's undoable command: it keeps the changes made under it in order, and undoing and
// redoing walk them. The command does its own work in DoIt.
class OrvaneCommand : public IOrvaneCommand
{
public:
    OrvaneCommand(IProject* project, IDesignEditorInstance* designInstance, IEditor* editor);
    ~OrvaneCommand() override;
    OrvaneCommand(const OrvaneCommand&) = delete;
    OrvaneCommand& operator=(const OrvaneCommand&) = delete;

    bool IsDo() const override { return m_Step == Step::k_Do; }
    bool IsUndo() const override { return m_Step == Step::k_Undo; }
    bool IsRedo() const override { return m_Step == Step::k_Redo; }
    // Changes are kept only while the command does its work: a change seen during an undo or a
    // redo is the command's own replay and is dropped.
    void AddObjectToUndo(std::unique_ptr<IUndoObject> change) override;
    void AddDeltaState(std::unique_ptr<IDeltaState> delta) override;
    void AddInfo(const AString& key, const AString& text) override;
    AString GetInfo(const AString& key) const override;
    std::map<AString, AString> GetAllInfo() const override;
    // Starts the doing step.
    bool PreDoIt() override;
    bool DoIt() override { return true; }
    // Ends the doing step.
    bool PostDoIt() override;
    // Take back the kept changes, last first; make them again, first first. Each only from the
    // state the other left: an undone command is not undone twice.
    bool UndoIt() override;
    bool RedoIt() override;
    AString GetCommandName() const override { return AString(); }
    AString GetScriptCommandName() const override { return AString(); }
    void GetScriptArgs(std::vector<ScriptArgInfo>&) const override {}
    bool AddDeltaStateIfUnique(std::unique_ptr<IDeltaState> delta) override;
    void AddInfoForDesignInstance(IDesignEditorInstance* instance, const AString& key,
                                  const AString& text) override;
    AString GetInfoForDesignInstance(IDesignEditorInstance* instance,
                                     const AString& key) const override;

    IProject* GetProject() const { return m_Project; }
    IDesignEditorInstance* GetDesignInstance() const { return m_DesignInstance; }
    IEditor* GetEditor() const { return m_Editor; }
    // The changes kept, in the order made.
    std::size_t GetChangeCount() const { return m_Changes.size(); }
    bool IsUndone() const { return m_Undone; }

private:
    enum class Step
    {
        k_None,
        k_Do,
        k_Undo,
        k_Redo,
    };

    IProject* m_Project;
    IDesignEditorInstance* m_DesignInstance;
    IEditor* m_Editor;
    Step m_Step = Step::k_None;
    bool m_Undone = false;
    std::vector<std::unique_ptr<IUndoObject>> m_Changes;
    std::map<AString, AString> m_Info;
    std::map<std::pair<IDesignEditorInstance*, AString>, AString> m_InstanceInfo;
};

// The command under which the host reads a design at once, without undo: what it changes is
// not kept for undoing.
class InitialReadCommand : public OrvaneCommand
{
public:
    InitialReadCommand() : OrvaneCommand(nullptr, nullptr, nullptr) {}

    void AddObjectToUndo(std::unique_ptr<IUndoObject>) override {}
    void AddDeltaState(std::unique_ptr<IDeltaState>) override {}
    bool AddDeltaStateIfUnique(std::unique_ptr<IDeltaState>) override { return false; }
    AString GetCommandName() const override { return AString("Initial read"); }
};
