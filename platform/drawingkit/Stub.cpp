// Placeholder behind the kit's interface until the reader lands: every operation fails.
#include "drawingkit/odt.h"

namespace
{
// Nothing here writes this variable, so odtGetLastError gives ODT_ERR_NOT_INITIALIZED even after
// odtInitialize or odtLoadDrawing has been called.
int s_LastError = ODT_ERR_NOT_INITIALIZED;
}

extern "C" {
void odtSetHooks(const OdtHooks*) {}
// The struct is static, so the pointer stays valid between calls and the caller must not free it.
// Its members are zeroed, and odtSetHooks leaves them so.
const OdtHooks* odtGetDefaultHooks(void) { static OdtHooks hooks{}; return &hooks; }
int odtGetLastError(void) { return s_LastError; }
const char* odtGetErrorText(int) { return "the drawing kit is not built yet"; }
int odtInitialize(const char*) { return 0; }
int odtCheckFile(const char*) { return -1; }
void odtInitDwgReader(void) {}
void odtInitDxfReader(void) {}
// Null means failure; no drawing is ever handed out, which is why odtFreeDrawing has nothing to
// release.
OdtDrawing* odtLoadDrawing(const char*, int, int) { return nullptr; }
void odtFreeDrawing(OdtDrawing*) {}
const OdtHeader* odtGetHeader(OdtDrawing*) { return nullptr; }
int odtGetLwPolylineType(OdtDrawing*) { return 0; }
int odtGetSpaceBlockHandle(OdtDrawing*, OdtHandle*, int) { return 0; }
OdtEntityList* odtGetBlockEntityList(OdtDrawing*, OdtHandle) { return nullptr; }
int odtRewindEntities(OdtEntityList*) { return 0; }
int odtGetNextEntity(OdtEntityList*, OdtEntityHeader*, OdtEntityData*) { return 0; }
int odtGetBlockHeaderByHandle(OdtDrawing*, OdtHandle, OdtBlockHeader*) { return 0; }
int odtRewindLayers(OdtDrawing*) { return 0; }
int odtGetLayerCount(OdtDrawing*) { return 0; }
int odtGetNextLayer(OdtDrawing*, OdtLayer*) { return 0; }
int odtGetLayerByHandle(OdtDrawing*, OdtHandle, OdtLayer*) { return 0; }
// With no blob to open, both read calls return 0 at once, so a loop that reads until 0 ends
// without touching its output.
OdtBlob* odtOpenBlob(OdtBlobRef) { return nullptr; }
int odtReadBlobPoint(OdtBlob*, double*) { return 0; }
int odtReadBlobDouble(OdtBlob*, double*) { return 0; }
void odtCloseBlob(OdtBlob*) {}
// The count is the full constant although odtGetCodePageName returns null for every index, so a
// loop over the pages must accept null names.
int odtGetCodePageCount(void) { return ODT_CODEPAGE_COUNT; }
const char* odtGetCodePageName(int) { return nullptr; }
int odtFindCodePage(const char*, int*) { return 0; }
int odtMapChar(int, unsigned int, uint16_t*) { return 0; }
}
