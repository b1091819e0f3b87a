/*
 * Exercises how a command records changes and replays them, with a shared text log standing in for
 * real state. PreDoIt opens the recording, DoIt hands over the changes and PostDoIt closes it;
 * UndoIt and RedoIt then append "-name" and "+name" to the log, so its text shows both which
 * changes ran and in what order. The remaining tests cover changes refused by name and the
 * information attached to a command.
 */
#include "ksframe/OrvaneCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A change that writes what it does into a shared log.
class LoggedChange : public IDeltaState
{
public:
    // The log is held by reference, so it must outlive the command that owns this change; the
    // tests declare it first for that reason.
    LoggedChange(std::string name, std::string& log) : m_Name(std::move(name)), m_Log(log) {}
    void Undo() override { m_Log += "-" + m_Name; }
    void Redo() override { m_Log += "+" + m_Name; }
    // AddDeltaStateIfUnique is tested through this name: two separate objects with equal names
    // count as duplicates.
    AString GetStateName() const override { return AString(m_Name); }

private:
    std::string m_Name;
    std::string& m_Log;
};

// A command whose do step makes the changes named, the way the host records them: a change
// is handed to the command that runs it, whatever step that is in.
class ChangingCommand : public OrvaneCommand
{
public:
    ChangingCommand(std::vector<std::string> names, std::string& log)
        : OrvaneCommand(nullptr, nullptr, nullptr), m_Names(std::move(names)), m_Log(log)
    {
    }
    bool DoIt() override
    {
        // Handing a change over does not run it: the change counts as already made, so nothing
        // reaches the log until the first undo.
        for (const std::string& name : m_Names)
            AddObjectToUndo(std::make_unique<LoggedChange>(name, m_Log));
        return true;
    }

private:
    std::vector<std::string> m_Names;
    std::string& m_Log;
};

TEST(OrvaneCommandTest, UndoTakesChangesBackLastFirstAndRedoMakesThemAgain)
{
    std::string log;
    ChangingCommand command({"a", "b", "c"}, log);
    // The do state spans PreDoIt to PostDoIt, not just the DoIt call, so it is checked on both
    // sides.
    EXPECT_FALSE(command.IsDo());
    ASSERT_TRUE(command.PreDoIt());
    EXPECT_TRUE(command.IsDo());
    ASSERT_TRUE(command.DoIt());
    ASSERT_TRUE(command.PostDoIt());
    EXPECT_FALSE(command.IsDo());
    EXPECT_EQ(3u, command.GetChangeCount());

    EXPECT_FALSE(command.RedoIt()); // nothing undone yet
    ASSERT_TRUE(command.UndoIt());
    // One undo takes back all three changes, so a second has nothing left to do and must fail
    // without writing to the log.
    EXPECT_FALSE(command.UndoIt());
    ASSERT_TRUE(command.RedoIt());
    ASSERT_TRUE(command.UndoIt());
    // The parts are -c-b-a from the first undo, +a+b+c from the redo and -c-b-a from the second
    // undo; the refused calls add nothing.
    EXPECT_EQ("-c-b-a+a+b+c-c-b-a", log);
}

TEST(OrvaneCommandTest, KeepsChangesOnlyWhileDoing)
{
    std::string log;
    ChangingCommand command({"a"}, log);
    // Outside the do step (and so during an undo or redo, which replays the command's own
    // changes) nothing is kept.
    command.AddObjectToUndo(std::make_unique<LoggedChange>("early", log));
    command.PreDoIt();
    command.DoIt();
    command.PostDoIt();
    command.AddDeltaState(std::make_unique<LoggedChange>("late", log));
    // Only "a" counts: "early" came before PreDoIt and "late" after PostDoIt.
    EXPECT_EQ(1u, command.GetChangeCount());

    // An initial read keeps no change even between PreDoIt and PostDoIt, where an ordinary command
    // would count one.
    InitialReadCommand initial;
    initial.PreDoIt();
    initial.AddObjectToUndo(std::make_unique<LoggedChange>("read", log));
    initial.PostDoIt();
    EXPECT_EQ(0u, initial.GetChangeCount());
}

TEST(OrvaneCommandTest, UniqueDeltaKeepsTheFirstOfAName)
{
    std::string log;
    OrvaneCommand command(nullptr, nullptr, nullptr);
    command.PreDoIt();
    EXPECT_TRUE(command.AddDeltaStateIfUnique(std::make_unique<LoggedChange>("view", log)));
    EXPECT_FALSE(command.AddDeltaStateIfUnique(std::make_unique<LoggedChange>("view", log)));
    EXPECT_TRUE(command.AddDeltaStateIfUnique(std::make_unique<LoggedChange>("grid", log)));
    command.PostDoIt();
    command.UndoIt();
    // A single "-view" proves that the refused duplicate was not stored, and "grid" comes first
    // because it was added last.
    EXPECT_EQ("-grid-view", log);
}

TEST(OrvaneCommandTest, InfoByKeyAndByDesignInstance)
{
    OrvaneCommand command(nullptr, nullptr, nullptr);
    command.AddInfo("file", "a.dxf");
    // A repeated key replaces the earlier value, so three calls leave two entries.
    command.AddInfo("file", "b.dxf");
    command.AddInfo("layers", "2");
    EXPECT_EQ(AString("b.dxf"), command.GetInfo("file"));
    EXPECT_EQ(AString(), command.GetInfo("none"));
    EXPECT_EQ(2u, command.GetAllInfo().size());

    // These made-up addresses serve only as distinct keys and must never be dereferenced.
    auto* first = reinterpret_cast<IDesignEditorInstance*>(0x10);
    auto* second = reinterpret_cast<IDesignEditorInstance*>(0x20);
    command.AddInfoForDesignInstance(first, "zoom", "1");
    EXPECT_EQ(AString("1"), command.GetInfoForDesignInstance(first, "zoom"));
    EXPECT_EQ(AString(), command.GetInfoForDesignInstance(second, "zoom"));
    // Information stored for an instance stays apart from the command's own, even under the same
    // key.
    EXPECT_EQ(AString(), command.GetInfo("zoom"));
}

} // namespace
