// IDXFBatchImport: the translator's second interface, for hosts that import a drawing without
// the import sheet (a command line, a batch job): the layers the sheet would offer, and the
// import of some of them with the sheet's mapping.
#pragma once

#include "kscore/AString.h"

#include <vector>

class IOrvaneCommand;

// One drawing layer as the sheet lists it.
struct DrawingLayerChoice
{
    AString m_DisplayName; // decoded through the drawing's code page; the raw name otherwise
    bool m_Included;       // on and thawed: ticked when the sheet opens
};

class IDXFBatchImport
{
public:
    // The open drawing's layers in the sheet's order; false, with the error posted, when the
    // drawing's layer list cannot be read or no drawing is open.
    virtual bool ListLayers(std::vector<DrawingLayerChoice>& layers) = 0;
    // Imports the layers of these display names under `command`, each to the design layer of its
    // display name, typed as the host's layer of that name or else signal, painted; names the
    // drawing lacks are passed over. The filled-polygon choice is set from `filledPolygons`,
    // the rest as ExecuteImport takes them. ExecuteImport's result; -1 without a drawing.
    virtual int ImportLayers(IOrvaneCommand* command, const std::vector<AString>& displayNames,
                             double unitFactor, bool filledPolygons, bool autoDetectClosed,
                             bool selfStitch, bool defeature, double defeatureDistance,
                             bool roundCoordinates, int roundDigits) = 0;
    // The same import as one undoable command, handed to the target (ExecuteCommand), which
    // runs it; whether a command was handed over (none without a drawing).
    virtual bool SubmitLayers(const std::vector<AString>& displayNames, double unitFactor,
                              bool filledPolygons, bool autoDetectClosed, bool selfStitch,
                              bool defeature, double defeatureDistance, bool roundCoordinates,
                              int roundDigits) = 0;

protected:
    ~IDXFBatchImport() = default;
};
