// One run of the host: its application, project, editor, design and import target, the loaded
// plug-in and the translator made from it.
#pragma once

#include "Design.h"
#include "DesignHandle.h"
#include "HostApplication.h"
#include "ImportTarget.h"
#include "Options.h"
#include "Plugin.h"
#include "Script.h"

#include <memory>
#include <string>

namespace kestrum
{
// What one import added, for the summary.
struct ImportReport
{
    double m_UnitFactor = 1;
    std::vector<const DesignLayer*> m_CreatedLayers;
    std::size_t m_Messages = 0; // posted during the import
};

class Session
{
public:
    // Defines the host's units. `showMessageIds`: messages on standard error carry their id in
    // front.
    Session(const std::string& kitDirectory, bool showMessageIds);
    // The translator goes first, then the plug-in is unloaded.
    ~Session();

    // Loads the plug-in and makes the translator; false with the reason in `error`.
    bool Start(const std::string& pluginPath, std::string& error);

    // The translator's OpenDrawing on `file` (the name's bytes as given): 0 open, -1 no such
    // file, -2 unreadable (the reason has been posted as a message).
    int OpenDrawing(const std::string& file);

    // Imports the open drawing into the design at once, under the host's initial-read command.
    // False with the reason in `error` when the choices do not fit the host or the drawing (an
    // unknown unit, a layer the drawing lacks).
    // With choices.m_Undoable, as one command on the design's command stack instead.
    bool Import(const ImportChoices& choices, ImportReport& report, std::string& error);
    // Imports `file` through the plug-in's import sheet, shown by the framework's front end:
    // the translator's result (0 after an import or a cancel, -1 no such file, -2 unreadable).
    // The report's unit factor is not known to the host here.
    int ImportThroughSheet(const std::string& file, bool undoable, ImportReport& report);
    // Runs the script's commands in order: "ImportDXF" through the plug-in, "Undo" and "Redo"
    // on the design's command stack. Stops at the first command that cannot run: false with
    // the reason in `error`. The report names the created layers still in the design.
    bool Replay(const Script& script, ImportReport& report, std::string& error);
    // Adds every command run from now on, and every undo and redo, to `script` (null: stops).
    void RecordInto(Script* script);

    HostApplication& GetApplication() { return m_Application; }
    Design& GetDesign() { return m_Design; }

private:
    // Collects the report while the design changes; Unwatch ends it.
    void Watch(ImportReport& report);
    void Unwatch(ImportReport& report);

    HostApplication m_Application;
    HostContext m_Context;
    Editor m_Editor;
    Design m_Design;
    DesignHandle m_Handle;
    ImportTarget m_Target{m_Design};
    std::unique_ptr<Plugin> m_Plugin;
    std::unique_ptr<IDXFToKestrum> m_Translator;
    std::size_t m_MessagesBefore = 0; // while watching
};
} // namespace kestrum
