// kestrum: the stand-in host program. It loads the drawing-import plug-in and opens the drawing
// named on its command line through a translator, and reports the outcome; `kestrum import`
// imports the drawing into a new design (with the options given, or through the plug-in's
// sheet), prints what it holds and writes it on request, and can record the commands it ran;
// `kestrum replay` runs such a recording on a new design.
#include "DesignJson.h"
#include "DesignSvg.h"
#include "Options.h"
#include "Session.h"
#include "afx/ScriptFrontEnd.h"
#include "afx/TerminalFrontEnd.h"
#include "win/DebugOutput.h"

#include <cerrno>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace
{
// Exit statuses.
constexpr int k_Done = 0;
constexpr int k_NoSuchFile = 1;
constexpr int k_Unreadable = 2;
constexpr int k_NoPlugin = 3;
constexpr int k_NotWritten = 4;
constexpr int k_NotPlayed = 5;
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

void PrintSummary(const kestrum::Design& design, const kestrum::ImportReport& report)
{
    for (const kestrum::DesignLayer* layer : report.m_CreatedLayers)
        std::printf("created layer \"%s\" (%s)\n", layer->GetName().ToUtf8().c_str(),
                    kestrum::LayerTypeName_G(layer->GetProperties().m_LayerType).c_str());
    for (const std::unique_ptr<kestrum::DesignLayer>& layer : design.GetLayers())
    {
        std::size_t counts[3] = {0, 0, 0}; // polygons, circles, paths
        for (const kestrum::Shape& shape : layer->GetShapes())
            ++counts[shape.m_Geometry.index()];
        std::printf("layer \"%s\": %zu polygons, %zu circles, %zu paths\n",
                    layer->GetName().ToUtf8().c_str(), counts[0], counts[1], counts[2]);
    }
    std::printf("messages: %zu\n", report.m_Messages);
    if (const std::optional<kestrum::ViewBox>& v = design.GetView())
        std::printf("view box: x %.9g to %.9g, y %.9g to %.9g (metres)\n", v->m_XMin, v->m_XMax,
                    v->m_YMin, v->m_YMax);
}

// Writes what was asked for; false after saying what could not be written.
bool WriteDesign(const kestrum::Design& design, const kestrum::ImportChoices& choices)
{
    struct Output
    {
        const std::string& m_Path;
        bool (*m_Write)(const kestrum::Design&, const std::string&);
        const char* m_What;
    };
    const Output outputs[] = {{choices.m_JsonPath, &kestrum::WriteDesignJson_G, "design"},
                              {choices.m_SvgPath, &kestrum::WriteDesignSvg_G, "picture"}};
    bool written = true;
    for (const Output& output : outputs)
    {
        if (output.m_Path.empty())
            continue;
        if (output.m_Write(design, output.m_Path))
            std::printf("%s: %s\n", output.m_What, output.m_Path.c_str());
        else
        {
            std::fprintf(stderr, "kestrum: \"%s\": the %s cannot be written\n",
                         output.m_Path.c_str(), output.m_What);
            written = false;
        }
    }
    return written;
}

// The exit status of an open (or a sheet's import) that did not succeed, after saying why;
// k_Done when it did.
int OpenFailure(kestrum::Session& session, int result, const std::string& drawing)
{
    const char* name = drawing.c_str();
    switch (result)
    {
    case 0:
        return k_Done;
    case -1:
        std::fprintf(stderr, "kestrum: \"%s\": %s\n", name, WhyNotFound(drawing));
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

// Writes the recorded commands; false after saying why not.
bool SaveRecording(const kestrum::Script& recorded, const std::string& path)
{
    std::string error;
    if (recorded.Save(path, error))
    {
        std::printf("script: %s (%zu commands)\n", path.c_str(), recorded.GetCommands().size());
        return true;
    }
    std::fprintf(stderr, "kestrum: the script cannot be written: %s\n", error.c_str());
    return false;
}

// The import through the plug-in's sheet, shown in the terminal or played from a file.
int ImportThroughSheet(kestrum::Session& session, const kestrum::Options& options,
                       kestrum::ImportReport& report)
{
    const kestrum::ImportChoices& choices = options.m_Choices;
    CScriptFrontEnd script;
    std::unique_ptr<CTerminalFrontEnd> terminal;
    CFrontEnd* frontEnd = &script;
    if (choices.m_Interactive)
    {
        terminal = std::make_unique<CTerminalFrontEnd>();
        frontEnd = terminal.get();
    }
    else if (!script.LoadFile(choices.m_SheetScript))
    {
        std::fprintf(stderr, "kestrum: %s\n", script.GetError().c_str());
        return k_NotPlayed;
    }
    CFrontEnd* previous = AfxSetFrontEnd(frontEnd);
    const int result = session.ImportThroughSheet(options.m_Drawing, choices.m_Undoable, report);
    AfxSetFrontEnd(previous);
    if (const int failure = OpenFailure(session, result, options.m_Drawing); failure != k_Done)
        return failure;
    if (!choices.m_Interactive && (script.HasFailed() || !script.CheckAllPlayed()))
    {
        std::fprintf(stderr, "kestrum: %s\n", script.GetError().c_str());
        return k_NotPlayed;
    }
    return k_Done;
}

int Replay(kestrum::Session& session, const kestrum::Options& options)
{
    kestrum::Script script;
    std::string error;
    if (!script.Load(options.m_ScriptPath, error))
    {
        std::fprintf(stderr, "kestrum: %s\n", error.c_str());
        return k_NotPlayed;
    }
    kestrum::ImportReport report;
    const bool played = session.Replay(script, report, error);
    if (!played)
        std::fprintf(stderr, "kestrum: \"%s\": %s\n", options.m_ScriptPath.c_str(), error.c_str());
    else
        std::printf("replayed \"%s\" (%zu commands)\n", options.m_ScriptPath.c_str(),
                    script.GetCommands().size());
    PrintSummary(session.GetDesign(), report);
    const bool written = WriteDesign(session.GetDesign(), options.m_Choices);
    return !played ? k_NotPlayed : written ? k_Done : k_NotWritten;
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
    if (options.m_Replay)
        return Replay(session, options);
    const kestrum::ImportChoices& choices = options.m_Choices;
    const char* name = options.m_Drawing.c_str();
    kestrum::Script recorded;
    if (!choices.m_RecordPath.empty())
        session.RecordInto(&recorded);
    kestrum::ImportReport report;
    if (choices.m_Interactive || !choices.m_SheetScript.empty())
    {
        if (const int status = ImportThroughSheet(session, options, report); status != k_Done)
            return status;
        // Every import ends by asking for its view: none, and the sheet was cancelled.
        if (session.GetDesign().GetView())
            std::printf("imported \"%s\" through the sheet\n", name);
        else
            std::printf("nothing imported from \"%s\": the sheet was cancelled\n", name);
    }
    else
    {
        if (const int status =
                OpenFailure(session, session.OpenDrawing(options.m_Drawing), options.m_Drawing);
            status != k_Done)
            return status;
        if (!options.m_Import)
        {
            std::printf("opened \"%s\"\n", name);
            return k_Done;
        }
        if (!session.Import(choices, report, error))
        {
            std::fprintf(stderr, "kestrum: %s\n", error.c_str());
            return k_Usage;
        }
        std::printf("imported \"%s\" (unit factor %.17g)\n", name, report.m_UnitFactor);
    }
    session.RecordInto(nullptr);
    PrintSummary(session.GetDesign(), report);
    bool written = WriteDesign(session.GetDesign(), choices);
    if (!choices.m_RecordPath.empty())
        written = SaveRecording(recorded, choices.m_RecordPath) && written;
    return written ? k_Done : k_NotWritten;
}
} // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // An import frees millions of small blocks (vertex lists, map entries) layer by layer and
    // asks for as many again for the next layer. glibc's fast bins keep freed small blocks
    // apart, unmerged, so the next ones scatter over the heap; without them freed memory merges
    // and is handed out again in order, and a large import runs about a fifth faster.
    mallopt(M_MXFAST, 0);
#endif
    std::string error;
    const std::optional<kestrum::Options> options =
        kestrum::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        if (!error.empty())
        {
            std::fprintf(stderr, "kestrum: %s (kestrum --help tells more)\n", error.c_str());
            return k_Usage;
        }
        std::fputs(kestrum::k_Usage, stdout);
        return 0;
    }
    const int status = Run(*options);
    std::fflush(stdout);
    return status;
}
