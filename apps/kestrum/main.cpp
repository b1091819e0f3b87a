// kestrum: the stand-in host program. It loads the drawing-import plug-in and opens the drawing
// named on its command line through a translator, and reports the outcome; `kestrum import`
// imports the drawing into a new design, prints what it holds and writes it on request.
#include "DesignJson.h"
#include "DesignSvg.h"
#include "Options.h"
#include "Session.h"
#include "win/DebugOutput.h"

#include <cstdio>

namespace
{
// Exit statuses.
constexpr int k_Done = 0;
constexpr int k_NoSuchFile = 1;
constexpr int k_Unreadable = 2;
constexpr int k_NoPlugin = 3;
constexpr int k_NotWritten = 4;
constexpr int k_Usage = 64;

void ShowDebugOutput(const char* text)
{
    std::fprintf(stderr, "debug: %s", text);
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
    const char* name = options.m_Drawing.c_str();
    switch (session.OpenDrawing(options.m_Drawing))
    {
    case 0:
        break;
    case -1:
        std::fprintf(stderr, "kestrum: \"%s\": no such file\n", name);
        return k_NoSuchFile;
    default:
        std::fprintf(stderr, "kestrum: \"%s\": the drawing cannot be read\n", name);
        return k_Unreadable;
    }
    if (!options.m_Import)
    {
        std::printf("opened \"%s\"\n", name);
        return k_Done;
    }
    kestrum::ImportReport report;
    if (!session.Import(options.m_Choices, report, error))
    {
        std::fprintf(stderr, "kestrum: %s\n", error.c_str());
        return k_Usage;
    }
    std::printf("imported \"%s\" (unit factor %.17g)\n", name, report.m_UnitFactor);
    PrintSummary(session.GetDesign(), report);
    return WriteDesign(session.GetDesign(), options.m_Choices) ? k_Done : k_NotWritten;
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
