// The host program's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrum
{
// What `kestrum import` asks of the import, the import sheet's defaults unless given.
struct ImportChoices
{
    std::string m_Unit;                // empty: the host's default length unit
    std::vector<std::string> m_Layers; // display names (UTF-8); empty: every layer on and thawed
    bool m_AutoDetectClosed = true;
    bool m_SelfStitch = true;
    bool m_Defeature = false;
    double m_DefeatureDistance = 0;
    bool m_Round = false;
    int m_RoundDigits = 4;
    bool m_FilledPolygons = false;
    std::string m_JsonPath; // empty: not written
    std::string m_SvgPath;
    // The sheet decides the choices above (except the outputs): in the terminal, or played
    // from a file of user actions.
    bool m_Interactive = false;
    std::string m_SheetScript;
    bool m_Undoable = false;  // one command on the design's command stack
    std::string m_RecordPath; // empty: no recording
};

struct Options
{
    bool m_Import = false; // `kestrum import`, else the drawing is only opened
    bool m_Replay = false; // `kestrum replay`: m_ScriptPath is named, not a drawing
    std::string m_ScriptPath;
    std::string m_KitDirectory;
    std::string m_PluginPath;
    bool m_ShowDebugOutput = false;
    std::string m_Drawing;
    ImportChoices m_Choices;
};

// The options, or nothing with the reason in `error` (empty when help was asked for).
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const k_Usage;
} // namespace kestrum
