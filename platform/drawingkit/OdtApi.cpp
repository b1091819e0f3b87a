// The kit's C interface over the process-wide state and the loaded drawings.
#include "drawingkit/odt.h"

#include "CodePageNames.h"
#include "CodePages.h"
#include "Drawing.h"
#include "DrawingLoader.h"
#include "KitState.h"

#include <cstring>
#include <new>

using kit::GetKit_G;
using kit::SetError_G;

namespace
{

// The last closed data cursor of this thread, handed out again: walkers open and close one
// per polyline, and this spares an allocation each time.
struct SpareBlob
{
    // Null while no cursor is parked. odtOpenBlob empties the slot as it takes the cursor, so one
    // cursor is never both spare and in use.
    OdtBlob* m_Blob = nullptr;
    ~SpareBlob() { delete m_Blob; }
};
// One slot per thread needs no lock. A cursor closed on another thread than the one that opened it
// is simply parked in the closing thread's slot.
thread_local SpareBlob t_SpareBlob;

// The drawing functions call this before they touch a drawing. It compares pointer values only and
// never reads through the pointer, so a null, foreign or already freed drawing ends in an error.
bool IsLive(const OdtDrawing* drawing)
{
    kit::KitState& kit = GetKit_G();
    // Callers ask about one drawing many times in a row: remember the last one found live.
    if (drawing && drawing == kit.m_LastLive)
        return true;
    if (!drawing || !kit.m_Drawings.count(drawing))
    {
        SetError_G(ODT_ERR_BAD_ARGUMENT, "no drawing of this kit");
        return false;
    }
    // Whoever takes a drawing out of m_Drawings must also clear this pointer, or the shortcut
    // above would go on accepting it.
    kit.m_LastLive = drawing;
    return true;
}

// Unlike IsLive, this reads through the pointer to find the mark, so the list must still exist.
// Lists are members of their drawing's blocks and end with odtFreeDrawing.
bool IsList(const OdtEntityList* list)
{
    if (!list || list->m_Magic != OdtEntityList::k_Magic)
    {
        SetError_G(ODT_ERR_BAD_ARGUMENT, "no entity list of this kit");
        return false;
    }
    return true;
}

// The name and linetype are lent, not copied: both point into the layer's own strings and last no
// longer than the drawing.
void FillLayer(const kit::Layer& layer, OdtLayer* out)
{
    out->handle = layer.m_Handle;
    out->name = layer.m_Name.c_str();
    out->color = layer.m_Color;
    out->flags = layer.m_Flags;
    out->linetype = layer.m_Linetype.c_str();
}

kit::Block* FindBlock(OdtDrawing* drawing, OdtHandle handle)
{
    const auto found = drawing->m_BlockHandles.find(handle);
    // Handle 0 means "no block" and is refused even if the map should hold an entry for it.
    if (handle == 0 || found == drawing->m_BlockHandles.end())
    {
        SetError_G(ODT_ERR_NOT_FOUND, "no block header has the handle " + std::to_string(handle));
        return nullptr;
    }
    // The map holds indexes into m_Blocks, so the order of that container must not change without
    // rebuilding the map.
    return &drawing->m_Blocks[found->second];
}

// The started kit's code-page tables, or null with the error set.
const kit::CodePageTables* StartedPages(const char* operation, const std::uint16_t* wide)
{
    kit::KitState& kit = GetKit_G();
    // A kit that is not started is reported first, even when the output pointer is null too. The
    // operation's name serves only the message for the second check.
    if (!kit.m_Started || !kit.m_Pages)
    {
        SetError_G(ODT_ERR_NOT_INITIALIZED, "the drawing kit is not started");
        return nullptr;
    }
    if (!wide)
    {
        SetError_G(ODT_ERR_BAD_ARGUMENT, std::string(operation) + " needs a character out");
        return nullptr;
    }
    return kit.m_Pages.get();
}

} // namespace

extern "C"
{

    void odtSetHooks(const OdtHooks* hooks)
    {
        GetKit_G().m_Hooks = kit::CompleteHooks_G(hooks);
    }

    const OdtHooks* odtGetDefaultHooks(void)
    {
        return &kit::GetDefaultHooks_G();
    }

    int odtGetLastError(void)
    {
        return GetKit_G().m_LastError;
    }

    const char* odtGetErrorText(int number)
    {
        kit::KitState& kit = GetKit_G();
        // Only the number of the last failure gets the detailed text. After a failed block lookup
        // for handle 42, ODT_ERR_NOT_FOUND gives "no block header has the handle 42", while
        // ODT_ERR_READ still gives "reading the file failed".
        if (number == kit.m_LastError && !kit.m_LastText.empty())
        {
            // The answer is a copy, so a later SetError_G does not change the text the caller
            // holds. It stays valid until the next call that takes this branch.
            kit.m_TextScratch = kit.m_LastText;
            return kit.m_TextScratch.c_str();
        }
        return kit::GetGeneralErrorText_G(number);
    }

    int odtInitialize(const char* dataFilePath)
    {
        kit::KitState& kit = GetKit_G();
        // The old start-up is undone before anything can fail, so a failed restart leaves the kit
        // stopped with no tables. Drawings already loaded and the reader flags are not touched.
        kit.m_Started = false;
        kit.m_Pages.reset();
        // Only an answer of exactly 1 lets the start-up go on; any other value counts as a stop.
        if (kit.m_Hooks.continueWork() != 1)
        {
            SetError_G(ODT_ERR_STOPPED, "start-up stopped by the host");
            return 0;
        }
        // An exception must not leave through the C interface, so running out of memory becomes an
        // error number here.
        try
        {
            // The tables are loaded aside and installed only when Load succeeds, so m_Pages never
            // holds a half-loaded set.
            auto pages = std::make_unique<kit::CodePageTables>();
            std::string error;
            if (!pages->Load(dataFilePath, error))
            {
                SetError_G(ODT_ERR_DATA_FILE, std::move(error));
                return 0;
            }
            kit.m_Pages = std::move(pages);
        }
        catch (const std::bad_alloc&)
        {
            SetError_G(ODT_ERR_NO_MEMORY, "no memory for the code-page tables");
            return 0;
        }
        // Set last, once the tables are in place.
        kit.m_Started = true;
        kit::ClearError_G();
        return 1;
    }

    int odtCheckFile(const char* path)
    {
        kit::LoadFailure failure;
        // A result above 0 is a failure described in the record. Zero and negative results go back
        // to the caller as they are and leave the last error alone.
        const int result = kit::CheckFile_G(path, failure);
        if (result > 0)
            SetError_G(failure.m_Number, std::move(failure.m_Text));
        return result;
    }

    void odtInitDwgReader(void)
    {
        // Only a flag, which odtInitialize does not reset, so this may be called before or after
        // start-up.
        GetKit_G().m_DwgReader = true;
    }

    void odtInitDxfReader(void)
    {
        GetKit_G().m_DxfReader = true;
    }

    OdtDrawing* odtLoadDrawing(const char* path, int loadMode, int addNewerDefaults)
    {
        kit::KitState& kit = GetKit_G();
        if (!kit.m_Started)
        {
            SetError_G(ODT_ERR_NOT_INITIALIZED, "the drawing kit is not started");
            return nullptr;
        }
        // addNewerDefaults is checked for being 0 or 1 but has no further effect: it is not passed
        // to the loader.
        if (!path || loadMode != ODT_LOAD_ALL || (addNewerDefaults != 0 && addNewerDefaults != 1))
        {
            SetError_G(ODT_ERR_BAD_ARGUMENT, "odtLoadDrawing takes a path, load mode 1 and 0 or 1");
            return nullptr;
        }
        kit::LoadFailure failure;
        // Until the insertion below succeeds, this function alone owns the drawing.
        OdtDrawing* drawing = kit::LoadDrawing_G(path, failure);
        if (!drawing)
        {
            SetError_G(failure.m_Number, std::move(failure.m_Text));
            return nullptr;
        }
        try
        {
            kit.m_Drawings.insert(drawing);
        }
        catch (const std::bad_alloc&)
        {
            // The set did not take the drawing, so nothing else would ever delete it.
            delete drawing;
            SetError_G(ODT_ERR_NO_MEMORY, "out of memory");
            return nullptr;
        }
        kit::ClearError_G();
        return drawing;
    }

    void odtFreeDrawing(OdtDrawing* drawing)
    {
        kit::KitState& kit = GetKit_G();
        // The erase succeeds only for a drawing in the set, so null, a foreign pointer or a second
        // free does nothing and records no error.
        if (drawing && kit.m_Drawings.erase(drawing))
        {
            // Without this, IsLive would still accept the freed address through its shortcut.
            if (kit.m_LastLive == drawing)
                kit.m_LastLive = nullptr;
            delete drawing;
        }
    }

    const OdtHeader* odtGetHeader(OdtDrawing* drawing)
    {
        // Points into the drawing, so it is valid only until odtFreeDrawing.
        return IsLive(drawing) ? &drawing->m_Header : nullptr;
    }

    int odtGetLwPolylineType(OdtDrawing* drawing)
    {
        return IsLive(drawing) ? drawing->m_LwPolylineKind : 0;
    }

    int odtGetSpaceBlockHandle(OdtDrawing* drawing, OdtHandle* handle, int space)
    {
        if (!IsLive(drawing))
            return 0;
        if (!handle || (space != ODT_MODEL_SPACE && space != ODT_PAPER_SPACE))
        {
            SetError_G(ODT_ERR_BAD_ARGUMENT,
                       "odtGetSpaceBlockHandle takes a handle out and space 0 or 1");
            return 0;
        }
        *handle = space == ODT_MODEL_SPACE ? drawing->ModelSpace().m_Handle
                                           : drawing->PaperSpace().m_Handle;
        return 1;
    }

    OdtEntityList* odtGetBlockEntityList(OdtDrawing* drawing, OdtHandle block)
    {
        if (!IsLive(drawing))
            return nullptr;
        kit::Block* found = FindBlock(drawing, block);
        // The list stays part of its block; the caller walks it but must not free it.
        return found ? &found->m_List : nullptr;
    }

    int odtRewindEntities(OdtEntityList* list)
    {
        if (!IsList(list))
            return 0;
        // The read position is kept in the list itself, so everyone walking the same block shares
        // it, and a rewind restarts the walk for all of them.
        list->m_Cursor = {};
        return 1;
    }

    int odtGetNextEntity(OdtEntityList* list, OdtEntityHeader* header, OdtEntityData* data)
    {
        if (!IsList(list))
            return 0;
        if (!header || !data)
        {
            SetError_G(ODT_ERR_BAD_ARGUMENT, "odtGetNextEntity needs both records");
            return 0;
        }
        // Next moves the list's cursor on. The arguments are checked before it, so a refused call
        // does not skip an entity.
        const EntityHead* entity = list->m_Entities.Next(list->m_Cursor);
        if (!entity)
            return 0;
        // An entity stores an extrusion only when its flag says so; the others report the positive
        // Z axis.
        static constexpr double k_Up[3] = {0, 0, 1};
        const double* extrusion =
            (entity->m_Flags & EntityHead::k_HasExtrusion) ? entity->Extrusion() : k_Up;
        header->kind = entity->m_Kind;
        header->handle = entity->m_Handle;
        // Entities hold an index into the layer handles rather than a handle. With no table, or an
        // index past its end, the header gets 0, which odtGetLayerByHandle refuses.
        header->layer = (list->m_LayerHandles && entity->m_Layer < list->m_LayerHandles->size())
                            ? (*list->m_LayerHandles)[entity->m_Layer]
                            : 0;
        header->extrusion[0] = extrusion[0];
        header->extrusion[1] = extrusion[1];
        header->extrusion[2] = extrusion[2];
        header->color = entity->m_Color;
        header->paperspace = entity->m_PaperSpace;
        header->name = entity->m_TypeName;
        // The copy below fills only the m_DataSize bytes this kind of entity uses, so clearing
        // first makes the rest of the record read as zero instead of leftovers from the previous
        // entity. m_DataSize must not exceed the size of the record.
        std::memset(data, 0, sizeof *data);
        GetKit_G().m_Hooks.memCopy(data, entity->DataBytes(), entity->m_DataSize);
        return 1;
    }

    int odtGetBlockHeaderByHandle(OdtDrawing* drawing, OdtHandle handle, OdtBlockHeader* out)
    {
        if (!IsLive(drawing))
            return 0;
        if (!out)
        {
            SetError_G(ODT_ERR_BAD_ARGUMENT, "odtGetBlockHeaderByHandle needs a record");
            return 0;
        }
        kit::Block* block = FindBlock(drawing, handle);
        if (!block)
            return 0;
        out->handle = block->m_Handle;
        out->name = block->m_Name.c_str();
        out->base[0] = block->m_Base[0];
        out->base[1] = block->m_Base[1];
        out->base[2] = block->m_Base[2];
        out->flags = block->m_Flags;
        // The same list that odtGetBlockEntityList returns, with the same shared cursor. It is not
        // rewound here, so a walk already begun goes on where it stood.
        out->entities = &block->m_List;
        return 1;
    }

    int odtRewindLayers(OdtDrawing* drawing)
    {
        if (!IsLive(drawing))
            return 0;
        // The layer cursor belongs to the drawing, so two layer walks over one drawing would
        // disturb each other.
        drawing->m_LayerCursor = 0;
        return 1;
    }

    int odtGetLayerCount(OdtDrawing* drawing)
    {
        // A result of 0 can also mean a drawing that is not live; the last error is set in that
        // case.
        return IsLive(drawing) ? static_cast<int>(drawing->m_Layers.size()) : 0;
    }

    int odtGetNextLayer(OdtDrawing* drawing, OdtLayer* out)
    {
        if (!IsLive(drawing))
            return 0;
        if (!out)
        {
            SetError_G(ODT_ERR_BAD_ARGUMENT, "odtGetNextLayer needs a record");
            return 0;
        }
        // With two layers, the first two calls return layers 0 and 1. The third finds the cursor
        // at 2 and fails, as do later calls until odtRewindLayers.
        if (drawing->m_LayerCursor >= drawing->m_Layers.size())
        {
            SetError_G(ODT_ERR_END_OF_LIST, "no layer after the last one");
            return 0;
        }
        FillLayer(drawing->m_Layers[drawing->m_LayerCursor++], out);
        return 1;
    }

    int odtGetLayerByHandle(OdtDrawing* drawing, OdtHandle handle, OdtLayer* out)
    {
        if (!IsLive(drawing))
            return 0;
        if (!out)
        {
            SetError_G(ODT_ERR_BAD_ARGUMENT, "odtGetLayerByHandle needs a record");
            return 0;
        }
        // Each handle has one possible slot, its remainder by the cache size, and a newer handle
        // simply replaces the one there. With 64 slots, for instance, handles 5 and 69 would both
        // use slot 5.
        auto& cached = drawing->m_LayerHandleCache[handle % drawing->m_LayerHandleCache.size()];
        // Handle 0 is never a valid layer, so a slot with key 0 must not count as a hit.
        if (handle != 0 && cached.first == handle)
        {
            FillLayer(drawing->m_Layers[cached.second], out);
            return 1;
        }
        const auto found = drawing->m_LayerHandles.find(handle);
        if (handle == 0 || found == drawing->m_LayerHandles.end())
        {
            SetError_G(ODT_ERR_NOT_FOUND, "no layer has the handle " + std::to_string(handle));
            return 0;
        }
        // Only found handles are cached, and as indexes, so the order of m_Layers must stay fixed
        // while the drawing lives.
        cached = {handle, found->second};
        FillLayer(drawing->m_Layers[found->second], out);
        return 1;
    }

    OdtBlob* odtOpenBlob(OdtBlobRef data)
    {
        // Missing or empty data gives null without recording an error, so null alone does not mean
        // a failure.
        if (!data || data->m_Count == 0)
            return nullptr;
        OdtBlob* blob = t_SpareBlob.m_Blob;
        if (blob)
        {
            // The slot is emptied before the cursor goes out, so a second open on this thread
            // allocates its own instead of sharing this one.
            t_SpareBlob.m_Blob = nullptr;
            *blob = OdtBlob{data->m_Values, data->m_Values + data->m_Count};
            return blob;
        }
        // The cursor is a pair of pointers into the entity's own values, which must outlive it.
        // The plain form of new would throw through the C interface; this one returns null.
        blob = new (std::nothrow) OdtBlob{data->m_Values, data->m_Values + data->m_Count};
        if (!blob)
            SetError_G(ODT_ERR_NO_MEMORY, "no memory for a data cursor");
        return blob;
    }

    int odtReadBlobPoint(OdtBlob* blob, double point[2])
    {
        // A point needs two values. Of five values, two calls take four; the third fails without
        // moving the cursor, and odtReadBlobDouble can still read the fifth.
        if (!blob || !point || blob->m_End - blob->m_Position < 2)
        {
            // The end of the data and a bad argument share this branch, so the pointers are tested
            // again to tell which one it was.
            SetError_G(blob && point ? ODT_ERR_END_OF_LIST : ODT_ERR_BAD_ARGUMENT,
                       blob && point ? "the entity data holds no further point"
                                     : "bad data cursor");
            return 0;
        }
        point[0] = blob->m_Position[0];
        point[1] = blob->m_Position[1];
        blob->m_Position += 2;
        return 1;
    }

    int odtReadBlobDouble(OdtBlob* blob, double* value)
    {
        // Shares its cursor with odtReadBlobPoint, so numbers and points can be read in turn, in
        // the order they are stored.
        if (!blob || !value || blob->m_Position == blob->m_End)
        {
            SetError_G(blob && value ? ODT_ERR_END_OF_LIST : ODT_ERR_BAD_ARGUMENT,
                       blob && value ? "the entity data holds no further number"
                                     : "bad data cursor");
            return 0;
        }
        *value = *blob->m_Position++;
        return 1;
    }

    void odtCloseBlob(OdtBlob* blob)
    {
        // One cursor is parked at most; a second one closed while the slot is full is deleted, and
        // so is null, harmlessly. The caller must not use the cursor after this, since the next
        // open may hand it out again.
        if (blob && !t_SpareBlob.m_Blob)
            t_SpareBlob.m_Blob = blob;
        else
            delete blob;
    }

    int odtGetCodePageCount(void)
    {
        return kit::k_CodePageCount;
    }

    const char* odtGetCodePageName(int index)
    {
        // Valid indexes run from 0 to odtGetCodePageCount() - 1. Others give null and leave the
        // last error as it was.
        if (index < 0 || index >= kit::k_CodePageCount)
            return nullptr;
        return kit::k_CodePageNames[index].m_Name;
    }

    int odtFindCodePage(const char* name, int* number)
    {
        const int page = kit::FindCodePage_G(name);
        // When the name is unknown and the output is null too, the unknown name is the one
        // reported.
        if (page < 0 || !number)
        {
            SetError_G(page < 0 ? ODT_ERR_NOT_FOUND : ODT_ERR_BAD_ARGUMENT,
                       page < 0 ? "no code page has that name"
                                : "odtFindCodePage needs a number out");
            return 0;
        }
        *number = page;
        return 1;
    }

    int odtMapChar(int page, unsigned int code, uint16_t* wide)
    {
        const kit::CodePageTables* pages = StartedPages("odtMapChar", wide);
        if (!pages)
            return 0;
        if (!pages->Map(page, code, *wide))
        {
            // The message shows the byte in decimal, so 0x81 appears as 129.
            SetError_G(ODT_ERR_NOT_FOUND, "code page " + std::to_string(page) +
                                              " has no character for byte " + std::to_string(code));
            return 0;
        }
        return 1;
    }

    int odtMapDoubleByte(int page, unsigned int lead, unsigned int trail, uint16_t* wide)
    {
        const kit::CodePageTables* pages = StartedPages("odtMapDoubleByte", wide);
        if (!pages)
            return 0;
        // The lead byte comes first, in the call and in the message: 0x81 with 0x40 is reported as
        // "129 64".
        if (!pages->MapPair(page, lead, trail, *wide))
        {
            SetError_G(ODT_ERR_NOT_FOUND, "code page " + std::to_string(page) +
                                              " has no character for bytes " +
                                              std::to_string(lead) + " " + std::to_string(trail));
            return 0;
        }
        return 1;
    }

} // extern "C"
