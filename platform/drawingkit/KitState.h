// The kit's one process-wide state: hooks, start-up, readers, code-page tables, last error.
#pragma once

#include "drawingkit/odt.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

namespace kit
{

class CodePageTables;

struct KitState
{
    OdtHooks m_Hooks{};                      // every member set (defaults fill the gaps)
    bool m_Started = false;                  // odtInitialize succeeded
    bool m_DxfReader = false;                // odtInitDxfReader ran
    bool m_DwgReader = false;                // odtInitDwgReader ran
    std::unique_ptr<CodePageTables> m_Pages; // from the data file; null while stopped
    int m_LastError = ODT_ERR_NONE;
    std::string m_LastText;                           // full text of the last failure
    std::string m_TextScratch;                        // backs odtGetErrorText's answer
    std::unordered_set<const OdtDrawing*> m_Drawings; // live drawings
    const OdtDrawing* m_LastLive = nullptr;           // the drawing last found among them

    KitState();
    ~KitState();
};

KitState& GetKit_G();

// Records a failure: the number and the text that says what failed and where.
void SetError_G(int number, std::string text);
// The same for a fixed text: reuses the held text's storage (asked once per walked list).
void SetError_G(int number, const char* text);

// Clears the last error (a fresh start-up or load that succeeded).
void ClearError_G();

// The general text of an error number.
const char* GetGeneralErrorText_G(int number);

// What the file open on `fd` is when it is not a regular file whose size tells what it holds
// ("a named pipe", "a device" ...), or null when it is one. Only such files are read: reading
// any other could wait for ever, never end, or not be what its size says.
const char* DescribeIrregularFile_G(int fd);

// The default hooks, and a set with every null member of `hooks` replaced by its default.
const OdtHooks& GetDefaultHooks_G();
OdtHooks CompleteHooks_G(const OdtHooks* hooks);

// The installed hooks, for the readers.
inline const OdtHooks& GetHooks_G()
{
    return GetKit_G().m_Hooks;
}

} // namespace kit
