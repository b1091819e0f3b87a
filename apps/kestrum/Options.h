// The host program's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrum
{
struct Options
{
    std::string m_KitDirectory;
    std::string m_PluginPath;
    bool m_ShowDebugOutput = false;
    std::string m_Drawing;
};

// The options, or nothing with the reason in `error` (empty when help was asked for).
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const k_Usage;
} // namespace kestrum
