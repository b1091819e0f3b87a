// The kit's process-wide state and its error record.
#include "KitState.h"

#include "CodePages.h"
#include "Drawing.h"

namespace kit
{

// The hooks start as the complete default set, so code can call through m_Hooks before odtSetHooks
// has run, as odtInitialize does with continueWork.
KitState::KitState() : m_Hooks(GetDefaultHooks_G()) {}
// Drawings stay loaded until the process ends; they go with the kit's state then.
KitState::~KitState()
{
    // The set owns its drawings. odtFreeDrawing erases an entry before deleting it, so each
    // pointer still here is deleted exactly once.
    for (const OdtDrawing* drawing : m_Drawings)
        delete drawing;
}

KitState& GetKit_G()
{
    // Built at the first call, so a static object elsewhere that uses the kit while starting up
    // cannot meet it unbuilt.
    static KitState s_State;
    return s_State;
}

void SetError_G(int number, std::string text)
{
    KitState& kit = GetKit_G();
    kit.m_LastError = number;
    kit.m_LastText = std::move(text);
}

void SetError_G(int number, const char* text)
{
    KitState& kit = GetKit_G();
    kit.m_LastError = number;
    kit.m_LastText.assign(text);
}

void ClearError_G()
{
    KitState& kit = GetKit_G();
    // Number and text go together: odtGetErrorText prefers the held text whenever its number
    // matches, so a text left behind would be given out for ODT_ERR_NONE.
    kit.m_LastError = ODT_ERR_NONE;
    kit.m_LastText.clear();
}

// Answers with string literals, which odtGetErrorText can hand to C callers without any lifetime
// to manage.
const char* GetGeneralErrorText_G(int number)
{
    switch (number)
    {
    case ODT_ERR_NONE:
        return "no error";
    case ODT_ERR_NOT_INITIALIZED:
        return "the drawing kit is not started";
    case ODT_ERR_DATA_FILE:
        return "the kit's data file is missing, unreadable or damaged";
    case ODT_ERR_OPEN_FILE:
        return "the file cannot be opened";
    case ODT_ERR_READ:
        return "reading the file failed";
    case ODT_ERR_FORMAT:
        return "the drawing is malformed";
    case ODT_ERR_END_OF_FILE:
        return "the drawing ends too early";
    case ODT_ERR_NOT_SUPPORTED:
        return "this kind of file or version is not supported";
    case ODT_ERR_NO_MEMORY:
        return "out of memory";
    case ODT_ERR_BAD_ARGUMENT:
        return "bad argument";
    case ODT_ERR_NOT_FOUND:
        return "not found";
    case ODT_ERR_NO_READER:
        return "no reader is installed for this kind of file";
    case ODT_ERR_STOPPED:
        return "stopped by the host";
    case ODT_ERR_END_OF_LIST:
        return "the list is at its end";
    // C callers may ask about any number, so the result is never null.
    default:
        return "unknown error";
    }
}

} // namespace kit
