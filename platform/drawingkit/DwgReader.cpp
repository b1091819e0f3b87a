// The DWG reader: file header, header variables, classes, object map and the objects the kit
// keeps (layers, block headers and their entities) into the in-memory drawing.
#include "DwgReader.h"

#include "Drawing.h"
#include "DwgBitStream.h"
#include "DwgSections.h"
#include "KitState.h"
#include "Utf8Names.h"

#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kit
{
namespace
{

// Largest DWG the reader takes into memory.
constexpr std::size_t k_MaxFileSize = std::size_t(1) << 31;

// The sentinels that open the header variables and the classes.
constexpr unsigned char k_HeaderSentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                                0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
constexpr unsigned char k_ClassesSentinel[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                                 0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};

// Object types with fixed numbers; classes number theirs from 500.
enum DwgType : std::uint16_t
{
    k_Text = 1,
    k_Attrib = 2,
    k_Attdef = 3,
    k_Block = 4,
    k_Endblk = 5,
    k_Seqend = 6,
    k_Insert = 7,
    k_Minsert = 8,
    k_Vertex2d = 10,
    k_Vertex3d = 11,
    k_VertexMesh = 12,
    k_VertexPface = 13,
    k_VertexPfaceFace = 14,
    k_Polyline2d = 15,
    k_Polyline3d = 16,
    k_Arc = 17,
    k_Circle = 18,
    k_Line = 19,
    k_Point = 27,
    k_Face3d = 28,
    k_PolylinePface = 29,
    k_PolylineMesh = 30,
    k_Solid = 31,
    k_Trace = 32,
    k_Ellipse = 35,
    k_Dictionary = 42,
    k_BlockControl = 48,
    k_BlockHeader = 49,
    k_LayerControl = 50,
    k_Layer = 51,
    k_Linetype = 57,
    k_Ole2Frame = 74,
    k_LwPolyline = 77,
    k_Hatch = 78,
    k_FirstClass = 500
};

struct TypeName
{
    const char* m_Name;
    int m_Kind;
};

// The DXF name and kit kind of each fixed entity type (index = type number); null for objects.
// LWPOLYLINE (kind -1) takes the drawing's own number.
constexpr TypeName k_FixedEntities[] = {
    {nullptr, 0},
    {"TEXT", ODT_KIND_TEXT},
    {"ATTRIB", ODT_KIND_ATTRIB},
    {"ATTDEF", ODT_KIND_ATTDEF},
    {"BLOCK", ODT_KIND_BLOCK},
    {"ENDBLK", ODT_KIND_ENDBLK},
    {"SEQEND", ODT_KIND_SEQEND},
    {"INSERT", ODT_KIND_INSERT},
    {"INSERT", ODT_KIND_INSERT}, // MINSERT
    {nullptr, 0},
    {"VERTEX", ODT_KIND_VERTEX},
    {"VERTEX", ODT_KIND_VERTEX},
    {"VERTEX", ODT_KIND_VERTEX},
    {"VERTEX", ODT_KIND_VERTEX},
    {"VERTEX", ODT_KIND_VERTEX},
    {"POLYLINE", ODT_KIND_POLYLINE},
    {"POLYLINE", ODT_KIND_POLYLINE},
    {"ARC", ODT_KIND_ARC},
    {"CIRCLE", ODT_KIND_CIRCLE},
    {"LINE", ODT_KIND_LINE},
    {"DIMENSION", ODT_KIND_DIMENSION},
    {"DIMENSION", ODT_KIND_DIMENSION},
    {"DIMENSION", ODT_KIND_DIMENSION},
    {"DIMENSION", ODT_KIND_DIMENSION},
    {"DIMENSION", ODT_KIND_DIMENSION},
    {"DIMENSION", ODT_KIND_DIMENSION},
    {"DIMENSION", ODT_KIND_DIMENSION},
    {"POINT", ODT_KIND_POINT},
    {"3DFACE", ODT_KIND_FACE3D},
    {"POLYLINE", ODT_KIND_POLYLINE},
    {"POLYLINE", ODT_KIND_POLYLINE},
    {"SOLID", ODT_KIND_SOLID},
    {"TRACE", ODT_KIND_TRACE},
    {"SHAPE", ODT_KIND_SHAPE},
    {"VIEWPORT", ODT_KIND_VIEWPORT},
    {"ELLIPSE", ODT_KIND_ELLIPSE},
    {"SPLINE", ODT_KIND_SPLINE},
    {"REGION", ODT_KIND_REGION},
    {"3DSOLID", ODT_KIND_SOLID3D},
    {"BODY", ODT_KIND_BODY},
    {"RAY", ODT_KIND_RAY},
    {"XLINE", ODT_KIND_XLINE},
    {nullptr, 0}, // DICTIONARY
    {"OLEFRAME", ODT_KIND_OLEFRAME},
    {"MTEXT", ODT_KIND_MTEXT},
    {"LEADER", ODT_KIND_LEADER},
    {"TOLERANCE", ODT_KIND_TOLERANCE},
    {"MLINE", ODT_KIND_MLINE},
};

// Entities that some drawings number as classes, by their class's DXF name.
constexpr TypeName k_ClassEntities[] = {
    {"LWPOLYLINE", -1},
    {"HATCH", ODT_KIND_HATCH},
    {"IMAGE", ODT_KIND_IMAGE},
    {"WIPEOUT", ODT_KIND_WIPEOUT},
    {"OLE2FRAME", ODT_KIND_OLE2FRAME},
    {"MULTILEADER", ODT_KIND_MULTILEADER},
};

// The versions this reader takes, oldest first.
enum class Version
{
    k_R13,
    k_R14,
    k_R2000,
    k_R2004,
    k_R2010,
    k_R2013,
    k_R2018,
};

// A stretch of bytes the reader holds.
struct Span
{
    const unsigned char* m_Data = nullptr;
    std::size_t m_Size = 0;
};

// The RGB value of each colour number 1 to 255: nine named colours, 24 hues in five shades,
// each full and pale, then six greys.
constexpr auto k_ColorNumbers = []
{
    std::array<std::array<int, 3>, 256> table{};
    const int named[10][3] = {{0, 0, 0},       {255, 0, 0},    {255, 255, 0}, {0, 255, 0},
                              {0, 255, 255},   {0, 0, 255},    {255, 0, 255}, {255, 255, 255},
                              {128, 128, 128}, {192, 192, 192}};
    for (int i = 0; i < 10; ++i)
        table[i] = {named[i][0], named[i][1], named[i][2]};
    const int shades[5] = {255, 204, 153, 127, 76};
    for (int i = 10; i < 250; ++i)
    {
        const int hue = (i / 10 - 1) * 15;
        const int high = shades[(i % 10) / 2];
        const int low = (i % 2) ? high / 2 : 0;
        const int sector = hue / 60;
        const int step = hue % 60;
        const int rising = low + (high - low) * step / 60;
        const int falling = high - (high - low) * step / 60;
        const int rgb[6][3] = {{high, rising, low},  {falling, high, low}, {low, high, rising},
                               {low, falling, high}, {rising, low, high},  {high, low, falling}};
        table[i] = {rgb[sector][0], rgb[sector][1], rgb[sector][2]};
    }
    const int greys[6] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i)
        table[250 + i] = {greys[i], greys[i], greys[i]};
    return table;
}();

// The colour number nearest a true colour.
std::int16_t NearestColorNumber(std::uint32_t rgb)
{
    const int red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
    int best = 7;
    long bestDistance = -1;
    for (int i = 1; i < 256; ++i)
    {
        const auto& c = k_ColorNumbers[i];
        const long distance = long(c[0] - red) * (c[0] - red) +
                              long(c[1] - green) * (c[1] - green) +
                              long(c[2] - blue) * (c[2] - blue);
        if (bestDistance < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<std::int16_t>(best);
}

struct Locator
{
    std::uint32_t m_Offset = 0;
    std::uint32_t m_Size = 0;
    bool m_Present = false;
};

struct ClassInfo
{
    std::string m_DxfName;
    bool m_Entity = false;
};

struct ObjectEntry
{
    OdtHandle m_Handle;
    std::uint64_t m_Offset; // of its size, in the object data
};

// One object opened for reading: its values, and its handle references after them.
struct Object
{
    std::uint16_t m_Type = 0;
    OdtHandle m_Handle = 0;
    DwgBits m_Data;
    DwgBits m_Refs;
    DwgBits m_Strings; // from R2007 on
    // From R2007 on: material and visual style references among the links.
    unsigned m_MaterialFlags = 0;
    bool m_VisualStyles[3] = {false, false, false};
    // Of entities only.
    unsigned m_EntityMode = 0; // 0 owned by a block, 1 paper space, 2 model space
    bool m_NoLinks = false;
    bool m_ByLayerLinetype = false;
    unsigned m_LinetypeFlags = 0;
    unsigned m_PlotStyleFlags = 0;
    std::int16_t m_Color = 256;
    bool m_ColorBook = false; // from R2004 on, a colour book's handle comes with the links
    std::uint32_t m_Reactors = 0;
    bool m_NoDictionary = false; // from R2004 on, the extension dictionary may be left out
};

struct EntityLinks
{
    OdtHandle m_Layer = 0;
    OdtHandle m_Next = 0;
};

// What an entity owns: entities that follow it in its list.
struct Owned
{
    bool m_Attributes = false;
    bool m_Vertices = false;
    std::uint32_t m_Count = 0; // from R2004 on, the handles that follow
};

struct BlockInfo
{
    OdtHandle m_Handle = 0;
    std::string m_Name;
    std::int16_t m_Flags = 0;
    double m_Base[3] = {0, 0, 0};
    OdtHandle m_First = 0, m_Last = 0, m_BlockEntity = 0, m_EndEntity = 0;
    std::vector<OdtHandle> m_Owned; // from R2004 on, its entities in order
};

class DwgReader
{
public:
    DwgReader(const std::vector<unsigned char>& file, OdtDrawing& drawing, LoadFailure& failure)
        : m_File(file), m_Drawing(drawing), m_Failure(failure)
    {
    }
    bool Run();

private:
    bool Fail(int number, std::string text);
    bool Malformed(std::string text) { return Fail(ODT_ERR_FORMAT, std::move(text)); }
    static std::string Hex(OdtHandle handle);
    bool R2000() const { return m_Version >= Version::k_R2000; }
    bool R2004() const { return m_Version >= Version::k_R2004; }
    // Texts in UTF-16 in a stream of their own, and more entity flags (R2007 and later; this
    // reader takes R2010 and later of those).
    bool R2007() const { return m_Version >= Version::k_R2010; }
    bool R2010() const { return m_Version >= Version::k_R2010; }
    bool R2013() const { return m_Version >= Version::k_R2013; }
    // A text of an object: in its data, or from R2007 on in its strings.
    std::string Text(Object& object) const
    {
        return R2007() ? object.m_Strings.TU() : object.m_Data.TV();
    }
    // The sections of a paged file (R2004 and later).
    bool ReadPagedSections(Span& header, Span& classes, Span& map);
    bool ReadFileHeader();
    // The data of a sentinel-framed section: the bytes after its size.
    bool FramedSection(Span section, const unsigned char* sentinel, const char* what,
                       DwgBits& bits);
    bool ReadHeaderVariables(DwgBits bits);
    bool FiniteHeader();
    bool ReadClasses(DwgBits bits);
    // A colour of the header or a table: from R2004 on with its true colour and names.
    // Its names are read from `strings` from R2007 on (and passed over when that is null).
    std::int16_t Color(DwgBits& bits, DwgBits* strings = nullptr) const;
    bool ReadObjectMap(Span map);
    bool IsEntityType(std::uint16_t type) const;
    // Opens the object of a handle; false (no failure) when the map lacks it.
    bool Open(OdtHandle handle, Object& object);
    bool OpenAt(const ObjectEntry& entry, Object& object);
    EntityLinks ReadEntityLinks(Object& object);
    bool OpenControl(OdtHandle handle, std::uint16_t type, const char* table, Object& control);
    bool ReadLayers();
    bool ReadLayer(OdtHandle handle);
    std::string LinetypeName(OdtHandle handle);
    bool ReadBlocks();
    bool ReadBlockHeader(OdtHandle handle, BlockInfo& info);
    bool FillBlock(const BlockInfo& info, std::uint32_t index);
    // Reads the chain of entities from `first` to `last` into a block's list.
    bool ReadChain(OdtHandle first, OdtHandle last, std::uint32_t block, std::int16_t paper,
                   bool nested = false);
    // Reads the entities of a list of handles into a block's list.
    bool ReadList(const std::vector<OdtHandle>& handles, std::uint32_t block, std::int16_t paper,
                  bool nested = false);
    // Reads `count` handles (bounded by what is left of the stream).
    static std::vector<OdtHandle> ReadHandles(DwgBits& refs, std::uint32_t count,
                                              OdtHandle reference);
    // Reads one entity into the block's list; `next` is the one after it in its chain.
    bool ReadEntity(OdtHandle handle, std::uint32_t block, std::int16_t paper, OdtHandle& next,
                    bool nested = false);
    bool ReadEntityData(Object& object, KitEntity& entity, std::vector<double>& vertices,
                        Owned& owned);
    bool ReadLwPolyline(Object& object, KitEntity& entity, std::vector<double>& vertices);
    std::uint32_t LayerOf(OdtHandle handle);
    bool Finite(const KitEntity& entity, std::size_t dataSize, const std::vector<double>& values,
                OdtHandle handle);

    const std::vector<unsigned char>& m_File;
    OdtDrawing& m_Drawing;
    LoadFailure& m_Failure;
    bool m_Failed = false;
    Version m_Version = Version::k_R2000;
    unsigned m_Maintenance = 0;
    Locator m_Locators[6];
    Span m_ObjectData;                        // where the object map's offsets point
    std::vector<unsigned char> m_Sections[4]; // a paged file's sections, decompressed
    std::vector<ClassInfo> m_Classes;         // by class number - 500
    std::vector<ObjectEntry> m_Objects;
    std::unordered_map<OdtHandle, std::size_t> m_ObjectIndex;
    std::unordered_map<OdtHandle, std::uint32_t> m_LayerByHandle;
    std::unordered_set<OdtHandle> m_Placed; // entities already in a list
    std::vector<PendingInsert> m_Inserts;
    OdtHandle m_Largest = 0;
    OdtHandle m_LayerControl = 0, m_BlockControl = 0;
    const BlockInfo* m_FillingBlock = nullptr; // the block whose list is being read
};

bool DwgReader::Fail(int number, std::string text)
{
    if (!m_Failed)
    {
        m_Failed = true;
        m_Failure.m_Number = number;
        m_Failure.m_Text = std::move(text);
    }
    return false;
}

std::string DwgReader::Hex(OdtHandle handle)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    do
    {
        text.insert(text.begin(), digits[handle & 15]);
        handle >>= 4;
    } while (handle);
    return text;
}

bool DwgReader::Run()
{
    if (!ReadFileHeader())
        return false;
    Span headerSection, classesSection, mapSection;
    if (R2004())
    {
        if (!ReadPagedSections(headerSection, classesSection, mapSection))
            return false;
    }
    else
    {
        auto span = [this](const Locator& locator) {
            return Span{m_File.data() + locator.m_Offset, locator.m_Size};
        };
        headerSection = span(m_Locators[0]);
        classesSection = span(m_Locators[1]);
        mapSection = span(m_Locators[2]);
        m_ObjectData = {m_File.data(), m_File.size()};
    }
    DwgBits header, classes;
    if (!FramedSection(headerSection, k_HeaderSentinel, "header variables", header) ||
        !ReadHeaderVariables(header))
        return false;
    if (!FramedSection(classesSection, k_ClassesSentinel, "classes", classes) ||
        !ReadClasses(classes))
        return false;
    if (!ReadObjectMap(mapSection) || !ReadLayers() || !ReadBlocks())
        return false;
    // Before the finish, which points the BLOCK records at their blocks' names.
    if (const CodePageTables* tables = GetKit_G().m_Pages.get())
        DeliverNamesInCodePage_G(m_Drawing, *tables);
    FinishDrawing_G(m_Drawing, m_Inserts, m_Largest);
    return true;
}

bool DwgReader::ReadPagedSections(Span& header, Span& classes, Span& map)
{
    DwgSectionReader sections(m_File);
    const char* names[] = {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects"};
    bool ok = sections.Open();
    for (int i = 0; ok && i < 4; ++i)
        ok = sections.Read(names[i], m_Sections[i]);
    if (!ok)
        return Malformed("DWG " + m_Drawing.m_AcadVer + ": " + sections.Message());
    header = {m_Sections[0].data(), m_Sections[0].size()};
    classes = {m_Sections[1].data(), m_Sections[1].size()};
    map = {m_Sections[2].data(), m_Sections[2].size()};
    m_ObjectData = {m_Sections[3].data(), m_Sections[3].size()};
    return true;
}

bool DwgReader::ReadFileHeader()
{
    // Version (6), zeros and release bytes, preview seeker, code page at 0x13, the count of
    // section locators at 0x15, the locators of 9 bytes each from 0x19, then a CRC.
    const std::size_t size = m_File.size();
    if (size < 0x19)
        return Fail(ODT_ERR_END_OF_FILE, "the DWG file is too short for its header");
    const std::string version(reinterpret_cast<const char*>(m_File.data()), 6);
    if (version == "AC1012")
        m_Version = Version::k_R13;
    else if (version == "AC1014")
        m_Version = Version::k_R14;
    else if (version == "AC1015")
        m_Version = Version::k_R2000;
    else if (version == "AC1018")
        m_Version = Version::k_R2004;
    else if (version == "AC1024")
        m_Version = Version::k_R2010;
    else if (version == "AC1027")
        m_Version = Version::k_R2013;
    else if (version == "AC1032")
        m_Version = Version::k_R2018;
    else
        return Fail(ODT_ERR_NOT_SUPPORTED, "reading DWG version " + version + " is not available");
    m_Drawing.m_AcadVer = version;
    m_Maintenance = m_File[0x0B];
    const unsigned page = m_File[0x13] | (unsigned(m_File[0x14]) << 8);
    m_Drawing.m_Header.dwgcodepage =
        static_cast<std::int16_t>(page < unsigned(ODT_CODEPAGE_COUNT) ? page : 0u);
    if (R2004())
        return true; // the sections are found through the paged container
    const std::uint32_t count = m_File[0x15] | (std::uint32_t(m_File[0x16]) << 8) |
                                (std::uint32_t(m_File[0x17]) << 16) |
                                (std::uint32_t(m_File[0x18]) << 24);
    if (count < 3 || count > 64)
        return Malformed("DWG file header: " + std::to_string(count) +
                         " section locators (3 to 64 expected)");
    if (0x19 + std::size_t(count) * 9 > size)
        return Fail(ODT_ERR_END_OF_FILE, "DWG file header: the file ends inside its " +
                                             std::to_string(count) + " section locators");
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const unsigned char* record = m_File.data() + 0x19 + i * 9;
        const unsigned number = record[0];
        std::uint32_t values[2];
        for (int k = 0; k < 2; ++k)
            values[k] = record[1 + 4 * k] | (std::uint32_t(record[2 + 4 * k]) << 8) |
                        (std::uint32_t(record[3 + 4 * k]) << 16) |
                        (std::uint32_t(record[4 + 4 * k]) << 24);
        if (number >= std::size(m_Locators))
            continue;
        if (std::uint64_t(values[0]) + values[1] > size)
            return Malformed("DWG section locator " + std::to_string(number) + ": offset " +
                             std::to_string(values[0]) + " and size " + std::to_string(values[1]) +
                             " reach beyond the file's " + std::to_string(size) + " bytes");
        m_Locators[number] = {values[0], values[1], true};
    }
    for (unsigned number = 0; number < 3; ++number)
        if (!m_Locators[number].m_Present)
            return Malformed("DWG file header: section locator " + std::to_string(number) +
                             " is missing");
    return true;
}

bool DwgReader::FramedSection(Span section, const unsigned char* sentinel, const char* what,
                              DwgBits& bits)
{
    const unsigned char* start = section.m_Data;
    if (section.m_Size < 20 || std::memcmp(start, sentinel, 16) != 0)
        return Malformed(std::string("DWG ") + what + " at offset " +
                         std::to_string(start - (R2004() ? start : m_File.data())) +
                         ": no section sentinel");
    const std::uint32_t size = start[16] | (std::uint32_t(start[17]) << 8) |
                               (std::uint32_t(start[18]) << 16) | (std::uint32_t(start[19]) << 24);
    // Later files may give the size in 64 bits.
    const std::size_t head =
        (m_Version >= Version::k_R2018 || (R2010() && m_Maintenance > 3)) ? 24 : 20;
    if (section.m_Size < head || size > section.m_Size - head)
        return Malformed(std::string("DWG ") + what + ": size " + std::to_string(size) +
                         " exceeds the section's " + std::to_string(section.m_Size) + " bytes");
    bits = DwgBits(start + head, size);
    return true;
}

bool DwgReader::ReadHeaderVariables(DwgBits bits)
{
    // The variables in their stored order, most of them passed over. From R2007 on the texts
    // and the references are in streams of their own, which the kept variables do not need.
    const bool r13 = m_Version < Version::k_R2000;
    const bool r2004 = R2004();
    const bool r2007 = R2007();
    OdtHeader& header = m_Drawing.m_Header;
    auto skip = [](int count, auto read)
    {
        for (int i = 0; i < count; ++i)
            read();
    };
    auto b = [&bits] { bits.B(); };
    auto bs = [&bits] { bits.BS(); };
    auto bd = [&bits] { bits.BD(); };
    auto bl = [&bits] { bits.BL(); };
    auto tv = [&bits, r2007]
    {
        if (!r2007)
            bits.TV();
    };
    auto h = [&bits, r2007] { return r2007 ? DwgHandle{} : bits.H(); };
    auto bd3 = [&bits]
    {
        double point[3];
        bits.BD3(point);
    };
    auto rd = [&bits] { bits.RD(); };
    auto color = [this, &bits] { Color(bits); };
    if (r2007)
        bits.RL(); // size in bits
    if (R2013())
        bits.BLL(); // REQUIREDVERSIONS
    skip(4, bd);
    skip(4, tv);
    skip(2, bl);
    if (r13)
        bits.BS();
    if (!r2004)
        h(); // the current viewport's entity header
    skip(r13 ? 3 : 2, b);
    skip(7, b);
    if (r13 || r2004)
        bits.B();
    skip(4, b);
    if (r13)
        skip(2, b);
    skip(2, b);
    if (r13)
        bits.B();
    skip(3, b);
    if (r13)
        bits.B();
    skip(2, b);
    bits.BS(); // PROXYGRAPHICS
    if (r13)
        bits.BS();
    skip(5, bs);
    if (r13)
        bits.BS();
    bits.BS(); // ATTMODE
    if (r13)
        bits.BS();
    bits.BS(); // PDMODE
    if (r13)
        bits.BS();
    if (r2004)
        skip(3, bl);
    skip(19, bs);
    skip(4, bd); // LTSCALE to SKETCHINC
    header.filletrad = bits.BD();
    skip(16, bd); // THICKNESS to CELTSCALE
    if (!r2007)
        tv();    // MENUNAME
    skip(4, bl); // creation and update times
    if (r2004)
        skip(3, bl);
    skip(4, bl);                     // editing times
    color();                         // CECOLOR
    const DwgHandle seed = bits.H(); // a value, not a reference: it stays in the data
    if (seed.m_Value > m_Largest)
        m_Largest = seed.m_Value;
    skip(r2007 ? 6 : 5, h); // CLAYER, TEXTSTYLE, CELTYPE, (CMATERIAL,) DIMSTYLE, CMLSTYLE
    if (!r13)
        bits.BD(); // PSVPSCALE
    skip(3, bd3);  // paper space INSBASE, EXTMIN, EXTMAX
    skip(4, rd);
    bits.BD();
    skip(3, bd3);
    h();
    if (!r13)
    {
        h();
        bits.BS();
        h();
        skip(6, bd3);
    }
    bd3(); // INSBASE
    bits.BD3(header.extmin);
    bits.BD3(header.extmax);
    if (bits.Overrun())
        return Malformed("DWG header variables end before the drawing's extents");
    if (r13)
        return FiniteHeader(); // the variables after the extents are of R2000 and later
    skip(4, rd);
    bits.BD();
    skip(3, bd3);
    h();
    h();
    bits.BS();
    h();
    skip(6, bd3);
    skip(2, tv); // DIMPOST, DIMAPOST
    skip(9, bd); // DIMSCALE to DIMTM
    if (r2007)
    {
        skip(2, bd); // DIMFXL, DIMJOGANG
        bits.BS();   // DIMTFILL
        color();     // DIMTFILLCLR
    }
    skip(6, b);  // DIMTOL to DIMSE2
    skip(3, bs); // DIMTAD, DIMZIN, DIMAZIN
    if (r2007)
        bits.BS();  // DIMARCSYM
    skip(8, bd);    // DIMTXT to DIMGAP
    bits.BD();      // DIMALTRND
    bits.B();       // DIMALT
    bits.BS();      // DIMALTD
    skip(4, b);     // DIMTOFL, DIMSAH, DIMTIX, DIMSOXD
    skip(3, color); // DIMCLRD, DIMCLRE, DIMCLRT
    skip(11, bs);   // DIMADEC to DIMJUST
    skip(2, b);     // DIMSD1, DIMSD2
    skip(4, bs);    // DIMTOLJ, DIMTZIN, DIMALTZ, DIMALTTZ
    bits.B();       // DIMUPT
    bits.BS();      // DIMATFIT
    if (r2007)
        bits.B(); // DIMFXLON
    if (R2010())
    {
        bits.B();  // DIMTXTDIRECTION
        bits.BD(); // DIMALTMZF
        tv();
        bits.BD(); // DIMMZF
        tv();
    }
    skip(r2007 ? 8 : 5, h); // DIMTXSTY, DIMLDRBLK, DIMBLK, DIMBLK1, DIMBLK2 (and line types)
    skip(2, bs);            // DIMLWD, DIMLWE
    m_BlockControl = h().m_Value;
    m_LayerControl = h().m_Value;
    skip(7, h); // the other tables' controls
    if (!r2004)
        h();     // the viewport entity headers' control
    skip(3, h);  // groups, multiline styles, named objects
    skip(2, bs); // TSTACKALIGN, TSTACKSIZE
    skip(2, tv); // HYPERLINKBASE, STYLESHEET
    // Layouts, plot settings, plot styles (materials, colours; visual styles; one more).
    skip(3 + (r2004 ? 2 : 0) + (r2007 ? 1 : 0) + (R2013() ? 1 : 0), h);
    const std::uint32_t flags = bits.BL();
    header.endcaps = static_cast<std::int16_t>((flags & 0x60) >> 5);
    header.joinstyle = static_cast<std::int16_t>((flags & 0x180) >> 7);
    header.insunits = static_cast<std::int16_t>(bits.BS());
    if (bits.Overrun())
        return Malformed("DWG header variables end before INSUNITS");
    return FiniteHeader();
}

bool DwgReader::FiniteHeader()
{
    const OdtHeader& header = m_Drawing.m_Header;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(header.extmin[i]) || !std::isfinite(header.extmax[i]))
            return Malformed("DWG header variables: EXTMIN or EXTMAX is not finite");
    if (!std::isfinite(header.filletrad))
        return Malformed("DWG header variables: FILLETRAD is not finite");
    return true;
}

std::int16_t DwgReader::Color(DwgBits& bits, DwgBits* strings) const
{
    auto index = static_cast<std::int16_t>(bits.BS());
    if (!R2004())
        return index;
    // Then the colour as a method byte over three value bytes (by layer, by block, true
    // colour, index), and flags that announce a colour name and a book name.
    const std::uint32_t value = bits.BL();
    const unsigned flags = bits.RC();
    for (const unsigned name : {1u, 2u})
        if (flags & name)
        {
            if (!R2007())
                bits.TV();
            else if (strings)
                strings->TU();
        }
    if (index == 0)
    {
        switch (value >> 24)
        {
        case 0xC0:
            return 256;
        case 0xC2:
            return NearestColorNumber(value);
        case 0xC3:
            return static_cast<std::int16_t>(value & 0xFF);
        default:
            break;
        }
    }
    return index;
}

bool DwgReader::ReadClasses(DwgBits bits)
{
    // From R2007 on the names are in a stream of their own at the end of the classes' bits.
    DwgBits strings;
    if (R2007())
    {
        const std::size_t end = bits.RL();
        strings = bits.Strings(end);
        bits.Limit(strings.End() != 0 ? strings.Position() : end);
    }
    auto text = [&] { return R2007() ? strings.TU() : bits.TV(); };
    std::size_t last = k_FirstClass + 0xFFFF;
    if (R2004())
    {
        last = bits.BS(); // the largest class number
        bits.RC();
        bits.RC();
        bits.B();
    }
    // Each class: number, version, application, C++ and DXF names, zombie flag, item class.
    while (bits.Left() >= 32 && m_Classes.size() < 0x10000 &&
           k_FirstClass + m_Classes.size() <= last)
    {
        const unsigned number = bits.BS();
        bits.BS();
        text();
        text();
        std::string name = text();
        bits.B();
        const unsigned item = bits.BS();
        if (R2004())
        {
            // Instance count, the drawing and maintenance versions, two unknowns.
            bits.BL();
            bits.BL();
            bits.BL();
            bits.BL();
            bits.BL();
        }
        if (bits.Overrun())
            break; // padding after the last class
        if (number < k_FirstClass || number - k_FirstClass >= 0x10000)
            return Malformed("DWG classes: class number " + std::to_string(number) +
                             " outside 500 to 65535");
        const std::size_t slot = number - k_FirstClass;
        if (slot >= m_Classes.size())
            m_Classes.resize(slot + 1);
        if (name == "LWPOLYLINE")
            m_Drawing.m_LwPolylineKind = ODT_KIND_CLASS_BASE + static_cast<int>(slot);
        m_Classes[slot] = {std::move(name), item == 0x1F2};
    }
    return true;
}

// A modular number of the object map: 7 bits a byte, low first; the last byte's bit 6 is the
// sign of a signed one.
bool ReadModular(const unsigned char*& p, const unsigned char* end, bool isSigned,
                 std::int64_t& value)
{
    std::uint64_t magnitude = 0;
    for (int shift = 0; shift < 63; shift += 7)
    {
        if (p >= end)
            return false;
        const unsigned byte = *p++;
        if (byte & 0x80)
        {
            magnitude |= std::uint64_t(byte & 0x7F) << shift;
            continue;
        }
        if (isSigned)
        {
            magnitude |= std::uint64_t(byte & 0x3F) << shift;
            value = (byte & 0x40) ? -static_cast<std::int64_t>(magnitude)
                                  : static_cast<std::int64_t>(magnitude);
        }
        else
        {
            magnitude |= std::uint64_t(byte & 0x7F) << shift;
            value = static_cast<std::int64_t>(magnitude);
        }
        return true;
    }
    return false;
}

bool DwgReader::ReadObjectMap(Span map)
{
    // Pieces of at most 2040 bytes: a big-endian size, pairs of handle and offset steps from
    // the previous pair, a CRC. The last piece holds nothing.
    const unsigned char* p = map.m_Data;
    const unsigned char* end = p + map.m_Size;
    while (end - p >= 2)
    {
        const std::size_t size = (std::size_t(p[0]) << 8) | p[1];
        if (size <= 2)
            break;
        if (size > 2040 || size + 2 > static_cast<std::size_t>(end - p))
            return Malformed("DWG object map at offset " + std::to_string(p - map.m_Data) +
                             ": piece of " + std::to_string(size) + " bytes does not fit the map");
        const unsigned char* q = p + 2;
        const unsigned char* pieceEnd = p + size;
        std::int64_t handle = 0, offset = 0;
        while (q < pieceEnd)
        {
            std::int64_t handleStep = 0, offsetStep = 0;
            if (!ReadModular(q, pieceEnd, false, handleStep) ||
                !ReadModular(q, pieceEnd, true, offsetStep))
                return Malformed("DWG object map at offset " + std::to_string(q - map.m_Data) +
                                 ": a pair runs past its piece");
            // Wrapping sums: a damaged map gives wrong pairs, never undefined arithmetic.
            handle = static_cast<std::int64_t>(static_cast<std::uint64_t>(handle) +
                                               static_cast<std::uint64_t>(handleStep));
            offset = static_cast<std::int64_t>(static_cast<std::uint64_t>(offset) +
                                               static_cast<std::uint64_t>(offsetStep));
            if (offset < 0 || static_cast<std::uint64_t>(offset) >= m_ObjectData.m_Size)
                return Malformed("DWG object map: object " + Hex(static_cast<OdtHandle>(handle)) +
                                 " at offset " + std::to_string(offset) + " outside the file");
            const auto key = static_cast<OdtHandle>(handle);
            if (m_ObjectIndex.emplace(key, m_Objects.size()).second)
                m_Objects.push_back({key, static_cast<std::uint64_t>(offset)});
            if (key > m_Largest)
                m_Largest = key;
        }
        p += size + 2;
    }
    if (m_Objects.empty())
        return Malformed("DWG object map holds no objects");
    return true;
}

bool DwgReader::IsEntityType(std::uint16_t type) const
{
    if (type < std::size(k_FixedEntities))
        return k_FixedEntities[type].m_Name != nullptr;
    if (type == k_Ole2Frame || type == k_LwPolyline || type == k_Hatch)
        return true;
    if (type >= k_FirstClass && std::size_t(type - k_FirstClass) < m_Classes.size())
        return m_Classes[type - k_FirstClass].m_Entity;
    return false;
}

bool DwgReader::Open(OdtHandle handle, Object& object)
{
    const auto found = m_ObjectIndex.find(handle);
    if (found == m_ObjectIndex.end())
        return false;
    return OpenAt(m_Objects[found->second], object);
}

bool DwgReader::OpenAt(const ObjectEntry& entry, Object& object)
{
    // A modular size (15 bits a word, low first), then that many bytes of bits.
    const std::size_t fileSize = m_ObjectData.m_Size;
    const unsigned char* bytes = m_ObjectData.m_Data;
    std::size_t at = static_cast<std::size_t>(entry.m_Offset);
    std::size_t size = 0;
    for (int shift = 0;; shift += 15)
    {
        if (shift > 30 || at + 2 > fileSize)
            return Malformed("DWG object " + Hex(entry.m_Handle) + " at offset " +
                             std::to_string(entry.m_Offset) + ": unreadable size");
        const unsigned word = bytes[at] | (unsigned(bytes[at + 1]) << 8);
        at += 2;
        size |= std::size_t(word & 0x7FFF) << shift;
        if (!(word & 0x8000))
            break;
    }
    // From R2010 on the size of the handles in bits follows, 7 bits a byte, low first; the
    // object's bytes come after it.
    std::uint64_t handleBits = 0;
    std::size_t sizeBytes = 0;
    if (R2010())
    {
        for (int shift = 0;; shift += 7)
        {
            if (shift > 56 || at + sizeBytes >= fileSize)
                return Malformed("DWG object " + Hex(entry.m_Handle) +
                                 ": unreadable size of its handles");
            const unsigned byte = bytes[at + sizeBytes++];
            handleBits |= std::uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                break;
        }
    }
    if (size > fileSize - at - sizeBytes || handleBits > size * 8)
        return Malformed("DWG object " + Hex(entry.m_Handle) + ": its " + std::to_string(size) +
                         " bytes reach beyond the file");
    DwgBits bits(bytes + at + sizeBytes, size);
    object = Object{};
    object.m_Type = R2010() ? bits.OT() : bits.BS();
    std::size_t handlesAt = 0;
    if (R2010())
        handlesAt = size * 8 - static_cast<std::size_t>(handleBits);
    else if (R2000())
        handlesAt = bits.RL();
    object.m_Handle = bits.H().m_Value;
    // Extended data: sized blocks, each with its application's handle, until a size of 0.
    for (std::size_t extended = bits.BS(); extended != 0 && !bits.Overrun(); extended = bits.BS())
    {
        bits.H();
        bits.SkipBytes(extended);
    }
    const bool entity = IsEntityType(object.m_Type);
    if (entity && bits.B())
        bits.SkipBytes(R2010() ? bits.BLL() : bits.RL()); // graphics
    if (!R2000())
        handlesAt = bits.RL();
    if (bits.Overrun() || handlesAt > size * 8 || handlesAt < bits.Position())
        return Malformed("DWG object " + Hex(entry.m_Handle) + " at offset " +
                         std::to_string(entry.m_Offset) + ": malformed object header");
    object.m_Refs = bits;
    object.m_Refs.Seek(handlesAt);
    if (R2007())
        object.m_Strings = bits.Strings(handlesAt);
    object.m_Data = bits;
    object.m_Data.Limit(handlesAt);
    DwgBits& data = object.m_Data;
    if (entity)
    {
        object.m_EntityMode = data.BB();
        object.m_Reactors = data.BL();
        if (R2004())
            object.m_NoDictionary = data.B();
        if (R2013())
            data.B(); // binary data follows
        if (!R2000())
            object.m_ByLayerLinetype = data.B();
        if (!R2004())
            object.m_NoLinks = data.B();
        const unsigned color = data.BS();
        object.m_Color = static_cast<std::int16_t>(R2004() ? color & 0x1FF : color);
        if (R2004())
        {
            // The number, then as its flags say a true colour (unless a book colour, whose
            // handle comes with the links), a transparency.
            if ((color & 0xC000) == 0x8000)
                data.BL();
            object.m_ColorBook = color & 0x4000;
            if (color & 0x2000)
                data.BL();
        }
        data.BD();
        if (R2000())
        {
            object.m_LinetypeFlags = data.BB();
            object.m_PlotStyleFlags = data.BB();
        }
        if (R2007())
        {
            object.m_MaterialFlags = data.BB();
            data.RC(); // shadows
        }
        if (R2010())
            for (bool& style : object.m_VisualStyles)
                style = data.B();
        data.BS();
        if (R2000())
            data.RC();
    }
    else
    {
        object.m_Reactors = data.BL();
        if (R2004())
            object.m_NoDictionary = data.B();
        if (R2013())
            data.B(); // binary data follows
    }
    if (data.Overrun() || object.m_Reactors > object.m_Refs.Left() / 8)
        return Malformed("DWG object " + Hex(entry.m_Handle) + ": malformed common data");
    return true;
}

EntityLinks DwgReader::ReadEntityLinks(Object& object)
{
    DwgBits& refs = object.m_Refs;
    const OdtHandle self = object.m_Handle;
    EntityLinks links;
    if (object.m_EntityMode == 0)
        refs.H(); // the owning block
    for (std::uint32_t i = 0; i < object.m_Reactors && !refs.Overrun(); ++i)
        refs.H();
    if (!object.m_NoDictionary)
        refs.H(); // extension dictionary
    if (!R2000())
    {
        links.m_Layer = refs.H().Resolve(self);
        if (!object.m_ByLayerLinetype)
            refs.H();
    }
    if (R2004())
    {
        if (object.m_ColorBook)
            refs.H();
    }
    else if (object.m_NoLinks)
        links.m_Next = self + 1;
    else
    {
        refs.H();
        links.m_Next = refs.H().Resolve(self);
    }
    if (R2000())
    {
        links.m_Layer = refs.H().Resolve(self);
        if (object.m_LinetypeFlags == 3)
            refs.H();
        if (object.m_MaterialFlags == 3)
            refs.H();
        if (object.m_PlotStyleFlags == 3)
            refs.H();
        for (const bool style : object.m_VisualStyles)
            if (style)
                refs.H();
    }
    return links;
}

// Skips the owner, reactors and extension dictionary of a non-entity object.
void SkipObjectLinks(Object& object)
{
    object.m_Refs.H();
    for (std::uint32_t i = 0; i < object.m_Reactors && !object.m_Refs.Overrun(); ++i)
        object.m_Refs.H();
    if (!object.m_NoDictionary)
        object.m_Refs.H();
}

// The entries of a table's control object, in table order.
std::vector<OdtHandle> ControlEntries(Object& object, std::size_t& extra)
{
    const std::uint32_t count = object.m_Data.BL();
    std::vector<OdtHandle> entries;
    if (object.m_Data.Overrun() || count > object.m_Refs.Left() / 8)
        return entries;
    SkipObjectLinks(object);
    entries.reserve(count + extra);
    for (std::uint32_t i = 0; i < count + extra && !object.m_Refs.Overrun(); ++i)
    {
        const DwgHandle handle = object.m_Refs.H();
        if (!object.m_Refs.Overrun())
            entries.push_back(handle.m_Value);
    }
    extra = entries.size() > count ? entries.size() - count : 0;
    return entries;
}

bool DwgReader::OpenControl(OdtHandle handle, std::uint16_t type, const char* table,
                            Object& control)
{
    if (handle != 0 && Open(handle, control) && control.m_Type == type)
        return true;
    if (m_Failed)
        return false;
    // The header named no such control (or a wrong one): find it among the objects.
    for (const ObjectEntry& entry : m_Objects)
    {
        if (!OpenAt(entry, control))
            return false;
        if (control.m_Type == type)
            return true;
    }
    return Malformed(std::string("DWG drawing has no ") + table + " table");
}

bool DwgReader::ReadLayers()
{
    Object control;
    if (!OpenControl(m_LayerControl, k_LayerControl, "layer", control))
        return false;
    std::size_t extra = 0;
    for (const OdtHandle handle : ControlEntries(control, extra))
        if (!ReadLayer(handle))
            return false;
    return true;
}

std::string DwgReader::LinetypeName(OdtHandle handle)
{
    Object object;
    if (handle == 0 || !Open(handle, object) || object.m_Type != k_Linetype)
        return {};
    std::string name = Text(object);
    return object.m_Data.Overrun() || object.m_Strings.Overrun() ? std::string() : name;
}

bool DwgReader::ReadLayer(OdtHandle handle)
{
    Object object;
    if (!Open(handle, object))
        return !m_Failed; // a table entry the map lacks is passed over
    if (object.m_Type != k_Layer)
        return true;
    DwgBits& data = object.m_Data;
    Layer layer;
    layer.m_Name = Text(object);
    layer.m_Handle = object.m_Handle;
    data.B(); // referenced
    if (!R2007())
        data.BS(); // the external reference's index (from R2007 on not stored here)
    const bool dependent = data.B();
    unsigned state = 0; // 1 frozen, 2 off, 4 frozen in new viewports, 8 locked
    if (R2000())
        state = data.BS();
    else
    {
        // Four bits in the order of the later flags (R14 files mark an off layer with its bit
        // set, as the later flags do).
        state |= data.B() ? 1 : 0;
        state |= data.B() ? 2 : 0;
        state |= data.B() ? 4 : 0;
        state |= data.B() ? 8 : 0;
    }
    std::int16_t color = Color(data, &object.m_Strings);
    if (data.Overrun())
        return Malformed("DWG layer " + Hex(handle) + ": its record ends early");
    if (color < 0)
        color = static_cast<std::int16_t>(-color);
    layer.m_Color = (state & 2) ? static_cast<std::int16_t>(-color) : color;
    layer.m_Flags = static_cast<std::uint8_t>(((state & 1) ? 1 : 0) | ((state & 4) ? 2 : 0) |
                                              ((state & 8) ? 4 : 0) | (dependent ? 16 : 0));
    SkipObjectLinks(object);
    object.m_Refs.H(); // the external reference block
    if (R2000())
        object.m_Refs.H(); // plot style
    if (R2007())
        object.m_Refs.H(); // material
    const OdtHandle linetype = object.m_Refs.H().Resolve(handle);
    if (!object.m_Refs.Overrun())
        layer.m_Linetype = LinetypeName(linetype);
    if (m_Failed)
        return false;
    if (layer.m_Name.empty())
        return true;
    layer.m_FromTable = true;
    const auto index = static_cast<std::uint32_t>(m_Drawing.m_Layers.size());
    if (m_Drawing.m_LayerNames.Find(layer.m_Name) < 0)
        m_Drawing.m_LayerNames.Add(layer.m_Name, index);
    m_LayerByHandle.emplace(handle, index);
    m_Drawing.m_Layers.push_back(std::move(layer));
    return true;
}

std::uint32_t DwgReader::LayerOf(OdtHandle handle)
{
    const auto found = m_LayerByHandle.find(handle);
    return found != m_LayerByHandle.end() ? found->second : m_Drawing.UseLayer("0");
}

bool DwgReader::ReadBlockHeader(OdtHandle handle, BlockInfo& info)
{
    Object object;
    if (!Open(handle, object))
        return false;
    if (object.m_Type != k_BlockHeader)
        return false;
    DwgBits& data = object.m_Data;
    info.m_Handle = handle;
    info.m_Name = Text(object);
    data.B();
    if (!R2007())
        data.BS(); // the external reference's index (from R2007 on not stored here)
    const bool dependent = data.B();
    const bool anonymous = data.B();
    const bool attributes = data.B();
    const bool xref = data.B();
    const bool overlaid = data.B();
    if (R2000())
        data.B(); // loaded
    const std::uint32_t owned = R2004() ? data.BL() : 0;
    data.BD3(info.m_Base);
    info.m_Flags =
        static_cast<std::int16_t>((anonymous ? 1 : 0) | (attributes ? 2 : 0) | (xref ? 4 : 0) |
                                  (overlaid ? 8 : 0) | (dependent ? 16 : 0));
    if (data.Overrun())
        return Malformed("DWG block header " + Hex(handle) + ": its record ends early");
    SkipObjectLinks(object);
    DwgBits& refs = object.m_Refs;
    refs.H(); // null
    info.m_BlockEntity = refs.H().Resolve(handle);
    if (R2004())
        info.m_Owned = ReadHandles(refs, owned, handle);
    else if (!xref && !overlaid)
    {
        info.m_First = refs.H().Resolve(handle);
        info.m_Last = refs.H().Resolve(handle);
    }
    info.m_EndEntity = refs.H().Resolve(handle);
    if (refs.Overrun())
        return Malformed("DWG block header " + Hex(handle) + ": its references end early");
    return true;
}

bool DwgReader::ReadBlocks()
{
    Object control;
    if (!OpenControl(m_BlockControl, k_BlockControl, "block", control))
        return false;
    // The table's entries, then the two spaces.
    std::size_t extra = 2;
    const std::vector<OdtHandle> entries = ControlEntries(control, extra);
    std::vector<BlockInfo> blocks;
    blocks.reserve(entries.size());
    for (const OdtHandle handle : entries)
    {
        BlockInfo info;
        if (ReadBlockHeader(handle, info))
        {
            blocks.push_back(std::move(info));
        }
        else if (m_Failed)
            return false;
    }
    // Every block's name is known before the first INSERT is read.
    std::vector<std::uint32_t> indexes;
    for (const BlockInfo& info : blocks)
    {
        const std::string folded = FoldName_G(info.m_Name);
        std::int64_t index = folded == "*MODEL_SPACE"   ? 0
                             : folded == "*PAPER_SPACE" ? 1
                                                        : m_Drawing.m_BlockNames.Find(info.m_Name);
        if (index < 0 || (index >= 2 && m_Drawing.m_Blocks[index].m_Defined))
        {
            const bool named = index < 0 && !info.m_Name.empty();
            index = static_cast<std::int64_t>(m_Drawing.m_Blocks.size());
            m_Drawing.m_Blocks.emplace_back().m_Name = info.m_Name;
            if (named)
                m_Drawing.m_BlockNames.Add(info.m_Name, static_cast<std::uint32_t>(index));
        }
        Block& block = m_Drawing.m_Blocks[static_cast<std::size_t>(index)];
        if (block.m_Handle != 0 && index < 2)
        {
            indexes.push_back(UINT32_MAX); // a second model or paper space is passed over
            continue;
        }
        block.m_Handle = info.m_Handle;
        block.m_Defined = true;
        block.m_Flags = info.m_Flags;
        std::memcpy(block.m_Base, info.m_Base, sizeof block.m_Base);
        indexes.push_back(static_cast<std::uint32_t>(index));
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (indexes[i] != UINT32_MAX && !FillBlock(blocks[i], indexes[i]))
            return false;
    return true;
}

bool DwgReader::FillBlock(const BlockInfo& info, std::uint32_t index)
{
    const std::int16_t paper = index == 1 ? 1 : 0;
    m_FillingBlock = &info;
    auto content = [&]
    {
        return R2004() ? ReadList(info.m_Owned, index, paper)
                       : ReadChain(info.m_First, info.m_Last, index, paper);
    };
    if (index < 2)
        return content();
    OdtHandle next = 0;
    if (info.m_BlockEntity != 0 && !ReadEntity(info.m_BlockEntity, index, paper, next))
        return false;
    if (!content())
        return false;
    return info.m_EndEntity == 0 || ReadEntity(info.m_EndEntity, index, paper, next);
}

bool DwgReader::ReadChain(OdtHandle first, OdtHandle last, std::uint32_t block, std::int16_t paper,
                          bool nested)
{
    // Each entity is placed once, so a chain that loops or runs into another ends.
    OdtHandle handle = first;
    while (handle != 0 && !m_Placed.count(handle))
    {
        OdtHandle next = 0;
        if (!ReadEntity(handle, block, paper, next, nested))
            return false;
        if (handle == last)
            break;
        handle = next;
    }
    return true;
}

std::vector<OdtHandle> DwgReader::ReadHandles(DwgBits& refs, std::uint32_t count,
                                              OdtHandle reference)
{
    std::vector<OdtHandle> handles;
    // A handle takes a byte at least.
    if (count > refs.Left() / 8)
    {
        refs.Skip(refs.Left() + 1);
        return handles;
    }
    handles.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        handles.push_back(refs.H().Resolve(reference));
    return handles;
}

bool DwgReader::ReadList(const std::vector<OdtHandle>& handles, std::uint32_t block,
                         std::int16_t paper, bool nested)
{
    for (const OdtHandle handle : handles)
    {
        OdtHandle next = 0;
        if (!m_Placed.count(handle) && !ReadEntity(handle, block, paper, next, nested))
            return false;
    }
    return true;
}

bool DwgReader::Finite(const KitEntity& entity, std::size_t dataSize,
                       const std::vector<double>& values, OdtHandle handle)
{
    // The data records hold doubles and small integers; integers are never read as doubles
    // here, so only the double members are checked by kind.
    auto finite = [](const double* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (!std::isfinite(p[i]))
                return false;
        return true;
    };
    bool ok = finite(entity.m_Extrusion, 3) && finite(values.data(), values.size());
    const OdtEntityData& d = entity.m_Data;
    switch (entity.m_Kind)
    {
    case ODT_KIND_POLYLINE:
        ok = ok && finite(d.polyline.pt0, 5);
        break;
    case ODT_KIND_VERTEX:
        ok = ok && finite(d.vertex.pt0, 6);
        break;
    case ODT_KIND_INSERT:
        ok = ok && finite(d.insert.pt0, 7) && finite(&d.insert.colspacing, 2);
        break;
    case ODT_KIND_BLOCK:
        ok = ok && finite(d.block.pt0, 3);
        break;
    default:
        if (entity.m_Kind == m_Drawing.m_LwPolylineKind)
            ok = ok && finite(&d.lwpolyline.constwidth, 3);
        else
            ok = ok && finite(reinterpret_cast<const double*>(&d), dataSize / sizeof(double));
        break;
    }
    if (!ok)
        return Malformed("DWG entity " + Hex(handle) + ": a number is not finite");
    return true;
}

bool DwgReader::ReadEntity(OdtHandle handle, std::uint32_t block, std::int16_t paper,
                           OdtHandle& next, bool nested)
{
    next = 0;
    Object object;
    if (!Open(handle, object))
        return !m_Failed; // a link to nothing ends its chain
    if (!IsEntityType(object.m_Type))
        return true;
    m_Placed.insert(handle);
    KitEntity entity{};
    entity.m_Extrusion[2] = 1;
    entity.m_Handle = handle;
    entity.m_Color = object.m_Color;
    entity.m_PaperSpace = paper;
    const std::uint16_t type = object.m_Type;
    if (type < std::size(k_FixedEntities))
    {
        entity.m_TypeName = k_FixedEntities[type].m_Name;
        entity.m_Kind = k_FixedEntities[type].m_Kind;
    }
    else
    {
        const std::string name = type == k_LwPolyline ? "LWPOLYLINE"
                                 : type == k_Hatch    ? "HATCH"
                                 : type == k_Ole2Frame
                                     ? "OLE2FRAME"
                                     : m_Classes[type - k_FirstClass].m_DxfName.substr(0, 64);
        entity.m_Kind = ODT_KIND_UNKNOWN;
        entity.m_TypeName = m_Drawing.Intern(name);
        for (const TypeName& known : k_ClassEntities)
            if (name == known.m_Name)
                entity.m_Kind = known.m_Kind < 0 ? m_Drawing.m_LwPolylineKind : known.m_Kind;
    }
    std::vector<double> vertices;
    Owned owned;
    if (!ReadEntityData(object, entity, vertices, owned))
        return false;
    const EntityLinks links = ReadEntityLinks(object);
    if (object.m_Refs.Overrun())
        return Malformed("DWG entity " + Hex(handle) + ": its references end early");
    next = links.m_Next;
    entity.m_Layer = LayerOf(links.m_Layer);
    const std::size_t dataSize = m_Drawing.DataSizeOf(entity.m_Kind);
    if (!Finite(entity, dataSize, vertices, handle))
        return false;
    Block& owner = m_Drawing.m_Blocks[block];
    EntityHead* stored =
        owner.m_List.m_Entities.Append(m_Drawing.m_Arena, entity, dataSize, vertices.size());
    if (!vertices.empty())
    {
        auto* blob = reinterpret_cast<OdtBlobData*>(stored->VertexBytes());
        std::memcpy(const_cast<double*>(blob->m_Values), vertices.data(),
                    vertices.size() * sizeof(double));
        stored->Data()->lwpolyline.vertexdata = blob;
    }
    // What the entity owns follows it: an INSERT's attributes, a polyline's vertices, each run
    // closed by its SEQEND. Owned entities own nothing themselves, so this goes one level deep.
    DwgBits& refs = object.m_Refs;
    OdtHandle first = 0, last = 0, seqend = 0;
    if (type == k_Insert || type == k_Minsert)
    {
        const OdtHandle header = refs.H().Resolve(handle);
        m_Inserts.push_back({stored, "", block, header == 0 ? OdtHandle(-1) : header});
    }
    std::vector<OdtHandle> list;
    if (owned.m_Attributes || owned.m_Vertices)
    {
        if (R2004())
            list = ReadHandles(refs, owned.m_Count, handle);
        else
        {
            first = refs.H().Resolve(handle);
            last = refs.H().Resolve(handle);
        }
        seqend = refs.H().Resolve(handle);
    }
    if (refs.Overrun() || nested || seqend == 0)
        return true;
    if (!(R2004() ? ReadList(list, block, paper, true)
                  : ReadChain(first, last, block, paper, true)))
        return false;
    OdtHandle after = 0;
    return m_Placed.count(seqend) || ReadEntity(seqend, block, paper, after, true);
}

bool DwgReader::ReadEntityData(Object& object, KitEntity& entity, std::vector<double>& vertices,
                               Owned& owned)
{
    DwgBits& data = object.m_Data;
    const bool r2000 = R2000();
    OdtEntityData& d = entity.m_Data;
    // R14 numbers LWPOLYLINE as a class.
    const std::uint16_t type =
        entity.m_Kind == m_Drawing.m_LwPolylineKind ? std::uint16_t(k_LwPolyline) : object.m_Type;
    switch (type)
    {
    case k_Line:
        if (r2000)
        {
            const bool flat = data.B();
            d.line.pt0[0] = data.RD();
            d.line.pt1[0] = data.DD(d.line.pt0[0]);
            d.line.pt0[1] = data.RD();
            d.line.pt1[1] = data.DD(d.line.pt0[1]);
            if (!flat)
            {
                d.line.pt0[2] = data.RD();
                d.line.pt1[2] = data.DD(d.line.pt0[2]);
            }
        }
        else
        {
            data.BD3(d.line.pt0);
            data.BD3(d.line.pt1);
        }
        d.line.thickness = data.BT(r2000);
        data.BE(r2000, entity.m_Extrusion);
        break;
    case k_Circle:
    case k_Arc:
        data.BD3(d.arc.pt0); // a circle's record starts like an arc's
        d.arc.radius = data.BD();
        {
            const double thickness = data.BT(r2000);
            data.BE(r2000, entity.m_Extrusion);
            if (object.m_Type == k_Arc)
            {
                d.arc.startangle = data.BD();
                d.arc.endangle = data.BD();
                d.arc.thickness = thickness;
            }
            else
                d.circle.thickness = thickness;
        }
        break;
    case k_Point:
        data.BD3(d.point.pt0);
        data.BT(r2000);
        data.BE(r2000, entity.m_Extrusion);
        break;
    case k_Ellipse:
        data.BD3(d.ellipse.pt0);
        data.BD3(d.ellipse.pt1offset);
        data.BD3(entity.m_Extrusion);
        d.ellipse.minortomajor = data.BD();
        d.ellipse.startparam = data.BD();
        d.ellipse.endparam = data.BD();
        break;
    case k_Solid:
    case k_Trace:
    {
        d.solid.thickness = data.BT(r2000);
        const double elevation = data.BD();
        double* corners[] = {d.solid.pt0, d.solid.pt1, d.solid.pt2, d.solid.pt3};
        for (double* corner : corners)
        {
            data.RD2(corner);
            corner[2] = elevation;
        }
        data.BE(r2000, entity.m_Extrusion);
        break;
    }
    case k_Face3d:
    {
        double* corners[] = {d.solid.pt0, d.solid.pt1, d.solid.pt2, d.solid.pt3};
        if (r2000)
        {
            data.B(); // no invisible-edge flags follow
            const bool flat = data.B();
            corners[0][0] = data.RD();
            corners[0][1] = data.RD();
            if (!flat)
                corners[0][2] = data.RD();
            for (int i = 1; i < 4; ++i)
                for (int axis = 0; axis < 3; ++axis)
                    corners[i][axis] = data.DD(corners[i - 1][axis]);
        }
        else
            for (double* corner : corners)
                data.BD3(corner);
        break;
    }
    case k_Insert:
    case k_Minsert:
    {
        OdtInsertData& insert = d.insert;
        data.BD3(insert.pt0);
        if (r2000)
        {
            switch (data.BB())
            {
            case 0:
                insert.xscale = data.RD();
                insert.yscale = data.DD(insert.xscale);
                insert.zscale = data.DD(insert.xscale);
                break;
            case 1:
                insert.xscale = 1;
                insert.yscale = data.DD(1);
                insert.zscale = data.DD(1);
                break;
            case 2:
                insert.xscale = insert.yscale = insert.zscale = data.RD();
                break;
            default:
                insert.xscale = insert.yscale = insert.zscale = 1;
                break;
            }
        }
        else
        {
            insert.xscale = data.BD();
            insert.yscale = data.BD();
            insert.zscale = data.BD();
        }
        insert.rotation = data.BD();
        data.BD3(entity.m_Extrusion);
        owned.m_Attributes = data.B();
        if (R2004() && owned.m_Attributes)
            owned.m_Count = data.BL();
        insert.numcols = insert.numrows = 1;
        if (object.m_Type == k_Minsert)
        {
            insert.numcols = static_cast<std::int16_t>(data.BS());
            insert.numrows = static_cast<std::int16_t>(data.BS());
            insert.colspacing = data.BD();
            insert.rowspacing = data.BD();
        }
        break;
    }
    case k_Polyline2d:
    {
        OdtPolylineData& polyline = d.polyline;
        polyline.flags = static_cast<std::int16_t>(data.BS());
        data.BS(); // curve type
        polyline.defstartwidth = data.BD();
        polyline.defendwidth = data.BD();
        data.BT(r2000);
        polyline.pt0[2] = data.BD();
        data.BE(r2000, entity.m_Extrusion);
        owned.m_Vertices = true;
        owned.m_Count = R2004() ? data.BL() : 0;
        break;
    }
    case k_Polyline3d:
    {
        data.RC(); // spline flags
        const unsigned closed = data.RC();
        d.polyline.flags = static_cast<std::int16_t>(8 | (closed & 1));
        owned.m_Vertices = true;
        owned.m_Count = R2004() ? data.BL() : 0;
        break;
    }
    case k_PolylinePface:
        d.polyline.flags = 64;
        d.polyline.meshm = static_cast<std::int16_t>(data.BS());
        d.polyline.meshn = static_cast<std::int16_t>(data.BS());
        owned.m_Vertices = true;
        owned.m_Count = R2004() ? data.BL() : 0;
        break;
    case k_PolylineMesh:
        d.polyline.flags = static_cast<std::int16_t>(16 | data.BS());
        data.BS();
        d.polyline.meshm = static_cast<std::int16_t>(data.BS());
        d.polyline.meshn = static_cast<std::int16_t>(data.BS());
        owned.m_Vertices = true;
        owned.m_Count = R2004() ? data.BL() : 0;
        break;
    case k_Vertex2d:
    {
        OdtVertexData& vertex = d.vertex;
        vertex.flags = data.RC();
        data.BD3(vertex.pt0);
        vertex.startwidth = data.BD();
        // A negative start width stands for equal widths at both ends.
        if (vertex.startwidth < 0)
            vertex.startwidth = vertex.endwidth = -vertex.startwidth;
        else
            vertex.endwidth = data.BD();
        vertex.hasstartwidth = vertex.hasendwidth = 1;
        vertex.bulge = data.BD();
        break;
    }
    case k_Vertex3d:
    case k_VertexMesh:
    case k_VertexPface:
        d.vertex.flags = data.RC();
        data.BD3(d.vertex.pt0);
        break;
    case k_VertexPfaceFace:
        d.vertex.flags = 128; // a face record stores only its corners' indexes
        break;
    case k_Block:
        if (m_FillingBlock)
        {
            std::memcpy(d.block.pt0, m_FillingBlock->m_Base, sizeof d.block.pt0);
            d.block.flags = m_FillingBlock->m_Flags;
        }
        break;
    case k_LwPolyline:
        return ReadLwPolyline(object, entity, vertices);
    default:
        break;
    }
    if (data.Overrun())
        return Malformed("DWG entity " + Hex(object.m_Handle) + ": its data ends early");
    return true;
}

bool DwgReader::ReadLwPolyline(Object& object, KitEntity& entity, std::vector<double>& vertices)
{
    DwgBits& data = object.m_Data;
    OdtLwPolylineData& polyline = entity.m_Data.lwpolyline;
    const unsigned stored = data.BS();
    if (stored & 4)
        polyline.constwidth = data.BD();
    if (stored & 8)
        polyline.elevation = data.BD();
    if (stored & 2)
        polyline.thickness = data.BD();
    if (stored & 1)
        data.BD3(entity.m_Extrusion);
    const std::uint32_t points = data.BL();
    const std::uint32_t bulges = (stored & 16) ? data.BL() : 0;
    const std::uint32_t widths = (stored & 32) ? data.BL() : 0;
    // Each value takes two bits at least: counts beyond what is left cannot be real.
    const std::size_t left = data.Left();
    if (data.Overrun() || points > left / 4 || bulges > left / 2 || widths > left / 4 ||
        (bulges != 0 && bulges != points) || (widths != 0 && widths != points) ||
        points > INT32_MAX)
        return Malformed("DWG entity " + Hex(object.m_Handle) + ": LWPOLYLINE with " +
                         std::to_string(points) + " vertices, " + std::to_string(bulges) +
                         " bulges and " + std::to_string(widths) + " widths");
    const std::size_t per = 2 + (bulges ? 1 : 0) + (widths ? 2 : 0);
    vertices.assign(std::size_t(points) * per, 0.0);
    double x = 0, y = 0;
    for (std::uint32_t i = 0; i < points; ++i)
    {
        if (R2000() && i > 0)
        {
            x = data.DD(x);
            y = data.DD(y);
        }
        else
        {
            x = data.RD();
            y = data.RD();
        }
        vertices[i * per] = x;
        vertices[i * per + 1] = y;
    }
    for (std::uint32_t i = 0; i < bulges; ++i)
        vertices[i * per + 2] = data.BD();
    const std::size_t widthAt = bulges ? 3 : 2;
    for (std::uint32_t i = 0; i < widths; ++i)
    {
        vertices[i * per + widthAt] = data.BD();
        vertices[i * per + widthAt + 1] = data.BD();
    }
    if (data.Overrun())
        return Malformed("DWG entity " + Hex(object.m_Handle) + ": LWPOLYLINE data ends early");
    int flags = 0;
    if (stored & 512)
        flags |= ODT_LWPLINE_CLOSED;
    if (stored & 256)
        flags |= ODT_LWPLINE_PLINEGEN;
    if (bulges)
        flags |= ODT_LWPLINE_HASBULGES;
    // Without widths of its own each vertex has the constant width (0 unless stored).
    flags |= widths ? ODT_LWPLINE_HASWIDTHS : ODT_LWPLINE_CONSTWIDTH;
    polyline.flags = static_cast<std::int16_t>(flags);
    polyline.numverts = static_cast<std::int32_t>(points);
    polyline.vertexdata = nullptr;
    return true;
}

} // namespace

bool ParseDwg_G(FILE* file, OdtDrawing& drawing, LoadFailure& failure)
{
    // The objects refer to each other by file offset: the reader holds the whole file.
    if (std::fseek(file, 0, SEEK_SET) != 0)
    {
        failure = {ODT_ERR_READ, "the DWG file cannot be read from its start"};
        return false;
    }
    std::vector<unsigned char> bytes;
    constexpr std::size_t k_Step = std::size_t(1) << 20;
    for (;;)
    {
        if (bytes.size() >= k_MaxFileSize)
        {
            failure = {ODT_ERR_NOT_SUPPORTED, "the DWG file is larger than 2 GiB"};
            return false;
        }
        const std::size_t held = bytes.size();
        bytes.resize(held + k_Step);
        const std::size_t got = std::fread(bytes.data() + held, 1, k_Step, file);
        bytes.resize(held + got);
        if (got < k_Step)
            break;
    }
    if (std::ferror(file))
    {
        failure = {ODT_ERR_READ,
                   "reading the DWG file failed after " + std::to_string(bytes.size()) + " bytes"};
        return false;
    }
    DwgReader reader(bytes, drawing, failure);
    return reader.Run();
}

} // namespace kit
