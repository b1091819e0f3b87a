// libFuzzer target: any bytes as a drawing file (text or binary DXF, or anything else), loaded
// and walked the way the plug-in walks a drawing, checking what the kit promises callers.
#include "drawingkit/odt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

const std::uint8_t* s_Data = nullptr;
std::size_t s_Size = 0;

// Every file the kit opens is the fuzz input, except the data file.
FILE* OpenInput(const char* path)
{
    if (path && std::string_view(path).ends_with("adinit.dat"))
        return std::fopen(path, "rb");
    if (s_Size == 0)
        return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<std::uint8_t*>(s_Data), s_Size, "rb");
}

// A host's read-line hook that hands the text over in short pieces (fgets stops at LF only, so
// CR endings come joined): the kit must gather any such pieces into the same lines.
int s_PieceLength = 2;
char* ReadPiece(char* buffer, int length, FILE* file)
{
    return length > 0 ? std::fgets(buffer, std::min(length, s_PieceLength), file) : nullptr;
}

void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void RequireFinite(const double* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        Require(std::isfinite(values[i]));
}

struct Walker
{
    OdtDrawing* m_Drawing;
    int m_LwKind;
    std::unordered_map<OdtHandle, int> m_Height; // -1 while open: finding it again is a cycle

    // Walks a block's list once; returns the nesting height below and including it.
    int Walk(OdtHandle block)
    {
        if (auto found = m_Height.find(block); found != m_Height.end())
        {
            Require(found->second >= 0);
            return found->second;
        }
        m_Height[block] = -1;
        OdtEntityList* list = odtGetBlockEntityList(m_Drawing, block);
        Require(list != nullptr);
        Require(odtRewindEntities(list) == 1);
        std::vector<OdtHandle> inserted;
        OdtEntityHeader header;
        OdtEntityData data;
        while (odtGetNextEntity(list, &header, &data))
        {
            Require(header.name != nullptr);
            RequireFinite(header.extrusion, 3);
            OdtLayer layer;
            Require(odtGetLayerByHandle(m_Drawing, header.layer, &layer) == 1);
            if (header.kind == ODT_KIND_INSERT && data.insert.blockheader != 0)
            {
                OdtBlockHeader record;
                Require(odtGetBlockHeaderByHandle(m_Drawing, data.insert.blockheader, &record) ==
                        1);
                inserted.push_back(data.insert.blockheader);
            }
            if (header.kind == ODT_KIND_ELLIPSE)
                RequireFinite(data.ellipse.pt1offset, 3);
            if (header.kind == m_LwKind)
            {
                OdtBlob* blob = odtOpenBlob(data.lwpolyline.vertexdata);
                Require((blob != nullptr) == (data.lwpolyline.numverts > 0));
                double value;
                int read = 0;
                while (blob && odtReadBlobDouble(blob, &value))
                {
                    Require(std::isfinite(value));
                    ++read;
                }
                odtCloseBlob(blob);
                const int perVertex = 2 +
                                      ((data.lwpolyline.flags & ODT_LWPLINE_HASBULGES) ? 1 : 0) +
                                      ((data.lwpolyline.flags & ODT_LWPLINE_HASWIDTHS) ? 2 : 0);
                Require(read == data.lwpolyline.numverts * perVertex);
            }
        }
        int height = 1;
        for (OdtHandle inner : inserted)
        {
            const int below = Walk(inner);
            if (below + 1 > height)
                height = below + 1;
        }
        Require(height <= 65);
        m_Height[block] = height;
        return height;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool s_Started = []
    {
        OdtHooks hooks{};
        hooks.openFile = OpenInput;
        odtSetHooks(&hooks);
        if (!odtInitialize(KS_DRAWINGKIT_DIR "/adinit.dat"))
        {
            std::fprintf(stderr, "kit refused to start: %s\n", odtGetErrorText(odtGetLastError()));
            std::abort();
        }
        return true;
    }();
    (void)s_Started;
    s_Data = data;
    s_Size = size;
    // Odd sizes are read through a line hook, in pieces of 2 to 65 bytes; even ones in blocks.
    OdtHooks hooks{};
    hooks.openFile = OpenInput;
    if (size % 2 == 1)
    {
        hooks.readLine = ReadPiece;
        s_PieceLength = 2 + data[size - 1] % 64;
    }
    odtSetHooks(&hooks);
    odtCheckFile("input");
    odtInitDwgReader();
    odtInitDxfReader();
    OdtDrawing* drawing = odtLoadDrawing("input", 1, 1);
    if (!drawing)
    {
        Require(odtGetLastError() != ODT_ERR_NONE);
        Require(odtGetErrorText(odtGetLastError()) != nullptr);
        return 0;
    }
    const OdtHeader* header = odtGetHeader(drawing);
    Require(header != nullptr);
    RequireFinite(header->extmin, 3);
    RequireFinite(header->extmax, 3);
    Require(odtGetCodePageName(header->dwgcodepage) != nullptr);
    Require(odtRewindLayers(drawing) == 1);
    const int layers = odtGetLayerCount(drawing);
    for (int i = 0; i < layers; ++i)
    {
        OdtLayer layer;
        Require(odtGetNextLayer(drawing, &layer) == 1);
        OdtLayer again;
        Require(odtGetLayerByHandle(drawing, layer.handle, &again) == 1);
    }
    Walker walker{drawing, odtGetLwPolylineType(drawing), {}};
    for (int space : {ODT_MODEL_SPACE, ODT_PAPER_SPACE})
    {
        OdtHandle block = 0;
        Require(odtGetSpaceBlockHandle(drawing, &block, space) == 1);
        walker.Walk(block);
    }
    odtFreeDrawing(drawing);
    return 0;
}
