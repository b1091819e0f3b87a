/*
 * Carries one drawing import as an undoable command and turns it into a script argument and back.
 * A command stores the file, the layers and the options; running it reopens the file if the
 * translator holds another one, then calls the translator's import. Replaying a script goes the
 * other way: the block is read, the drawing opened, and a new command handed to the target.
 * Writing and reading share one exchange function, so keys and order stay the same for both. The
 * translator is only borrowed and must outlive the commands that point to it.
 */
#include "InsertDXFCommand.h"

#include "AcadModel.h"
#include "DXFToKestrum.h"
#include "ksstrings/KsStrings.h"

// These strings are written into recorded scripts, so they belong to a stored format and are not
// display text.
const AString InsertDXFCommand::k_ScriptCommandName("ImportDXF");
const AString InsertDXFCommand::k_OptionsBlockName("options");
const AString InsertDXFCommand::k_LayerInfoBlockName("LayerInfo");

namespace
{
// The host's resource string of the command's display name.
constexpr int k_DisplayNameString = 1243;

// Filled by the first command built; kept while the library is loaded.
AString& DisplayName()
{
    static AString name;
    return name;
}

// The "options" block's values, at their defaults when read.
struct ImportOptions
{
    AString m_FileName;
    double m_Scale = 1.0;
    bool m_Union = false;
    // The options page starts with this and self-stitch ticked and with 4 round digits; a script
    // that lacks the keys gets off, off and 0 instead.
    bool m_AutoDetectClosed = false;
    bool m_SelfStitch = false;
    bool m_Defeature = false;
    double m_DefeatureDistance = 0.0;
    bool m_Round = false;
    int m_RoundDigits = 0;
    bool m_FilledPolygons = false;
    int m_ImportMethod = DXFToKestrum::k_ImportByScript;
};

// The keys in the block's order. Reading goes through the block's queries, so once one key
// is absent or of the wrong type the block is bad and that key and all later ones keep their
// defaults.
void ExchangeOptions(io::CBlock& block, ImportOptions& options, bool reading)
{
    // For example, a block without SelfStitch still yields its first four keys, while SelfStitch
    // and everything after it stay at their defaults. A new key inserted in the middle would
    // therefore cost older scripts all the options behind it.
    io::DoDataExchange(block, AString("FileName"), options.m_FileName, reading);
    io::DoDataExchange(block, AString("Scale"), options.m_Scale, reading);
    io::DoDataExchange(block, AString("UnionOverlapping"), options.m_Union, reading);
    io::DoDataExchange(block, AString("AutoDetectClosed"), options.m_AutoDetectClosed, reading);
    io::DoDataExchange(block, AString("SelfStitch"), options.m_SelfStitch, reading);
    io::DoDataExchange(block, AString("DefeatureGeometry"), options.m_Defeature, reading);
    io::DoDataExchange(block, AString("DefeatureDistance"), options.m_DefeatureDistance, reading);
    io::DoDataExchange(block, AString("RoundCoordinates"), options.m_Round, reading);
    io::DoDataExchange(block, AString("RoundNumDigits"), options.m_RoundDigits, reading);
    io::DoDataExchange(block, AString("WritePolyWithWidthAsFilledPoly"), options.m_FilledPolygons,
                       reading);
    io::DoDataExchange(block, AString("ImportMethod"), options.m_ImportMethod, reading);
}
} // namespace

// A null translator is accepted here: the filled-polygon choice becomes false and the method
// Script, and DoIt then fails.
InsertDXFCommand::InsertDXFCommand(IProject* project, IDesignEditorInstance* designInstance,
                                   IEditor* editor, DXFToKestrum* translator,
                                   const LongFileName& file, const LayerSelectionMap& layers,
                                   double unitFactor, bool unionOverlapping, bool autoDetectClosed,
                                   bool selfStitch, bool defeature, double defeatureDistance,
                                   bool roundCoordinates, int roundDigits)
    : OrvaneCommand(project, designInstance, editor), m_Translator(translator), m_File(file),
      m_Layers(layers), m_UnitFactor(unitFactor), m_Union(unionOverlapping),
      m_AutoDetectClosed(autoDetectClosed), m_SelfStitch(selfStitch), m_Defeature(defeature),
      m_DefeatureDistance(defeatureDistance), m_Round(roundCoordinates), m_RoundDigits(roundDigits),
      m_FilledPolygons(translator && translator->GetWritePolyWithWidthAsFilledPoly()),
      m_ImportMethod(translator ? translator->GetImportMethod() : DXFToKestrum::k_ImportByScript)
{
    if (DisplayName().IsEmpty())
        DisplayName() = GetUIString(k_DisplayNameString);
}

InsertDXFCommand::~InsertDXFCommand() = default;

bool InsertDXFCommand::TranslatorHoldsFile() const
{
    // Uses m_Translator without a test, so DoIt checks it first. A model that was read with an
    // error does not count as held, which makes DoIt open the file again.
    const AcadModel* model = m_Translator->GetModel();
    return model && !model->HasError() &&
           m_Translator->GetFileName().FilePath() == m_File.FilePath();
}

bool InsertDXFCommand::DoIt()
{
    if (!m_Translator)
        return false;
    if (!TranslatorHoldsFile())
    {
        IDesignEditorInstance* instance = GetDesignInstance();
        IDesign* design = instance ? instance->GetDesign() : nullptr;
        // Any result but 0 stops the step before anything is converted.
        if (m_Translator->OpenDrawing(GetProject(), design, m_File) != 0)
            return false;
    }
    // The conversion reads the choice from the translator, which a later import may have
    // changed.
    m_Translator->SetWritePolyWithWidthAsFilledPoly(m_FilledPolygons);
    // Only -1 counts as failure; every other result, 0 included, reports the step as done.
    return m_Translator->ExecuteImport(this, m_Layers, m_UnitFactor, m_Union, m_AutoDetectClosed,
                                       m_SelfStitch, m_Defeature, m_DefeatureDistance, m_Round,
                                       m_RoundDigits) != -1;
}

AString InsertDXFCommand::GetCommandName() const
{
    return DisplayName();
}

void InsertDXFCommand::GetScriptArgs(std::vector<ScriptArgInfo>& args) const
{
    // Filled by position, so the values must follow the member order of ImportOptions; two swapped
    // flags would still compile.
    ImportOptions options{m_File.FilePath(),   m_UnitFactor,  m_Union,
                          m_AutoDetectClosed,  m_SelfStitch,  m_Defeature,
                          m_DefeatureDistance, m_Round,       m_RoundDigits,
                          m_FilledPolygons,    m_ImportMethod};
    io::CBlock block(k_OptionsBlockName);
    ExchangeOptions(block, options, false);
    // The exchange also reads into the map and so takes a pointer it may write through; this const
    // method gives it a copy.
    LayerSelectionMap layers = m_Layers;
    ExchangeLayerInfoBlock_G(block, false, k_LayerInfoBlockName, &layers, 0);
    args.emplace_back(block);
}

bool ImportDXFFromScript_G(IProject* project, IDesignEditorInstance* designInstance,
                           IEditor* editor, DXFToKestrum* translator, IDXFImportTarget* target,
                           ScriptArgInfo& argument)
{
    // designInstance is not required: without it the drawing is opened with a null design.
    if (!project || !editor || !translator || !target)
        return false;
    ImportOptions options;
    LayerSelectionMap layers;
    io::CBlock block;
    // An argument that gives no block leaves the options at their defaults, the layer map empty
    // and the translator's import method as it was.
    if (argument.ExportVariant(block, false))
    {
        ExchangeOptions(block, options, true);
        translator->SetWritePolyWithWidthAsFilledPoly(options.m_FilledPolygons);
        // The method is not among the constructor's arguments: the command copies it from the
        // translator, so it has to be set before the command is built.
        translator->SetImportMethod(options.m_ImportMethod);
        ExchangeLayerInfoBlock_G(block, true, InsertDXFCommand::k_LayerInfoBlockName, &layers, 0);
    }
    IDesign* design = designInstance ? designInstance->GetDesign() : nullptr;
    const LongFileName file(options.m_FileName);
    // Opening the drawing here means a failure submits nothing, and DoIt need not open the file
    // again while the translator still holds it.
    if (translator->OpenDrawing(project, design, file) != 0)
        return false;
    // The command built next copies this choice from the translator, so it must be the script's
    // value at this moment. It also covers an argument without a block, for which the earlier call
    // was skipped.
    translator->SetWritePolyWithWidthAsFilledPoly(options.m_FilledPolygons);
    target->ExecuteCommand(new InsertDXFCommand(
        project, designInstance, editor, translator, file, layers, options.m_Scale, options.m_Union,
        options.m_AutoDetectClosed, options.m_SelfStitch, options.m_Defeature,
        options.m_DefeatureDistance, options.m_Round, options.m_RoundDigits));
    // True says that the command was handed over, not that the import succeeded: the outcome of
    // running it is not looked at here.
    return true;
}
