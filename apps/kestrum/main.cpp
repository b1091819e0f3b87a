// kestrum: the stand-in host program. It loads the drawing-import plug-in, opens the drawing
// named on its command line through a translator and reports the outcome.
#include "Options.h"
#include "Session.h"
#include "win/DebugOutput.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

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

// The first line of the plug-in's message when the drawing kit does not start; its next line
// gives the kit's own reason after "OpenDWG Error N:  ".
constexpr std::string_view k_KitNotStarted = "Unable to initialize OpenDWG Toolkit!";

// Why the kit did not start, when one of the messages says it did not; nothing otherwise.
std::optional<std::string> KitStartFailure(const std::vector<kestrum::Message>& messages)
{
    for (const kestrum::Message& message : messages)
    {
        if (!std::string_view(message.m_Text).starts_with(k_KitNotStarted))
            continue;
        const std::size_t reason = message.m_Text.find(":  ", k_KitNotStarted.size());
        return reason == std::string::npos ? std::string("(the message says why)")
                                           : message.m_Text.substr(reason + 3);
    }
    return std::nullopt;
}

// Why a drawing that the plug-in did not find cannot be found.
const char* WhyNotFound(const std::string& name)
{
    struct stat info;
    if (::stat(name.c_str(), &info) == 0 || errno != ENAMETOOLONG)
        return "no such file";
    return "the file name is too long";
}

int Run(const kestrum::Options& options)
{
    if (options.m_ShowDebugOutput)
        win::SetDebugWatcher(&ShowDebugOutput);
    kestrum::Session session(options.m_KitDirectory, options.m_ShowDebugOutput);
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
        std::fprintf(stderr, "kestrum: \"%s\": %s\n", name, WhyNotFound(options.m_Drawing));
        return k_NoSuchFile;
    default:
        // No drawing was looked at when the kit could not start.
        if (const auto why = KitStartFailure(session.GetApplication().GetMessages().GetMessages()))
            std::fprintf(stderr, "kestrum: the drawing kit could not start: %s\n", why->c_str());
        else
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
