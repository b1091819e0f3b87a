// InsertDXFCommand: an import the host can undo, and the "ImportDXF" script command that
// records and replays it.
#pragma once

#include "DXFHostInterfaces.h"
#include "DXFImportFwd.h"
#include "LayerSelectionInfo.h"
#include "kscore/LongFileName.h"
#include "ksframe/OrvaneCommand.h"

class InsertDXFCommand : public OrvaneCommand
{
public:
    // The script command and its argument block.
    static const AString k_ScriptCommandName;  // "ImportDXF"
    static const AString k_OptionsBlockName;   // "options"
    static const AString k_LayerInfoBlockName; // "LayerInfo"

    // The translator's filled-polygon choice and import method are taken now: the command
    // records and repeats the import it was built for, whatever the translator holds later.
    InsertDXFCommand(IProject* project, IDesignEditorInstance* designInstance, IEditor* editor,
                     DXFToKestrum* translator, const LongFileName& file,
                     const LayerSelectionMap& layers, double unitFactor, bool unionOverlapping,
                     bool autoDetectClosed, bool selfStitch, bool defeature,
                     double defeatureDistance, bool roundCoordinates, int roundDigits);
    ~InsertDXFCommand() override;

    // Imports the command's own file: when the translator holds another drawing (or none),
    // the file is opened first, and the step fails when it cannot be.
    bool DoIt() override;
    // The host's display name of the import.
    AString GetCommandName() const override;
    AString GetScriptCommandName() const override { return k_ScriptCommandName; }
    // Appends the "options" block.
    void GetScriptArgs(std::vector<ScriptArgInfo>& args) const override;

    const LongFileName& GetFile() const { return m_File; }
    const LayerSelectionMap& GetLayers() const { return m_Layers; }
    double GetUnitFactor() const { return m_UnitFactor; }
    bool GetUnionOverlapping() const { return m_Union; }
    bool GetAutoDetectClosed() const { return m_AutoDetectClosed; }
    bool GetSelfStitch() const { return m_SelfStitch; }
    bool GetDefeature() const { return m_Defeature; }
    double GetDefeatureDistance() const { return m_DefeatureDistance; }
    bool GetRoundCoordinates() const { return m_Round; }
    int GetRoundDigits() const { return m_RoundDigits; }
    bool GetFilledPolygons() const { return m_FilledPolygons; }
    int GetImportMethod() const { return m_ImportMethod; }

private:
    // Whether the translator's open drawing is this command's file, read without error.
    bool TranslatorHoldsFile() const;

    DXFToKestrum* m_Translator; // not owned
    LongFileName m_File;
    LayerSelectionMap m_Layers;
    double m_UnitFactor;
    bool m_Union; // carried, never acted on
    bool m_AutoDetectClosed;
    bool m_SelfStitch;
    bool m_Defeature;
    double m_DefeatureDistance;
    bool m_Round;
    int m_RoundDigits;
    bool m_FilledPolygons; // the translator's choice when the command was built
    int m_ImportMethod;    // likewise: 0 Script, 1 Acis
};

// Replays a recorded "ImportDXF" argument: opens its drawing and hands a new command to the
// target. False, submitting nothing, when a host object is missing or the drawing cannot be
// opened (a missing file is not reported here; an unreadable one has been).
bool ImportDXFFromScript_G(IProject* project, IDesignEditorInstance* designInstance,
                           IEditor* editor, DXFToKestrum* translator, IDXFImportTarget* target,
                           ScriptArgInfo& argument);
