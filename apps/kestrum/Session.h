// One run of the host: its application, project, editor and import target, the loaded
// plug-in and the translator made from it.
#pragma once

#include "HostApplication.h"
#include "ImportTarget.h"
#include "Plugin.h"

#include <memory>
#include <string>

namespace kestrum
{
class Session
{
public:
    // `showMessageIds`: messages on standard error carry their id in front.
    Session(const std::string& kitDirectory, bool showMessageIds);
    // The translator goes first, then the plug-in is unloaded.
    ~Session();

    // Loads the plug-in and makes the translator; false with the reason in `error`.
    bool Start(const std::string& pluginPath, std::string& error);

    // The translator's OpenDrawing on `file` (the name's bytes as given): 0 open, -1 no such
    // file, -2 unreadable (the reason has been posted as a message).
    int OpenDrawing(const std::string& file);

    HostApplication& GetApplication() { return m_Application; }

private:
    HostApplication m_Application;
    HostContext m_Context;
    Editor m_Editor;
    ImportTarget m_Target;
    std::unique_ptr<Plugin> m_Plugin;
    std::unique_ptr<IDXFToKestrum> m_Translator;
};
} // namespace kestrum
