// IDXFToKestrum: the translator interface through which the host imports a drawing.
#pragma once

#include "DXFImportFwd.h"
#include "kscore/LongFileName.h"
#include "ksframe/HostInterfaces.h"

// The host owns each translator and deletes it through this interface.
class IDXFToKestrum
{
public:
    virtual ~IDXFToKestrum() = default;

    // Replays a recorded import; whether a command was handed to the host.
    virtual bool ImportFromScript(IProject* project, IDesign* design, ScriptArgInfo& argument) = 0;
    // Asks the user how to import the file: 0 after an import or a cancel, else the result of
    // OpenDrawing.
    virtual int ImportInteractive(IProject* project, IDesign* design, const LongFileName& file,
                                  bool undoable) = 0;
    // 0 when the drawing is open, -1 when the file does not exist, -2 when the drawing kit
    // cannot start or the drawing cannot be read (the reason has been posted).
    virtual int OpenDrawing(IProject* project, IDesign* design, const LongFileName& file) = 0;
    // Converts the chosen layers of the open drawing into the design under `command`.
    virtual int ExecuteImport(IOrvaneCommand* command, const LayerSelectionMap& layers,
                              double unitFactor, bool unionOverlapping, bool autoDetectClosed,
                              bool selfStitch, bool defeature, double defeatureDistance,
                              bool roundCoordinates, int roundDigits) = 0;
};
