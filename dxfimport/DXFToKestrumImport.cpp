// The translator's import operations. This build converts no drawing into the design: each
// operation fails, and the interactive one tells the user.
#include "DXFToKestrum.h"

bool DXFToKestrum::ImportFromScript(IProject*, IDesign*, ScriptArgInfo&)
{
    return false;
}

int DXFToKestrum::ImportInteractive(IProject*, IDesign*, const LongFileName&, bool)
{
    PostDesktopMessage(k_DXFMessageId, AString("Importing drawings is not available."));
    return -2;
}

int DXFToKestrum::ExecuteImport(IOrvaneCommand*, const LayerSelectionMap&, double, bool, bool, bool,
                                bool, double, bool, int)
{
    return -1;
}
