// kestrum: the stand-in host program. It loads the drawing-import plug-in, opens the drawing
// named on its command line through a translator and reports the outcome.
#include "Options.h"
#include "Session.h"
#include "win/DebugOutput.h"

#include <cstdio>

namespace
{
// Exit statuses.
constexpr int k_Opened = 0;
constexpr int k_NoSuchFile = 1;
constexpr int k_Unreadable = 2;
constexpr int k_NoPlugin = 3;
constexpr int k_Usage = 64;

void ShowDebugOutput(const char* text)
{
    std::fprintf(stderr, "debug: %s", text);
}

int Run(const kestrum::Options& options)
{
    if (options.m_ShowDebugOutput)
        win::SetDebugWatcher(&ShowDebugOutput);
    kestrum::Session session(options.m_KitDirectory);
    std::string error;
    if (!session.Start(options.m_PluginPath, error))
    {
        std::fprintf(stderr, "kestrum: %s\n", error.c_str());
        return k_NoPlugin;
    }
    const int result = session.OpenDrawing(options.m_Drawing);
    const char* name = options.m_Drawing.c_str();
    switch (result)
    {
    case 0:
        std::printf("opened \"%s\"\n", name);
        return k_Opened;
    case -1:
        std::fprintf(stderr, "kestrum: \"%s\": no such file\n", name);
        return k_NoSuchFile;
    default:
        std::fprintf(stderr, "kestrum: \"%s\": the drawing cannot be read\n", name);
        return k_Unreadable;
    }
}
} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<kestrum::Options> options =
        kestrum::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        if (!error.empty())
            std::fprintf(stderr, "kestrum: %s\n", error.c_str());
        std::fputs(kestrum::k_Usage, error.empty() ? stdout : stderr);
        return error.empty() ? 0 : k_Usage;
    }
    const int status = Run(*options);
    std::fflush(stdout);
    return status;
}
