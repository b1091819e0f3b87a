#include "Options.h"

namespace kestrum
{
const char* const k_Usage =
    "usage: kestrum [--kit-dir DIR] [--plugin FILE] [--debug] DRAWING\n"
    "  Opens DRAWING (DXF or DWG) through the drawing-import plug-in and reports the outcome.\n"
    "  --kit-dir DIR  folder of the drawing kit's data file adinit.dat (by default the kit\n"
    "                 folder of this build; an empty DIR is the current folder)\n"
    "  --plugin FILE  the plug-in library to load\n"
    "  --debug        show the libraries' debugger output, and the ids of messages, on\n"
    "                 standard error\n";

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error)
{
    Options options;
    options.m_KitDirectory = KS_KIT_DIR;
    options.m_PluginPath = KS_PLUGIN_PATH;
    bool haveDrawing = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h")
        {
            error.clear();
            return std::nullopt;
        }
        if (arg == "--kit-dir" || arg == "--plugin")
        {
            if (i + 1 == args.size())
            {
                error = arg + " needs a value";
                return std::nullopt;
            }
            (arg == "--kit-dir" ? options.m_KitDirectory : options.m_PluginPath) = args[++i];
            continue;
        }
        if (arg == "--debug")
        {
            options.m_ShowDebugOutput = true;
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-' && arg != "--")
        {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        if (arg == "--")
        {
            if (i + 1 < args.size())
                ++i;
            else
                break;
        }
        if (haveDrawing)
        {
            error = "one drawing at a time";
            return std::nullopt;
        }
        options.m_Drawing = args[i];
        haveDrawing = true;
    }
    if (!haveDrawing)
    {
        error = "no drawing named";
        return std::nullopt;
    }
    return options;
}
} // namespace kestrum
