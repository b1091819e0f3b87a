/*
 * Drives the plug-in through one run: Start loads it and makes the translator, OpenDrawing opens a
 * drawing with it, and Import brings the chosen layers into the design. Start must have succeeded
 * before OpenDrawing, which goes straight to the translator. The translator is given pointers to
 * the session's own members. Import settles the unit and the layers before it changes the design,
 * then runs between Watch and Unwatch, which fill the report.
 */
#include "Session.h"

#include "HostUnits.h"
#include "dxfimport/IDXFBatchImport.h"
#include "kscore/LongFileName.h"
#include "kscore/Units.h"
#include "ksframe/OrvaneCommand.h"

#include <algorithm>

namespace kestrum
{
Session::Session(const std::string& kitDirectory, bool showMessageIds)
    : m_Application(kitDirectory, showMessageIds), m_Context(m_Application)
{
    DefineHostUnits_G();
}

Session::~Session()
{
    // The plug-in's commands are its code: they go while it is loaded.
    m_Design.GetCommands().Clear();
    // Its destructor is the plug-in's code too, so it has to run before the library is unloaded.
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
    return m_Translator->OpenDrawing(&m_Application.GetProject(), &m_Handle,
                                     LongFileName(AString(file)));
}

bool Session::Import(const ImportChoices& choices, ImportReport& report, std::string& error)
{
    auto* batch = dynamic_cast<IDXFBatchImport*>(m_Translator.get());
    if (!batch)
    {
        error = "the plug-in cannot import without its sheet";
        return false;
    }
    AString unit;
    if (choices.m_Unit.empty())
    {
        const UnitDefinition* fallback = Units::GetDefaultUnitDef(Units::k_LengthType);
        unit = fallback ? fallback->GetUnitString() : AString();
    }
    else
        unit = AString::FromUtf8(choices.m_Unit);
    std::vector<AString> known;
    Units::GetTypeChoices(Units::k_LengthType, known, true);
    if (std::find(known.begin(), known.end(), unit) == known.end())
    {
        error = "unknown unit \"" + choices.m_Unit + "\"";
        return false;
    }
    // The size of one drawing unit in SI units: 0.0254 for inches.
    report.m_UnitFactor = Units::ConvertToSI(1.0, Units::GetFullUnitType(unit, k_ImportUnitKind));

    std::vector<DrawingLayerChoice> listed;
    batch->ListLayers(listed);
    std::vector<AString> names;
    // With no names given, the layers the plug-in lists as included are taken. With names given,
    // those alone are, included or not, and each must equal a display name exactly.
    if (choices.m_Layers.empty())
    {
        for (const DrawingLayerChoice& layer : listed)
            if (layer.m_Included)
                names.push_back(layer.m_DisplayName);
    }
    for (const std::string& wanted : choices.m_Layers)
    {
        const AString name = AString::FromUtf8(wanted);
        if (std::none_of(listed.begin(), listed.end(),
                         [&name](const DrawingLayerChoice& layer)
                         { return layer.m_DisplayName == name; }))
        {
            error = "the drawing has no layer \"" + wanted + "\"";
            return false;
        }
        names.push_back(name);
    }

    // Begun after the last early return, so a refused choice leaves no observer on the design.
    Watch(report);
    if (choices.m_Undoable)
        batch->SubmitLayers(names, report.m_UnitFactor, choices.m_FilledPolygons,
                            choices.m_AutoDetectClosed, choices.m_SelfStitch, choices.m_Defeature,
                            choices.m_DefeatureDistance, choices.m_Round, choices.m_RoundDigits);
    else
    {
        // Lives for this call alone and is not put on the design's command stack, so Undo cannot
        // reach this import.
        InitialReadCommand command;
        batch->ImportLayers(&command, names, report.m_UnitFactor, choices.m_FilledPolygons,
                            choices.m_AutoDetectClosed, choices.m_SelfStitch, choices.m_Defeature,
                            choices.m_DefeatureDistance, choices.m_Round, choices.m_RoundDigits);
    }
    Unwatch(report);
    return true;
}
} // namespace kestrum
