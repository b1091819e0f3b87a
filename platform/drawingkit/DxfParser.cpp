// The DXF reader: sections, tables, blocks and entities into the in-memory drawing.
#include "DxfParser.h"

#include "CodePages.h"
#include "Drawing.h"
#include "GroupReaders.h"
#include "KitState.h"
#include "ParseNumber.h"
#include "Utf8Names.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace kit
{
namespace
{

// DXF gives the angles of ARC and INSERT in degrees; ParseEntity turns them into radians with this
// factor once the entity is complete.
constexpr double k_DegreesToRadians = 3.14159265358979323846 / 180.0;
constexpr double k_TwoPi = 6.28318530717958647692;

// Returns a part of the same text, not a copy, so the result lives as long as its argument. Text
// made of blanks alone becomes empty.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The name has to be a string literal: ParseEntity stores the pointer itself in the entity, with
// no copy. A negative kind stands for the number that the drawing holds in m_LwPolylineKind.
struct KindName
{
    const char* m_Name;
    int m_Kind;
};

// DXF entity types and the kit's kind numbers. BLOCK and ENDBLK count only in the BLOCKS
// section; LWPOLYLINE takes the drawing's own number.
constexpr KindName k_Kinds[] = {
    {"LINE", ODT_KIND_LINE},
    {"POINT", ODT_KIND_POINT},
    {"CIRCLE", ODT_KIND_CIRCLE},
    {"SHAPE", ODT_KIND_SHAPE},
    {"ELLIPSE", ODT_KIND_ELLIPSE},
    {"SPLINE", ODT_KIND_SPLINE},
    {"TEXT", ODT_KIND_TEXT},
    {"ARC", ODT_KIND_ARC},
    {"TRACE", ODT_KIND_TRACE},
    {"REGION", ODT_KIND_REGION},
    {"SOLID", ODT_KIND_SOLID},
    {"INSERT", ODT_KIND_INSERT},
    {"ATTDEF", ODT_KIND_ATTDEF},
    {"ATTRIB", ODT_KIND_ATTRIB},
    {"SEQEND", ODT_KIND_SEQEND},
    {"POLYLINE", ODT_KIND_POLYLINE},
    {"VERTEX", ODT_KIND_VERTEX},
    {"3DFACE", ODT_KIND_FACE3D},
    {"DIMENSION", ODT_KIND_DIMENSION},
    {"VIEWPORT", ODT_KIND_VIEWPORT},
    {"3DSOLID", ODT_KIND_SOLID3D},
    {"RAY", ODT_KIND_RAY},
    {"XLINE", ODT_KIND_XLINE},
    {"MTEXT", ODT_KIND_MTEXT},
    {"LEADER", ODT_KIND_LEADER},
    {"TOLERANCE", ODT_KIND_TOLERANCE},
    {"MLINE", ODT_KIND_MLINE},
    {"HATCH", ODT_KIND_HATCH},
    {"IMAGE", ODT_KIND_IMAGE},
    {"WIPEOUT", ODT_KIND_WIPEOUT},
    {"BODY", ODT_KIND_BODY},
    {"OLEFRAME", ODT_KIND_OLEFRAME},
    {"OLE2FRAME", ODT_KIND_OLE2FRAME},
    {"MULTILEADER", ODT_KIND_MULTILEADER},
    {"LWPOLYLINE", -1},
};

// Entity types are looked up once per entity: candidates are narrowed by length and first
// letter before any comparison.
const KindName* FindKind(std::string_view type)
{
    // Built on the first call and kept for the rest of the run. The slot is length modulo 16 times
    // 26, plus the letter's place: "LINE" goes to 4 * 26 + 11 = 115. A name that starts with a
    // digit counts as starting with A, so "3DFACE" goes to 6 * 26 = 156.
    static const auto s_Index = []
    {
        // Each name with its length, so that a comparison needs no strlen.
        std::array<std::vector<std::pair<std::string_view, const KindName*>>, 16 * 26> index;
        for (const KindName& kind : k_Kinds)
        {
            const std::string_view name = kind.m_Name;
            const char first = name[0] >= 'A' && name[0] <= 'Z' ? name[0] : 'A';
            index[(name.size() % 16) * 26 + static_cast<std::size_t>(first - 'A')].emplace_back(
                name, &kind);
        }
        return index;
    }();
    // The first character is read next, which empty text does not have.
    if (type.empty())
        return nullptr;
    // The slot has to be worked out as it was when the index was built, or a listed name would not
    // be found. Lengths 4 and 20 share a slot, which does no harm, as the comparison below is of
    // the whole text and exact in case.
    const char first = type[0] >= 'A' && type[0] <= 'Z' ? type[0] : 'A';
    for (const auto& [name, kind] :
         s_Index[(type.size() % 16) * 26 + static_cast<std::size_t>(first - 'A')])
        if (type == name)
            return kind;
    return nullptr;
}

// Header variables the kit keeps.
enum class HeaderVariable
{
    // Also the state before the first variable name: the groups that follow are passed over.
    k_Other,
    k_AcadVer,
    k_ExtMin,
    k_ExtMax,
    k_InsUnits,
    k_DwgCodePage,
    k_EndCaps,
    k_JoinStyle,
    k_FilletRad,
    k_HandSeed
};

// The match is exact, dollar sign and capitals included. A variable not listed gives k_Other,
// which makes ParseHeader ignore its values.
HeaderVariable FindHeaderVariable(std::string_view name)
{
    static constexpr std::pair<const char*, HeaderVariable> k_Variables[] = {
        {"$ACADVER", HeaderVariable::k_AcadVer},
        {"$EXTMIN", HeaderVariable::k_ExtMin},
        {"$EXTMAX", HeaderVariable::k_ExtMax},
        {"$INSUNITS", HeaderVariable::k_InsUnits},
        {"$DWGCODEPAGE", HeaderVariable::k_DwgCodePage},
        {"$ENDCAPS", HeaderVariable::k_EndCaps},
        {"$JOINSTYLE", HeaderVariable::k_JoinStyle},
        {"$FILLETRAD", HeaderVariable::k_FilletRad},
        {"$HANDSEED", HeaderVariable::k_HandSeed},
    };
    for (const auto& [text, variable] : k_Variables)
        if (name == text)
            return variable;
    return HeaderVariable::k_Other;
}

// Axis (x, y, z) and point number of the point groups 10 to 39.
constexpr auto k_PointAxis = []
{
    // Indexed by group code minus 10. Code 21 is entry 11: axis 1 here and number 1 in the table
    // below, so it is the y of the second point.
    std::array<int, 30> axes{};
    for (int i = 0; i < 30; ++i)
        axes[static_cast<std::size_t>(i)] = i / 10;
    return axes;
}();
constexpr auto k_PointWhich = []
{
    // Codes 38 and 39 fall in this range as well and come out as points 8 and 9. No entity takes
    // points with those numbers, which leaves the codes free for elevation and thickness.
    std::array<int, 30> which{};
    for (int i = 0; i < 30; ++i)
        which[static_cast<std::size_t>(i)] = i % 10;
    return which;
}();

// One LWPOLYLINE vertex while its entity is read.
struct LwVertex
{
    // The zeros stand for groups the file leaves out. For the bulge that is the final value; for
    // the widths m_Given decides, so that a width written as 0 is told apart from one not written.
    double m_X = 0, m_Y = 0, m_Bulge = 0, m_Start = 0, m_End = 0;
    // Which widths the vertex gives; not bools, whose stores the compiler must assume may
    // change any memory, the reader's position included.
    std::uint32_t m_Given = 0;

    // Bits of m_Given. A vertex with a start width alone has the value 1, and StoreLwVertices then
    // gives its end the constant width.
    static constexpr std::uint32_t k_Start = 1, k_End = 2;
};

// Reads one file, from its first pair to the finished drawing. The reader, text or binary,
// supplies pairs through Next and TryReal; the Parse methods work on the pair in m_Group, and one
// that meets the 0 group of the next record gives it back with Unread. A method returning bool
// gives false to stop the whole parse, with the first failure kept in m_Failure. State such as the
// largest handle and the layer cache is not reset, so another file needs another parser.
template <class Reader> class DxfParser
{
public:
    DxfParser(Reader& reader, OdtDrawing& drawing, LoadFailure& failure)
        : m_Reader(reader), m_Drawing(drawing), m_Failure(failure)
    {
    }

    // Goes through the sections in file order, then delivers the names and finishes the drawing.
    // After a failure the drawing holds whatever had been read and is not finished.
    bool Run();

private:
    // Reads the next pair (or takes back the one returned by Unread); comments are passed
    // over. False at the end of the file or on a failure (m_Failed tells them apart).
    [[gnu::always_inline]] bool Read();
    // The rest of Read: passes over comments and turns the reader's other outcomes into failures.
    // It is given the status already fetched, so no pair is lost between the two.
    bool ReadSlow(ReadStatus status);
    // Gives back one pair, which stays in m_Group. It has to be consumed by Read before the reader
    // is used directly: TryReal takes its pair from the reader and knows nothing of the one held
    // here.
    void Unread() { m_Pushed = true; }

    // Records the first failure and drops later ones, so the cause closest to the trouble is the
    // one reported. It returns false for the caller to pass on.
    bool Fail(int number, std::string text);
    bool FailHere(std::string text) { return Fail(ODT_ERR_FORMAT, m_Reader.Where() + ": " + text); }
    // The file ended (or failed) where more was due.
    bool FailEnd();

    // The current group's value as a finite number. On failure `value` may have been overwritten
    // already, so callers stop rather than go on with it.
    [[gnu::always_inline]] bool Real(double& value);
    bool RealSlow(double& value);
    // The value has to lie between low and high, both included; anything else is a failure, not a
    // clipped value.
    bool Integer(std::int64_t& value, std::int64_t low, std::int64_t high);
    bool Int16(std::int16_t& value);
    // The group's text with its blanks, used for names, where Word serves for keywords and
    // handles. It points into the current group and has to be copied to outlive the next read.
    std::string_view Text() const;
    std::string_view Word() const
    {
        const std::string_view text = Text();
        // Most values have no blanks around them (a blank and a tab are below every other
        // printable byte).
        if (!text.empty() && text.front() > ' ' && text.back() > ' ')
            return text;
        return TrimBlanks(text);
    }
    // Besides returning the value it raises m_Largest, so some callers use it for that effect
    // alone. Text that is no handle gives 0 and leaves m_Largest as it was.
    OdtHandle Handle();

    bool ParseSection(std::string_view name);
    bool ParseHeader();
    bool ParseClasses();
    bool ParseTables();
    bool ParseLayer();
    bool ParseBlockRecord();
    bool ParseBlocks();
    bool ParseBlockStart(std::int64_t& current);
    bool ParseEntities();
    // Reads one entity's groups (its type already read) and stores it in `block`'s list, or in
    // the paper-space list when it is a paper-space entity of the ENTITIES section. `type` is
    // the file's text: valid only until the next read.
    bool ParseEntity(std::string_view type, std::uint32_t block, bool entitiesSection);
    // Stores a group that belongs to the entity's kind. A code the kind does not use is ignored
    // with true; false means that a value could not be read.
    bool EntityField(KitEntity& entity, int code);
    // A coordinate of a point; after an x the y and z usually follow, and are taken at once.
    bool Point(double* point, int axis, int code);
    // Passes over the groups up to the next 0 group and leaves that one for the caller.
    bool SkipRecord();
    bool SkipSection();
    // True for a 102 group and for the groups between "{NAME" and "}": application groups
    // ({ACAD_REACTORS ... }) hold handles of other objects, not the record's own fields.
    bool InApplicationGroup(int& nesting);
    // Tells the two ways an entity's groups can stop apart: a following 0 group is normal, the end
    // of the file is not.
    enum class FieldStep
    {
        k_Field,       // m_Group holds one of the entity's own groups
        k_EntityEnded, // the next 0 group is left for the caller
        k_FileEnded
    };
    // The entity's next own group, passing over application groups and extended data.
    [[gnu::always_inline]] FieldStep NextEntityField(int& nesting);
    // The layer's place in the drawing's list, by way of m_LayerCache.
    std::uint32_t LayerIndex(std::string_view name);
    // Sets a polyline's flags and vertex count; returns how many doubles its vertex data holds.
    std::size_t FinishLwPolyline(KitEntity& entity);
    // Writes the vertex data into the stored entity, behind its record.
    void StoreLwVertices(EntityHead& stored, const OdtLwPolylineData& data);

    Reader& m_Reader;
    OdtDrawing& m_Drawing;
    LoadFailure& m_Failure;
    Group m_Group;
    // Set when m_Group is to be delivered once more by the next Read.
    bool m_Pushed = false;
    // Separates the two meanings of a false Read: set after a failure, clear at a plain end of
    // file.
    bool m_Failed = false;
    // Set by the first pair, a comment included. It lets Run tell a file with nothing in it from
    // one that merely lacks its EOF marker.
    bool m_SeenPair = false;
    // The section being read, for messages; empty between sections.
    std::string m_Section;
    // The largest handle seen so far, given to FinishDrawing_G at the end.
    OdtHandle m_Largest = 0;
    // The inserts stored so far, each with its block's name and its owner. They are handed over
    // after the last section, since an INSERT may name a block that comes later in the file.
    std::vector<PendingInsert> m_Inserts;

    // Work state of the entity being read.
    std::string m_LayerName;
    // One remembered spelling. m_Used is needed because an empty layer name would otherwise match
    // an entry not yet filled and give index 0.
    struct LayerCacheEntry
    {
        std::string m_Name;
        std::uint32_t m_Index = 0;
        bool m_Used = false;
    };
    // Kept for the whole file, not for one entity. The indices stay right because ParseLayer
    // replaces a record in its place and does not move layers.
    std::array<LayerCacheEntry, 64> m_LayerCache;
    std::string m_BlockName;
    // Cleared for each polyline, which keeps its memory for the next one.
    std::vector<LwVertex> m_LwVertices;
    // What was seen in the present polyline: a bulge, a vertex width, a constant width. The first
    // two decide how many doubles each vertex takes in the stored data.
    bool m_LwBulges = false, m_LwWidths = false, m_LwConstWidth = false;
    bool m_HasFourthCorner = false;
    // The 70 group as the file gives it; FinishLwPolyline translates its bits.
    int m_LwFlags = 0;
    // The number of the class being read, from 0; -1 before the first.
    int m_ClassIndex = -1;
};

template <class Reader> bool DxfParser<Reader>::Fail(int number, std::string text)
{
    if (!m_Failed)
    {
        m_Failed = true;
        m_Failure.m_Number = number;
        m_Failure.m_Text = std::move(text);
    }
    return false;
}

template <class Reader> inline bool DxfParser<Reader>::Read()
{
    if (m_Pushed)
    {
        m_Pushed = false;
        return true;
    }
    const ReadStatus status = m_Reader.Next(m_Group);
    // The usual case is settled here: a whole pair that is no comment. The status is tested first,
    // as the group has a meaning only when a pair was read.
    if (status == ReadStatus::k_Pair && m_Group.m_Code != 999) [[likely]]
    {
        m_SeenPair = true;
        return true;
    }
    return ReadSlow(status);
}

template <class Reader> bool DxfParser<Reader>::ReadSlow(ReadStatus status)
{
    for (;;)
    {
        switch (status)
        {
        case ReadStatus::k_Pair:
            m_SeenPair = true;
            if (m_Group.m_Code != 999)
                return true;
            break; // a comment
        // A failed read also looks like the end of the data, so the reader is asked about that
        // first. Otherwise the end is reported by false alone, with m_Failed clear, since only the
        // caller knows whether the file may stop there.
        case ReadStatus::k_End:
            if (m_Reader.ReadError())
                return Fail(ODT_ERR_READ, "reading the file failed after " + m_Reader.Where());
            return false;
        // The end came between a code and its value, which is an error anywhere in the file.
        case ReadStatus::k_Truncated:
            if (m_Reader.ReadError())
                return Fail(ODT_ERR_READ, "reading the file failed after " + m_Reader.Where());
            return Fail(ODT_ERR_END_OF_FILE,
                        m_Reader.Where() + ": unexpected end of file inside a group" +
                            (m_Section.empty() ? std::string()
                                               : " in section " + QuoteFileText_G(m_Section)));
        // The reader gives this one status for lack of memory and for malformed data, so the two
        // are separated here to report the right error number.
        case ReadStatus::k_Bad:
            if (m_Reader.OutOfMemory())
                return Fail(ODT_ERR_NO_MEMORY, "no memory for the read buffer");
            return Fail(ODT_ERR_FORMAT, m_Reader.Message());
        }
        // Reached after a comment. Several comments in a row go round the loop without deepening
        // the call stack.
        status = m_Reader.Next(m_Group);
    }
}

template <class Reader> bool DxfParser<Reader>::FailEnd()
{
    // A failure from Read already has its text. Only a plain end of file still needs one.
    if (m_Failed)
        return false;
    return Fail(ODT_ERR_END_OF_FILE,
                "unexpected end of file in section " + QuoteFileText_G(m_Section));
}

template <class Reader> std::string_view DxfParser<Reader>::Text() const
{
    // A numeric value gives empty text rather than a failure, so a name held as a number counts as
    // missing.
    if (m_Group.m_Type == ValueType::k_Text || m_Group.m_Type == ValueType::k_String)
        return m_Group.m_Text;
    return {};
}

template <class Reader> inline bool DxfParser<Reader>::Real(double& value)
{
    // A value that is not finite falls through to RealSlow, which fails with the message. That
    // keeps the texts of the errors in one place.
    if (m_Group.m_Type == ValueType::k_Real)
    {
        value = m_Group.m_Real;
        if (std::isfinite(value)) [[likely]]
            return true;
    }
    else if (m_Group.m_Type == ValueType::k_Text)
    {
        // The usual text: no blanks, a plain decimal.
        const std::string_view text = m_Group.m_Text;
        std::errc error;
        if (!text.empty() && text.front() != ' ' && text.back() != ' ' && text.front() != '+' &&
            ParseDouble_G(text, value, error) && error == std::errc() && std::isfinite(value))
            [[likely]]
            return true;
    }
    // Blanks, a plus sign, whole-number values and everything doubtful are worked out again from
    // the start, so the quick test above may turn down text that is in fact good.
    return RealSlow(value);
}

template <class Reader> bool DxfParser<Reader>::RealSlow(double& value)
{
    switch (m_Group.m_Type)
    {
    case ValueType::k_Real:
        value = m_Group.m_Real;
        break;
    // A whole number is accepted where a real one is due.
    case ValueType::k_Integer:
        value = static_cast<double>(m_Group.m_Integer);
        break;
    case ValueType::k_Text:
    {
        std::string_view text = TrimBlanks(m_Group.m_Text);
        // The plus sign is taken off before parsing, as Integer also does, because std::from_chars
        // does not accept one.
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        std::errc error;
        if (!ParseDouble_G(text, value, error))
            return FailHere("invalid number " + QuoteFileText_G(m_Group.m_Text) +
                            " for group code " + std::to_string(m_Group.m_Code));
        if (error == std::errc::result_out_of_range)
        {
            // Too small to hold is zero (or a subnormal); too large stays an error below.
            const std::string copy(text);
            // strtod needs text that ends in a zero, which the view does not promise, hence the
            // copy. It turns 1e-400 into zero or nearly zero, which is kept, and 1e400 into
            // infinity, which the test after the switch refuses.
            value = std::strtod(copy.c_str(), nullptr);
        }
        break;
    }
    default:
        return FailHere("group code " + std::to_string(m_Group.m_Code) + " holds no number");
    }
    if (!std::isfinite(value))
        return FailHere("number out of range for group code " + std::to_string(m_Group.m_Code));
    return true;
}

template <class Reader>
bool DxfParser<Reader>::Integer(std::int64_t& value, std::int64_t low, std::int64_t high)
{
    if (m_Group.m_Type == ValueType::k_Integer)
        value = m_Group.m_Integer;
    else if (m_Group.m_Type == ValueType::k_Text)
    {
        std::string_view text = TrimBlanks(m_Group.m_Text);
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (error == std::errc::result_out_of_range)
            return FailHere("number " + QuoteFileText_G(text) + " out of range for group code " +
                            std::to_string(m_Group.m_Code));
        // All of the text has to be used up: "12.5" stops at the point and is refused, not cut to
        // 12.
        if (error != std::errc() || stop != end || text.empty())
            return FailHere("invalid integer " + QuoteFileText_G(m_Group.m_Text) +
                            " for group code " + std::to_string(m_Group.m_Code));
    }
    else
        return FailHere("group code " + std::to_string(m_Group.m_Code) + " holds no integer");
    // The limits apply to both forms of value. With those of Int16, 32767 passes and 32768 fails.
    if (value < low || value > high)
        return FailHere("number " + std::to_string(value) + " out of range for group code " +
                        std::to_string(m_Group.m_Code));
    return true;
}

template <class Reader> bool DxfParser<Reader>::Int16(std::int16_t& value)
{
    // Read into a wide value first, so that a number too large is reported instead of wrapping.
    // `value` changes only on success.
    std::int64_t wide = 0;
    if (!Integer(wide, INT16_MIN, INT16_MAX))
        return false;
    value = static_cast<std::int16_t>(wide);
    return true;
}

// The value of each hex digit, and 16 for every other byte.
constexpr auto k_HexValues = []
{
    // 16 is the one value with bit 4 set, as digits end at 15. Handle can therefore collect the
    // values of a whole text with OR and test that bit once.
    std::array<std::uint8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[static_cast<std::size_t>(c)] =
            c >= '0' && c <= '9'   ? static_cast<std::uint8_t>(c - '0')
            : c >= 'a' && c <= 'f' ? static_cast<std::uint8_t>(c - 'a' + 10)
            : c >= 'A' && c <= 'F' ? static_cast<std::uint8_t>(c - 'A' + 10)
                                   : 16;
    return values;
}();

template <class Reader> OdtHandle DxfParser<Reader>::Handle()
{
    // A handle is hexadecimal: "1F" becomes 1, then 1 * 16 + 15 = 31.
    const std::string_view text = Word();
    OdtHandle handle = 0;
    if (!text.empty() && text.size() <= 16)
    {
        // The usual handle: sixteen hex digits at most cannot overflow.
        unsigned marks = 0;
        for (const char c : text)
        {
            const unsigned value = k_HexValues[static_cast<unsigned char>(c)];
            // One bad character is enough to set bit 4 for good, wherever it stands. The handle
            // built alongside is then thrown away.
            marks |= value;
            handle = (handle << 4) | (value & 15);
        }
        if (marks & 16)
            return 0; // not a handle: the record gets one of the kit's own
    }
    else
    {
        // Comes here for empty text, which gives 0, and for more than sixteen digits. Leading
        // zeros may make such text long yet valid; a value that does not fit 64 bits gives 0.
        const auto [stop, error] =
            std::from_chars(text.data(), text.data() + text.size(), handle, 16);
        if (error != std::errc() || stop != text.data() + text.size())
            return 0;
    }
    // Reached by good handles only, so damaged text cannot push the largest one up.
    if (handle > m_Largest)
        m_Largest = handle;
    return handle;
}

template <class Reader> bool DxfParser<Reader>::Run()
{
    for (;;)
    {
        // Between sections the file may end, which is why this does not go through FailEnd.
        if (!Read())
        {
            if (m_Failed)
                return false;
            if (!m_SeenPair)
                return Fail(ODT_ERR_FORMAT, "the file holds no drawing");
            break; // a file may end after its last section without the EOF marker
        }
        // Each section method consumes its own ENDSEC, so the next pair here has to open a section
        // or end the file.
        if (m_Group.m_Code != 0)
            return FailHere("expected group code 0 (SECTION), found group code " +
                            std::to_string(m_Group.m_Code));
        const std::string_view word = Word();
        if (word == "EOF")
            break;
        if (word != "SECTION")
            return FailHere("expected SECTION or EOF, found " + QuoteFileText_G(word));
        if (!Read())
            return m_Failed ? false
                            : Fail(ODT_ERR_END_OF_FILE, "unexpected end of file after SECTION");
        if (m_Group.m_Code != 2)
            return FailHere("expected the section name (group code 2), found group code " +
                            std::to_string(m_Group.m_Code));
        // Copied because the text goes away with the next read, while the name is wanted for
        // messages throughout the section. It is cut to 64 bytes; no section name handled here is
        // that long.
        m_Section = std::string(Word().substr(0, 64));
        if (!ParseSection(m_Section))
            return false;
        // A file cut short between two sections is then not reported as ending in the one already
        // finished.
        m_Section.clear();
    }
    // Before the finish, which points the BLOCK records at their blocks' names.
    if (const CodePageTables* tables = GetKit_G().m_Pages.get())
        DeliverNamesInCodePage_G(m_Drawing, *tables);
    // Has to come after the last section: the inserts can be matched only when all blocks are
    // there, and m_Largest is final only when all handles have been read.
    FinishDrawing_G(m_Drawing, m_Inserts, m_Largest);
    return true;
}

template <class Reader> bool DxfParser<Reader>::ParseSection(std::string_view name)
{
    if (name == "HEADER")
        return ParseHeader();
    if (name == "CLASSES")
        return ParseClasses();
    if (name == "TABLES")
        return ParseTables();
    if (name == "BLOCKS")
        return ParseBlocks();
    if (name == "ENTITIES")
        return ParseEntities();
    // Sections the kit does not keep are still read pair by pair, so a malformed pair in them
    // fails the load as it would elsewhere.
    return SkipSection();
}

template <class Reader> bool DxfParser<Reader>::SkipSection()
{
    for (;;)
    {
        if (!Read())
            return FailEnd();
        if (m_Group.m_Code == 0 && Word() == "ENDSEC")
            return true;
        // Codes 5 and 105 hold a record's own handle, 105 being the one DIMSTYLE uses.
        if (m_Group.m_Code == 5 || m_Group.m_Code == 105)
            Handle(); // kept in mind so that the kit's own handles never collide
    }
}

template <class Reader> bool DxfParser<Reader>::SkipRecord()
{
    for (;;)
    {
        if (!Read())
            return FailEnd();
        // The 0 group opens the next record or closes the table or section. Giving it back lets
        // the caller's loop deal with it like any other.
        if (m_Group.m_Code == 0)
        {
            Unread();
            return true;
        }
        // The record is dropped but its handle still counts towards m_Largest.
        if (m_Group.m_Code == 5 || m_Group.m_Code == 105)
            Handle();
    }
}

// `nesting` belongs to the caller and starts at 0 for each record. With "{ACAD_REACTORS", a 330
// group and "}" it goes 1, 1, 0, and the answer is true for all three, so that the closing group
// is passed over as well.
template <class Reader> bool DxfParser<Reader>::InApplicationGroup(int& nesting)
{
    if (m_Group.m_Code == 102)
    {
        // A closing group with nothing open leaves the count at 0. A negative count would make the
        // next opening group go unnoticed.
        nesting += Word().starts_with("{") ? 1 : (nesting > 0 ? -1 : 0);
        return true;
    }
    return nesting > 0;
}

template <class Reader>
inline typename DxfParser<Reader>::FieldStep DxfParser<Reader>::NextEntityField(int& nesting)
{
    for (;;)
    {
        if (!Read())
            return FieldStep::k_FileEnded;
        // Tested before the nesting, so an application group that is not closed ends with its
        // entity and does not swallow the ones after it.
        if (m_Group.m_Code == 0)
        {
            Unread();
            return FieldStep::k_EntityEnded;
        }
        // Codes from 1000 on are extended data, which the kit does not keep.
        if (!InApplicationGroup(nesting) && m_Group.m_Code < 1000)
            return FieldStep::k_Field;
    }
}

template <class Reader> bool DxfParser<Reader>::ParseHeader()
{
    OdtHeader& header = m_Drawing.m_Header;
    // A 9 group names a variable, and the groups after it are its values until the next 9. The
    // name therefore has to be remembered from one pass to the next.
    HeaderVariable variable = HeaderVariable::k_Other;
    for (;;)
    {
        if (!Read())
            return FailEnd();
        const int code = m_Group.m_Code;
        // HEADER holds no records, so the one 0 group allowed is the section's end.
        if (code == 0)
        {
            if (Word() == "ENDSEC")
                return true;
            return FailHere("expected ENDSEC, found " + QuoteFileText_G(Word()));
        }
        if (code == 9)
        {
            variable = FindHeaderVariable(Word());
            continue;
        }
        switch (variable)
        {
        case HeaderVariable::k_Other:
            break;
        case HeaderVariable::k_AcadVer:
            // Each variable takes the group codes it is known to use; a different code under the
            // same name is ignored without a failure.
            if (code == 1)
                m_Drawing.m_AcadVer = std::string(Word().substr(0, 64));
            break;
        case HeaderVariable::k_ExtMin:
        case HeaderVariable::k_ExtMax:
            if (code == 10 || code == 20 || code == 30)
            {
                double* corner =
                    variable == HeaderVariable::k_ExtMin ? header.extmin : header.extmax;
                // The codes 10, 20 and 30 go to places 0, 1 and 2.
                if (!Real(corner[code / 10 - 1]))
                    return false;
            }
            break;
        case HeaderVariable::k_InsUnits:
            if (code == 70 && !Int16(header.insunits))
                return false;
            break;
        case HeaderVariable::k_DwgCodePage:
            if (code == 3)
            {
                const std::string name(Word().substr(0, 64));
                // A negative result means a name the kit does not know. It is stored as the
                // undefined code page and does not stop the load.
                const int page = FindCodePage_G(name.c_str());
                header.dwgcodepage =
                    static_cast<std::int16_t>(page < 0 ? ODT_CODEPAGE_UNDEFINED : page);
            }
            break;
        case HeaderVariable::k_EndCaps:
            if (code == 280 && !Int16(header.endcaps))
                return false;
            break;
        case HeaderVariable::k_JoinStyle:
            if (code == 280 && !Int16(header.joinstyle))
                return false;
            break;
        case HeaderVariable::k_FilletRad:
            if (code == 40 && !Real(header.filletrad))
                return false;
            break;
        // The seed is the next handle the file would give out. Reading it raises m_Largest even
        // when no record has a handle that high; the value itself is not stored.
        case HeaderVariable::k_HandSeed:
            if (code == 5)
                Handle();
            break;
        }
    }
}

template <class Reader> bool DxfParser<Reader>::ParseClasses()
{
    for (;;)
    {
        if (!Read())
            return FailEnd();
        // Each 0 group but the last opens a class, so counting them numbers the classes in file
        // order from 0.
        if (m_Group.m_Code == 0)
        {
            if (Word() == "ENDSEC")
                return true;
            ++m_ClassIndex;
            continue;
        }
        // Group 1 is the class's DXF name. If LWPOLYLINE is the third class, its kind becomes
        // ODT_KIND_CLASS_BASE + 2. ParseEntity looks at that number when it meets an entity, so it
        // applies to the entities read after this point.
        if (m_Group.m_Code == 1 && m_ClassIndex >= 0 && Word() == "LWPOLYLINE")
            m_Drawing.m_LwPolylineKind = ODT_KIND_CLASS_BASE + m_ClassIndex;
    }
}

template <class Reader> bool DxfParser<Reader>::ParseTables()
{
    enum class Table
    {
        k_None,
        k_Layer,
        k_BlockRecord,
        k_Other
    };
    // Says which table the next records belong to. A record is read when it fits its table, so a
    // LAYER record outside the LAYER table is passed over.
    Table table = Table::k_None;
    for (;;)
    {
        if (!Read())
            return FailEnd();
        if (m_Group.m_Code != 0)
            continue; // the groups of a TABLE head, or of a record already passed over
        const std::string_view word = Word();
        if (word == "ENDSEC")
            return true;
        if (word == "TABLE")
        {
            if (!Read())
                return FailEnd();
            // The name is expected right after TABLE. If another group stands there it goes back
            // to the loop, since it may itself be the 0 group of a record or of ENDTAB; the
            // table's records are then passed over.
            if (m_Group.m_Code != 2)
            {
                Unread();
                table = Table::k_Other;
                continue;
            }
            const std::string_view name = Word();
            table = name == "LAYER"          ? Table::k_Layer
                    : name == "BLOCK_RECORD" ? Table::k_BlockRecord
                                             : Table::k_Other;
            continue;
        }
        if (word == "ENDTAB")
        {
            table = Table::k_None;
            continue;
        }
        // All three ways stop in front of the next 0 group, which the loop then reads.
        bool ok;
        if (table == Table::k_Layer && word == "LAYER")
            ok = ParseLayer();
        else if (table == Table::k_BlockRecord && word == "BLOCK_RECORD")
            ok = ParseBlockRecord();
        else
            ok = SkipRecord();
        if (!ok)
            return false;
    }
}

template <class Reader> bool DxfParser<Reader>::ParseLayer()
{
    // Collected apart from the drawing, because the name that decides where the record goes may
    // come after other groups.
    Layer layer;
    bool named = false;
    int nesting = 0;
    for (;;)
    {
        if (!Read())
            return FailEnd();
        const int code = m_Group.m_Code;
        if (code == 0)
        {
            Unread();
            break;
        }
        if (InApplicationGroup(nesting))
            continue;
        switch (code)
        {
        case 2:
            layer.m_Name = std::string(Text());
            named = true;
            break;
        case 5:
            layer.m_Handle = Handle();
            break;
        case 6:
            layer.m_Linetype = std::string(Text());
            break;
        case 62:
            // The sign is kept: DXF marks a layer that is switched off by a negative colour.
            if (!Int16(layer.m_Color))
                return false;
            break;
        case 70:
        {
            std::int16_t flags = 0;
            if (!Int16(flags))
                return false;
            // Only the low eight bits are kept; a flag value of 260 would be stored as 4.
            layer.m_Flags = static_cast<std::uint8_t>(flags & 0xFF);
            break;
        }
        default:
            break;
        }
    }
    if (!named || layer.m_Name.empty())
        return true; // a record without a name is of no use
    // Set before the record is stored, whichever way that happens. It is what tells a later record
    // of the same name that this place is taken.
    layer.m_FromTable = true;
    const std::int64_t known = m_Drawing.m_LayerNames.Find(layer.m_Name);
    if (known >= 0 && !m_Drawing.m_Layers[static_cast<std::size_t>(known)].m_FromTable)
    {
        // An entity named it before the table came: the table's record takes its place.
        m_Drawing.m_Layers[static_cast<std::size_t>(known)] = std::move(layer);
        return true;
    }
    // A second table record of a known name is added as a layer of its own, but the name goes on
    // finding the first. A new name is registered with the place that push_back fills below.
    const auto index = static_cast<std::uint32_t>(m_Drawing.m_Layers.size());
    if (known < 0)
        m_Drawing.m_LayerNames.Add(layer.m_Name, index);
    m_Drawing.m_Layers.push_back(std::move(layer));
    return true;
}

// Makes the block known by name and handle before its definition is read. The block is not marked
// as defined here; ParseBlockStart does that, and so the definition takes this place instead of
// opening a second one.
template <class Reader> bool DxfParser<Reader>::ParseBlockRecord()
{
    std::string name;
    OdtHandle handle = 0;
    int nesting = 0;
    for (;;)
    {
        if (!Read())
            return FailEnd();
        const int code = m_Group.m_Code;
        if (code == 0)
        {
            Unread();
            break;
        }
        if (InApplicationGroup(nesting))
            continue;
        if (code == 2)
            name = std::string(Text());
        else if (code == 5)
            handle = Handle();
    }
    if (name.empty())
        return true;
    const std::int64_t known = m_Drawing.m_BlockNames.Find(name);
    if (known >= 0)
    {
        Block& block = m_Drawing.m_Blocks[static_cast<std::size_t>(known)];
        // A handle already there is kept, so a repeated record does not change how the block is
        // reached.
        if (block.m_Handle == 0)
            block.m_Handle = handle;
        return true;
    }
    const auto index = static_cast<std::uint32_t>(m_Drawing.m_Blocks.size());
    Block& block = m_Drawing.m_Blocks.emplace_back();
    block.m_Name = std::move(name);
    block.m_Handle = handle;
    m_Drawing.m_BlockNames.Add(block.m_Name, index);
    return true;
}

template <class Reader> bool DxfParser<Reader>::ParseBlocks()
{
    // Negative when no block is open. Places 0 and 1 are model space and paper space.
    std::int64_t current = -1; // the block being defined
    for (;;)
    {
        if (!Read())
            return FailEnd();
        if (m_Group.m_Code != 0)
            continue; // groups of something passed over
        const std::string_view word = Word();
        if (word == "ENDSEC")
            return true;
        if (word == "BLOCK")
        {
            // A BLOCK without its ENDBLK is closed by the next one.
            if (!ParseBlockStart(current))
                return false;
            continue;
        }
        if (word == "ENDBLK")
        {
            // The end record is stored for ordinary blocks only. The two spaces, and an ENDBLK
            // with no block open, have it passed over, but its handle is still noted.
            if (current >= 2)
            {
                if (!ParseEntity("ENDBLK", static_cast<std::uint32_t>(current), false))
                    return false;
            }
            else if (!SkipRecord())
                return false;
            current = -1;
            continue;
        }
        if (current < 0)
        {
            if (!SkipRecord()) // an entity outside any block has no list to go to
                return false;
            continue;
        }
        // With false for the section, a paper-space mark does not move the entity: inside BLOCKS
        // it stays with the block around it.
        if (!ParseEntity(word, static_cast<std::uint32_t>(current), false))
            return false;
    }
}

// Reads the head of a block, then finds or creates the block it defines and sets `current` to its
// place. The entities that follow are read by ParseBlocks. The drawing must hold its two spaces
// before parsing begins, as places 0 and 1 are used without a test.
template <class Reader> bool DxfParser<Reader>::ParseBlockStart(std::int64_t& current)
{
    KitEntity entity{};
    entity.m_Kind = ODT_KIND_BLOCK;
    entity.m_TypeName = "BLOCK";
    entity.m_Extrusion[2] = 1;
    entity.m_Color = 256;
    m_LayerName.clear();
    std::string name;
    OdtHandle owner = 0;
    int nesting = 0;
    for (;;)
    {
        const FieldStep step = NextEntityField(nesting);
        if (step == FieldStep::k_FileEnded)
            return FailEnd();
        if (step == FieldStep::k_EntityEnded)
            break;
        const int code = m_Group.m_Code;
        switch (code)
        {
        case 2:
            name = std::string(Text());
            break;
        case 3:
            // Group 3 repeats the name. It serves only while group 2 has not given one, and a
            // later group 2 replaces it.
            if (name.empty())
                name = std::string(Text());
            break;
        case 5:
            entity.m_Handle = Handle();
            break;
        case 8:
            // Held as text, because the layer is looked up further down, and for the two spaces
            // not at all.
            m_LayerName.assign(Text());
            break;
        // Here 330 is the handle of the block's table record. It becomes the block's handle if the
        // tables gave none.
        case 330:
            owner = Handle();
            break;
        case 70:
            if (!Int16(entity.m_Data.block.flags))
                return false;
            break;
        case 10:
        case 20:
        case 30:
            if (!Real(entity.m_Data.block.pt0[code / 10 - 1]))
                return false;
            break;
        default:
            break;
        }
    }
    std::int64_t index = m_Drawing.m_BlockNames.Find(name);
    // These two names also stand for the spaces. They are compared after folding, and they win
    // over whatever place the search found.
    const std::string folded = FoldName_G(name);
    if (folded == "$MODEL_SPACE")
        index = 0;
    else if (folded == "$PAPER_SPACE")
        index = 1;
    // The first test guards the second, which could not use a negative index. A block known from
    // its table record alone is not yet defined and is filled in here.
    if (index < 0 || m_Drawing.m_Blocks[static_cast<std::size_t>(index)].m_Defined)
    {
        // A new block, or a second definition of a name: the second is kept apart, reachable
        // by handle only, so that the first definition stays the one the name finds.
        const bool named = index < 0 && !name.empty();
        index = static_cast<std::int64_t>(m_Drawing.m_Blocks.size());
        Block& block = m_Drawing.m_Blocks.emplace_back();
        block.m_Name = name;
        block.m_Handle = owner;
        if (named)
            m_Drawing.m_BlockNames.Add(block.m_Name, static_cast<std::uint32_t>(index));
    }
    Block& block = m_Drawing.m_Blocks[static_cast<std::size_t>(index)];
    block.m_Defined = true;
    if (block.m_Handle == 0)
        block.m_Handle = owner;
    // The base point and flags are written to the block itself, so they are there for the two
    // spaces too, whose lists hold no BLOCK record.
    std::memcpy(block.m_Base, entity.m_Data.block.pt0, sizeof block.m_Base);
    block.m_Flags = entity.m_Data.block.flags;
    current = index;
    if (index >= 2)
    {
        // The spaces' lists hold their entities only; every other block's list opens with it.
        entity.m_Layer = LayerIndex(m_LayerName);
        block.m_List.m_Entities.Append(m_Drawing.m_Arena, entity, sizeof(OdtBlockData));
    }
    return true;
}

// Entities go to place 0, model space, unless they are marked for paper space. ParseEntity
// consumes all groups of an entity, so anything but a 0 group here means that the section starts
// wrongly.
template <class Reader> bool DxfParser<Reader>::ParseEntities()
{
    for (;;)
    {
        if (!Read())
            return FailEnd();
        if (m_Group.m_Code != 0)
            return FailHere("expected group code 0 (an entity), found group code " +
                            std::to_string(m_Group.m_Code));
        const std::string_view word = Word();
        if (word == "ENDSEC")
            return true;
        if (!ParseEntity(word, 0, true))
            return false;
    }
}

template <class Reader> std::uint32_t DxfParser<Reader>::LayerIndex(std::string_view name)
{
    // Entities name few layers, each many times: a small cache by exact spelling spares the
    // drawing's case-folding lookup.
    // The key mixes the length with the first byte and the last three, where names that share
    // a stem ("Layer07", "Layer17") differ; a collision only costs a lookup.
    std::uint32_t key = static_cast<std::uint32_t>(name.size());
    if (!name.empty())
    {
        const auto at = [&name](std::size_t back) {
            // A name shorter than three characters uses its first one for the missing places: "0"
            // puts the same character in all three.
            return static_cast<unsigned char>(
                name[name.size() > back ? name.size() - 1 - back : 0]);
        };
        key = key * 0x9E3779B1u ^ static_cast<unsigned char>(name[0]) ^
              (std::uint32_t(at(0)) << 8) ^ (std::uint32_t(at(1)) << 16) ^
              (std::uint32_t(at(2)) << 24);
    }
    key *= 0x85EBCA6Bu;
    // The shift leaves the top six bits, 0 to 63, which matches the 64 entries. The remainder
    // keeps the index in range should the array become smaller.
    LayerCacheEntry& entry = m_LayerCache[(key >> 26) % m_LayerCache.size()];
    // The whole name is compared, so two names with one key cannot be confused. "WALL" and "Wall"
    // are cached apart, and the drawing decides whether they are one layer.
    if (entry.m_Used && name == entry.m_Name)
        return entry.m_Index;
    // The entry is overwritten whatever it held; the name pushed out is looked up again when it
    // returns.
    entry.m_Index = m_Drawing.UseLayer(name);
    entry.m_Name.assign(name);
    entry.m_Used = true;
    return entry.m_Index;
}

template <class Reader>
bool DxfParser<Reader>::ParseEntity(std::string_view type, std::uint32_t block,
                                    bool entitiesSection)
{
    // Only as much of the data record as the kind keeps is cleared: the whole union is several
    // times the size of most kinds' data.
    KitEntity entity;
    // The entity is declared without an initializer, so its fields are set one by one. The values
    // here are DXF's defaults for groups a file may leave out, such as an extrusion along z. A
    // field added to KitEntity needs its own line, or a default of its own.
    entity.m_Extrusion[0] = entity.m_Extrusion[1] = 0;
    entity.m_Extrusion[2] = 1;
    entity.m_Handle = 0;
    entity.m_Layer = 0;
    entity.m_Color = 256;
    entity.m_PaperSpace = 0;
    const KindName* known = FindKind(type);
    if (known)
    {
        entity.m_Kind = known->m_Kind < 0 ? m_Drawing.m_LwPolylineKind : known->m_Kind;
        entity.m_TypeName = known->m_Name;
    }
    else
    {
        // ENDBLK has a meaning only inside BLOCKS, so it is missing from the table and tested
        // here. In the ENTITIES section it is an unknown entity.
        entity.m_Kind = (type == "ENDBLK" && !entitiesSection) ? ODT_KIND_ENDBLK : ODT_KIND_UNKNOWN;
        // Interned because `type` points into the reader's text, which the next read replaces. A
        // known type needs no copy, as its name is a literal.
        entity.m_TypeName = m_Drawing.Intern(type.substr(0, 64));
    }
    // Decided by the table entry, not by m_Kind, because the number of LWPOLYLINE depends on the
    // file's classes.
    const bool lwPolyline = known && known->m_Kind < 0;
    // The same size is used to clear the data here and to store it below, so EntityField must
    // write only to the member that belongs to the kind.
    const std::size_t dataSize = m_Drawing.DataSizeOf(entity.m_Kind);
    std::memset(&entity.m_Data, 0, dataSize);
    // Defaults other than zero have to be set after the clearing and before the first group. An
    // INSERT without scale groups would otherwise shrink to nothing.
    switch (entity.m_Kind)
    {
    case ODT_KIND_INSERT:
        entity.m_Data.insert.xscale = entity.m_Data.insert.yscale = entity.m_Data.insert.zscale = 1;
        entity.m_Data.insert.numcols = entity.m_Data.insert.numrows = 1;
        // The member still holds the name from the INSERT before; without this an INSERT lacking
        // group 2 would take that block.
        m_BlockName.clear();
        break;
    case ODT_KIND_ELLIPSE:
        entity.m_Data.ellipse.minortomajor = 1;
        entity.m_Data.ellipse.endparam = k_TwoPi;
        break;
    case ODT_KIND_SOLID:
    case ODT_KIND_TRACE:
    case ODT_KIND_FACE3D:
        m_HasFourthCorner = false;
        break;
    default:
        break;
    }
    if (lwPolyline)
    {
        m_LwVertices.clear();
        m_LwBulges = m_LwWidths = m_LwConstWidth = false;
        m_LwFlags = 0;
    }
    bool layered = false;
    int nesting = 0;
    for (;;)
    {
        const FieldStep step = NextEntityField(nesting);
        if (step == FieldStep::k_FileEnded)
            return FailEnd();
        if (step == FieldStep::k_EntityEnded)
            break;
        const int code = m_Group.m_Code;
        // Groups common to all entities are dealt with first. Each of these cases goes on with the
        // next group, so what passes the switch belongs to the kind.
        switch (code)
        {
        case 5:
            entity.m_Handle = Handle();
            continue;
        case 8:
            entity.m_Layer = LayerIndex(Text());
            layered = true;
            continue;
        case 62:
            if (!Int16(entity.m_Color))
                return false;
            continue;
        case 67:
            if (!Int16(entity.m_PaperSpace))
                return false;
            continue;
        case 210:
        case 220:
        case 230:
            if (!Real(entity.m_Extrusion[(code - 210) / 10]))
                return false;
            continue;
        default:
            break;
        }
        if (lwPolyline)
        {
            double value = 0;
            switch (code)
            {
            case 10:
            {
                if (!Real(value))
                    return false;
                // A vertex's other groups, and the next vertices, usually follow in this order:
                // take them in one run, and leave whatever else comes to the general dispatch.
                bool widths = false, bulges = false;
                for (;;)
                {
                    // In a run of 10, 20, 42, 10, 20 the first pass stores a vertex with its
                    // bulge, the last TryReal fetches the second x into `value`, and the next pass
                    // stores the second vertex. When the expected code does not come next, the
                    // pair is left for the ordinary loop.
                    LwVertex vertex;
                    vertex.m_X = value;
                    if (m_Reader.TryReal(20, vertex.m_Y))
                    {
                        if (m_Reader.TryReal(40, vertex.m_Start))
                            vertex.m_Given |= LwVertex::k_Start;
                        if (m_Reader.TryReal(41, vertex.m_End))
                            vertex.m_Given |= LwVertex::k_End;
                        // The plain |= matters: the read has to take place for every vertex. With
                        // || it would be skipped after the first bulge, and the run would break
                        // off at the 42 left behind.
                        bulges |= m_Reader.TryReal(42, vertex.m_Bulge);
                    }
                    widths |= vertex.m_Given != 0;
                    m_LwVertices.push_back(vertex);
                    if (!m_Reader.TryReal(10, value))
                        break;
                }
                m_LwWidths = m_LwWidths || widths;
                m_LwBulges = m_LwBulges || bulges;
                break;
            }
            // These cases take groups that came out of the usual order. They belong to the vertex
            // begun last; before the first vertex they are read, so that bad numbers still fail,
            // and then dropped.
            case 20:
                if (!Real(value))
                    return false;
                if (!m_LwVertices.empty())
                    m_LwVertices.back().m_Y = value;
                break;
            case 40:
            case 41:
                if (!Real(value))
                    return false;
                if (!m_LwVertices.empty())
                {
                    LwVertex& vertex = m_LwVertices.back();
                    (code == 40 ? vertex.m_Start : vertex.m_End) = value;
                    // Marks the width as given even when it is 0, which keeps the constant width
                    // from replacing it.
                    vertex.m_Given |= code == 40 ? LwVertex::k_Start : LwVertex::k_End;
                    m_LwWidths = true;
                }
                break;
            case 42:
                if (!Real(value))
                    return false;
                if (!m_LwVertices.empty())
                {
                    m_LwVertices.back().m_Bulge = value;
                    m_LwBulges = true;
                }
                break;
            case 43:
                if (!Real(entity.m_Data.lwpolyline.constwidth))
                    return false;
                // Remembered separately, since a constant width of 0 in the record does not tell
                // whether the file gave one.
                m_LwConstWidth = true;
                break;
            case 38:
                if (!Real(entity.m_Data.lwpolyline.elevation))
                    return false;
                break;
            case 39:
                if (!Real(entity.m_Data.lwpolyline.thickness))
                    return false;
                break;
            case 70:
            {
                std::int16_t flags = 0;
                if (!Int16(flags))
                    return false;
                m_LwFlags = flags;
                break;
            }
            case 90:
            {
                std::int64_t count = 0; // checked, not trusted: the vertices are counted
                if (!Integer(count, INT32_MIN, INT32_MAX))
                    return false;
                break;
            }
            default:
                break;
            }
            continue;
        }
        if (!EntityField(entity, code))
            return false;
    }

    // DXF puts an entity without a layer group on layer 0.
    if (!layered)
        entity.m_Layer = LayerIndex("0");
    // Done after the last group, so that an angle given twice is converted once. An ARC from 90
    // degrees starts at about 1.5708. The ellipse's parameters are radians already and stay as
    // they are.
    switch (entity.m_Kind)
    {
    case ODT_KIND_ARC:
        entity.m_Data.arc.startangle *= k_DegreesToRadians;
        entity.m_Data.arc.endangle *= k_DegreesToRadians;
        break;
    case ODT_KIND_INSERT:
        entity.m_Data.insert.rotation *= k_DegreesToRadians;
        break;
    case ODT_KIND_SOLID:
    case ODT_KIND_TRACE:
    case ODT_KIND_FACE3D:
        if (!m_HasFourthCorner) // three corners given: the fourth is the third
            std::memcpy(entity.m_Data.solid.pt3, entity.m_Data.solid.pt2, sizeof(double) * 3);
        break;
    default:
        break;
    }
    // Comes before the entity is stored: it fills in the flags and the count that are copied, and
    // its result tells Append how much room to leave behind the record.
    const std::size_t vertexValues = lwPolyline ? FinishLwPolyline(entity) : 0;

    // Paper space is chosen by the value 1 exactly, and in the ENTITIES section only. The test has
    // to wait until here because group 67 may stand anywhere in the entity.
    Block& owner = (entitiesSection && entity.m_PaperSpace == 1) ? m_Drawing.PaperSpace()
                                                                 : m_Drawing.m_Blocks[block];
    EntityHead* stored =
        owner.m_List.m_Entities.Append(m_Drawing.m_Arena, entity, dataSize, vertexValues);
    // The vertices go straight into their final place. A polyline without any has no such room,
    // and its data pointer stays null.
    if (vertexValues)
        StoreLwVertices(*stored, entity.m_Data.lwpolyline);
    // The block is noted by name for the end of the parse. The name is interned because
    // m_BlockName is used again by the next INSERT. An owner of 1 stands for paper space.
    if (entity.m_Kind == ODT_KIND_INSERT)
    {
        const std::uint32_t ownerIndex = (&owner == &m_Drawing.PaperSpace()) ? 1u : block;
        m_Inserts.push_back({stored, m_Drawing.Intern(m_BlockName), ownerIndex});
    }
    return true;
}

template <class Reader> bool DxfParser<Reader>::Point(double* point, int axis, int code)
{
    if (!Real(point[axis]))
        return false;
    // For an x with code 11 this tries 21 and then 31. The z is tried only after a y, and whatever
    // is not taken here comes back through EntityField with its own axis, so any order of
    // coordinates ends in the same point.
    if (axis == 0 && m_Reader.TryReal(code + 10, point[1]))
        m_Reader.TryReal(code + 20, point[2]);
    return true;
}

template <class Reader> bool DxfParser<Reader>::EntityField(KitEntity& entity, int code)
{
    OdtEntityData& data = entity.m_Data;
    // Point groups: 10..13 are x of the first to fourth point, 20..23 y, 30..33 z.
    const bool point = code >= 10 && code <= 39;
    // For other codes both values are 0, which is why the cases below test `point` before they use
    // them.
    const int axis = point ? k_PointAxis[code - 10] : 0;
    const int which = point ? k_PointWhich[code - 10] : 0;
    switch (entity.m_Kind)
    {
    case ODT_KIND_LINE:
        // A LINE uses two points, so 10, 20, 30 go to pt0 and 11, 21, 31 to pt1. Code 39 counts as
        // point 9, fails this test and is taken as the thickness below.
        if (point && which <= 1)
            return Point(which == 0 ? data.line.pt0 : data.line.pt1, axis, code);
        if (code == 39)
            return Real(data.line.thickness);
        return true;
    case ODT_KIND_POINT:
        if (point && which == 0)
            return Point(data.point.pt0, axis, code);
        return true;
    case ODT_KIND_CIRCLE:
        if (point && which == 0)
            return Point(data.circle.pt0, axis, code);
        if (code == 40)
            return Real(data.circle.radius);
        if (code == 39)
            return Real(data.circle.thickness);
        return true;
    case ODT_KIND_ARC:
        if (point && which == 0)
            return Point(data.arc.pt0, axis, code);
        if (code == 40)
            return Real(data.arc.radius);
        // Stored in degrees for now, like the end angle; ParseEntity converts both once the entity
        // is complete.
        if (code == 50)
            return Real(data.arc.startangle);
        if (code == 51)
            return Real(data.arc.endangle);
        if (code == 39)
            return Real(data.arc.thickness);
        return true;
    case ODT_KIND_ELLIPSE:
        // The second point is no position but the end of the major axis measured from the centre.
        if (point && which <= 1)
            return Point(which == 0 ? data.ellipse.pt0 : data.ellipse.pt1offset, axis, code);
        if (code == 40)
            return Real(data.ellipse.minortomajor);
        if (code == 41)
            return Real(data.ellipse.startparam);
        if (code == 42)
            return Real(data.ellipse.endparam);
        return true;
    case ODT_KIND_SOLID:
    case ODT_KIND_TRACE:
    case ODT_KIND_FACE3D:
        if (point && which <= 3 && code != 39)
        {
            double* corners[] = {data.solid.pt0, data.solid.pt1, data.solid.pt2, data.solid.pt3};
            // Any coordinate of the fourth corner counts. Without one, ParseEntity copies the
            // third corner, which makes a triangle.
            if (which == 3)
                m_HasFourthCorner = true;
            return Point(corners[which], axis, code);
        }
        if (code == 39)
            return Real(data.solid.thickness);
        return true;
    // These widths are defaults for the whole polyline. The vertices come as VERTEX entities of
    // their own and are stored separately.
    case ODT_KIND_POLYLINE:
        if (point && which == 0)
            return Point(data.polyline.pt0, axis, code);
        if (code == 40)
            return Real(data.polyline.defstartwidth);
        if (code == 41)
            return Real(data.polyline.defendwidth);
        if (code == 70)
            return Int16(data.polyline.flags);
        if (code == 71)
            return Int16(data.polyline.meshm);
        if (code == 72)
            return Int16(data.polyline.meshn);
        return true;
    case ODT_KIND_VERTEX:
        if (point && which == 0)
            return Point(data.vertex.pt0, axis, code);
        if (code == 40)
        {
            // Tells a width written as 0 from a missing one, which the cleared data alone could
            // not.
            data.vertex.hasstartwidth = 1;
            return Real(data.vertex.startwidth);
        }
        if (code == 41)
        {
            data.vertex.hasendwidth = 1;
            return Real(data.vertex.endwidth);
        }
        if (code == 42)
            return Real(data.vertex.bulge);
        if (code == 70)
            return Int16(data.vertex.flags);
        return true;
    case ODT_KIND_INSERT:
        if (point && which == 0)
            return Point(data.insert.pt0, axis, code);
        switch (code)
        {
        case 2:
            // Kept in the parser, as the stored data has no place for text; ParseEntity passes it
            // on with the pending insert.
            m_BlockName.assign(Text());
            return true;
        case 41:
            return Real(data.insert.xscale);
        case 42:
            return Real(data.insert.yscale);
        case 43:
            return Real(data.insert.zscale);
        case 44:
            return Real(data.insert.colspacing);
        case 45:
            return Real(data.insert.rowspacing);
        case 50:
            return Real(data.insert.rotation);
        case 70:
            return Int16(data.insert.numcols);
        case 71:
            return Int16(data.insert.numrows);
        default:
            return true;
        }
    // Kinds without a case keep the common groups, such as handle, layer and colour, and nothing
    // of their own.
    default:
        return true;
    }
}

template <class Reader> std::size_t DxfParser<Reader>::FinishLwPolyline(KitEntity& entity)
{
    OdtLwPolylineData& data = entity.m_Data.lwpolyline;
    int flags = 0;
    // Bits 1 and 128 of the file's flags mean closed and a continuous linetype pattern. They are
    // translated one at a time, and other bits are dropped.
    if (m_LwFlags & 1)
        flags |= ODT_LWPLINE_CLOSED;
    if (m_LwFlags & 128)
        flags |= ODT_LWPLINE_PLINEGEN;
    if (m_LwBulges)
        flags |= ODT_LWPLINE_HASBULGES;
    // Vertex widths win over a constant one. The constant width is then not flagged, but
    // StoreLwVertices still uses it for vertices that lack their own.
    if (m_LwWidths)
        flags |= ODT_LWPLINE_HASWIDTHS;
    else if (m_LwConstWidth)
        flags |= ODT_LWPLINE_CONSTWIDTH;
    data.flags = static_cast<std::int16_t>(flags);
    const std::size_t vertices = m_LwVertices.size();
    // Counts beyond the record's 32-bit field cannot come from a real drawing; keep what fits.
    const std::size_t kept = vertices > INT32_MAX ? INT32_MAX : vertices;
    data.numverts = static_cast<std::int32_t>(kept);
    // Null until the vertices have a place; StoreLwVertices then sets the pointer in the stored
    // record.
    data.vertexdata = nullptr;
    // Must agree with what StoreLwVertices writes. Four vertices take 8 doubles, 12 with bulges
    // and 20 with bulges and widths.
    return kept * (2 + (m_LwBulges ? 1 : 0) + (m_LwWidths ? 2 : 0));
}

template <class Reader>
void DxfParser<Reader>::StoreLwVertices(EntityHead& stored, const OdtLwPolylineData& data)
{
    // Each vertex is x and y, then the bulge if any vertex has one, then start and end width if
    // any vertex has one. All vertices of a polyline thus take the same number of doubles, and a
    // reader can find one by multiplication.
    auto* blob = reinterpret_cast<OdtBlobData*>(stored.VertexBytes());
    auto* out = const_cast<double*>(blob->m_Values);
    // The count already limited by FinishLwPolyline, not the size of m_LwVertices: the room was
    // measured for this many.
    const auto kept = static_cast<std::size_t>(data.numverts);
    for (std::size_t i = 0; i < kept; ++i)
    {
        const LwVertex& vertex = m_LwVertices[i];
        *out++ = vertex.m_X;
        *out++ = vertex.m_Y;
        if (m_LwBulges)
            *out++ = vertex.m_Bulge;
        if (m_LwWidths)
        {
            // A vertex that gives no width of its own has the polyline's constant width.
            *out++ = (vertex.m_Given & LwVertex::k_Start) ? vertex.m_Start : data.constwidth;
            *out++ = (vertex.m_Given & LwVertex::k_End) ? vertex.m_End : data.constwidth;
        }
    }
    // Set in the stored record, not in the caller's copy, and pointing at the bytes behind that
    // same record.
    stored.Data()->lwpolyline.vertexdata = blob;
}

} // namespace

// The reader's buffer is checked before the first read, as a constructor has no result to report
// with. Reader and parser last for this call; what is kept has been put in `drawing`. False comes
// with `failure` filled.
bool ParseDxfText_G(FILE* file, OdtDrawing& drawing, LoadFailure& failure)
{
    TextGroupReader reader(file);
    if (reader.OutOfMemory())
    {
        failure = {ODT_ERR_NO_MEMORY, "no memory for the read buffer"};
        return false;
    }
    DxfParser<TextGroupReader> parser(reader, drawing, failure);
    return parser.Run();
}

// The same parser as for text, made for the binary reader, which starts at `offset`. The
// difference in values is settled in Real, Integer and Text, by the type each group carries.
bool ParseDxfBinary_G(FILE* file, std::uint64_t offset, OdtDrawing& drawing, LoadFailure& failure)
{
    BinaryGroupReader reader(file, offset);
    if (reader.OutOfMemory())
    {
        failure = {ODT_ERR_NO_MEMORY, "no memory for the read buffer"};
        return false;
    }
    DxfParser<BinaryGroupReader> parser(reader, drawing, failure);
    return parser.Run();
}

} // namespace kit
