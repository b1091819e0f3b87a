// The session's commands: the import through the plug-in's sheet, the replay of a recorded
// script and the recording.
#include "Session.h"

#include "kscore/LongFileName.h"

#include <algorithm>

namespace kestrum
{
namespace
{
// The script command of the drawing-import plug-in.
const AString k_ImportScriptCommand("ImportDXF");

// The drawing an import command names when it no longer exists; empty otherwise.
std::string MissingDrawing(const ScriptCommand& command)
{
    io::CBlock options;
    AString file;
    // The arguments are checked for being empty before front() is used. An undo, a redo, or an
    // import whose options have no readable "FileName" gives the empty string, so no file is
    // blamed.
    if (command.m_Name != k_ImportScriptCommand || command.m_Args.empty() ||
        !command.m_Args.front().ExportVariant(options, false) ||
        options.GetString(AString("FileName"), file) != io::k_ReadOk)
        return std::string();
    const LongFileName name(file);
    return name.Exists() ? std::string() : file.ToUtf8();
}
} // namespace

// The observer keeps a reference to `report`, which must therefore live until Unwatch. There is a
// single m_MessagesBefore, so one watch must end before the next begins.
void Session::Watch(ImportReport& report)
{
    m_MessagesBefore = m_Application.GetMessages().GetMessages().size();
    m_Design.SetObserver(
        [&report](IOrvaneCommand*, const DesignChange& change)
        {
            if (const LayerAdded* added = std::get_if<LayerAdded>(&change))
                report.m_CreatedLayers.push_back(added->m_Layer);
        });
}

void Session::Unwatch(ImportReport& report)
{
    m_Design.SetObserver(nullptr);
    // With 4 messages before and 7 now, the import posted 3.
    report.m_Messages = m_Application.GetMessages().GetMessages().size() - m_MessagesBefore;
    // A layer created and then undone is not the design's (and may be gone with its command).
    std::erase_if(report.m_CreatedLayers,
                  [this](const DesignLayer* layer)
                  {
                      // The pointers are compared and not followed, since a layer named in the
                      // report may already be deleted.
                      const auto& layers = m_Design.GetLayers();
                      return std::none_of(layers.begin(), layers.end(),
                                          [layer](const std::unique_ptr<DesignLayer>& held)
                                          { return held.get() == layer; });
                  });
}

int Session::ImportThroughSheet(const std::string& file, bool undoable, ImportReport& report)
{
    Watch(report);
    const int result = m_Translator->ImportInteractive(&m_Application.GetProject(), &m_Handle,
                                                       LongFileName(AString(file)), undoable);
    // Reached after a failure or a cancel too, so the observer goes away whatever the result.
    Unwatch(report);
    return result;
}

// A failure breaks out of the loop instead of returning, so that Unwatch still runs. The result is
// read from `error`, which the caller must therefore pass empty.
bool Session::Replay(const Script& script, ImportReport& report, std::string& error)
{
    Watch(report);
    CommandStack& commands = m_Design.GetCommands();
    std::size_t number = 0;
    for (const ScriptCommand& command : script.GetCommands())
    {
        // Counted before the command runs, so the messages number from 1, as the blocks of the
        // script file do.
        ++number;
        const std::string name = command.m_Name.ToUtf8();
        bool done = false;
        if (command.m_Name == Script::k_Undo)
            done = commands.Undo();
        else if (command.m_Name == Script::k_Redo)
            done = commands.Redo();
        else if (command.m_Name == k_ImportScriptCommand)
        {
            // The plug-in reads its own arguments; without any it submits nothing.
            ScriptArgInfo argument =
                command.m_Args.empty() ? ScriptArgInfo() : command.m_Args.front();
            done = m_Translator->ImportFromScript(&m_Application.GetProject(), &m_Handle, argument);
        }
        else
        {
            error = "command " + std::to_string(number) + ": \"" + name + "\" is not known";
            break;
        }
        if (!done)
        {
            // A script that starts with an undo finds an empty stack and ends here with: command 1
            // "Undo" did nothing.
            error = "command " + std::to_string(number) + " \"" + name + "\" did nothing";
            if (const std::string gone = MissingDrawing(command); !gone.empty())
                error += ": \"" + gone + "\": no such file";
            break;
        }
    }
    Unwatch(report);
    return error.empty();
}

// `script` is kept by address, so it must outlive the recording, which a call with null ends.
void Session::RecordInto(Script* script)
{
    if (!script)
    {
        m_Design.GetCommands().SetRecorder(nullptr);
        return;
    }
    m_Design.GetCommands().SetRecorder([script](const ScriptCommand& command)
                                       { script->Add(command); });
}
} // namespace kestrum
