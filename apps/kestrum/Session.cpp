#include "Session.h"

#include "kscore/LongFileName.h"

namespace kestrum
{
Session::Session(const std::string& kitDirectory, bool showMessageIds)
    : m_Application(kitDirectory, showMessageIds), m_Context(m_Application)
{
}

Session::~Session()
{
    m_Translator.reset();
    m_Plugin.reset();
}

bool Session::Start(const std::string& pluginPath, std::string& error)
{
    m_Plugin = Plugin::Load(pluginPath, error);
    if (!m_Plugin)
        return false;
    m_Translator = m_Plugin->CreateTranslator(&m_Editor, &m_Target, &m_Context);
    if (!m_Translator)
    {
        error = "the plug-in made no translator";
        return false;
    }
    return true;
}

int Session::OpenDrawing(const std::string& file)
{
    // Byte for byte: the plug-in opens exactly the file named on the command line.
    return m_Translator->OpenDrawing(&m_Application.GetProject(), nullptr,
                                     LongFileName(AString(file)));
}
} // namespace kestrum
