// One run of the host: its application, project, editor, design and import target, the loaded
// plug-in and the translator made from it.
#pragma once

#include "Design.h"
#include "HostApplication.h"
#include "ImportTarget.h"
#include "Options.h"
#include "Plugin.h"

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
    // Defines the host's units.
    explicit Session(const std::string& kitDirectory);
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
    bool Import(const ImportChoices& choices, ImportReport& report, std::string& error);

    HostApplication& GetApplication() { return m_Application; }
    Design& GetDesign() { return m_Design; }

private:
    HostApplication m_Application;
    HostContext m_Context;
    Editor m_Editor;
    Design m_Design;
    ImportTarget m_Target{m_Design};
    std::unique_ptr<Plugin> m_Plugin;
    std::unique_ptr<IDXFToKestrum> m_Translator;
};
} // namespace kestrum
