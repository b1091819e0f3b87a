// Loading and checking the data file's code-page tables.
#include "CodePages.h"

#include "CodePageNames.h"
#include "DataFile.h"
#include "KitState.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace kit
{
namespace
{

// Puts a little-endian value together byte by byte, so the host's byte order and alignment don't
// matter: 01 02 00 00 gives 0x0201, or 513. The casts come before the shifts because a byte
// promoted to int could be shifted into the sign bit.
std::uint32_t GetU32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Changes only A to Z and ignores the locale, which tolower would follow.
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Reads the whole file, then checks length, magic, version, page count and checksum before any
// table is touched. A later failure, in a page name or the two-byte tables, can leave the tables
// partly overwritten, so their contents count only after a true result.
bool CodePageTables::Load(const char* path, std::string& error)
{
    const std::string where = std::string("data file \"") + (path ? path : "") + "\"";
    const OdtHooks& hooks = GetHooks_G();
    FILE* file = path ? hooks.openFile(path) : nullptr;
    if (!file)
    {
        error = where + " cannot be opened";
        return false;
    }
    // The file is well under a megabyte, the format's limit several: read it in pieces, and one
    // byte past the limit tells a file that is too long.
    const std::size_t limit = GetDataFileLimit_G(k_CodePageCount);
    std::vector<unsigned char> bytes;
    std::size_t got = 0;
    for (std::size_t piece = 1 << 16; got <= limit;)
    {
        // With a limit of 100000 the buffer would grow to 65536 and then to 100001 bytes; filling
        // the last byte ends the loop and fails the length check below. A short read ends it
        // sooner.
        bytes.resize(std::min(got + piece, limit + 1));
        const std::size_t read = std::fread(bytes.data() + got, 1, bytes.size() - got, file);
        got += read;
        if (got < bytes.size())
            break;
    }
    std::fclose(file);
    bytes.resize(got);
    const std::size_t tablesEnd = GetDataTablesSize_G(k_CodePageCount);
    // The lower bound covers the fixed tables and the four checksum bytes, so the fixed offsets
    // used below stay inside the buffer and the size passed to LoadPairs cannot wrap.
    if (got < tablesEnd + 4 || got > limit)
    {
        error = where + " is damaged: " + std::to_string(got) + " bytes";
        return false;
    }
    if (std::memcmp(bytes.data(), k_DataMagic, sizeof k_DataMagic) != 0)
    {
        error = where + " is not the kit's data file";
        return false;
    }
    if (GetU32(bytes.data() + 8) != k_DataVersion || GetU32(bytes.data() + 12) != k_CodePageCount)
    {
        error = where + " has another version or page count";
        return false;
    }
    if (GetU32(bytes.data() + got - 4) != Crc32_G(bytes.data(), got - 4))
    {
        error = where + " is damaged: checksum mismatch";
        return false;
    }
    for (int page = 0; page < k_CodePageCount; ++page)
    {
        const unsigned char* record = bytes.data() + k_DataHeaderSize + page * k_DataPageSize;
        // The extra zero byte ends the name even when it fills its whole field.
        char name[k_DataNameSize + 1] = {};
        std::memcpy(name, record, k_DataNameSize);
        // A page's number is its position in k_CodePageNames, so the records must come in that
        // same order.
        if (std::strcmp(name, k_CodePageNames[page].m_Name) != 0)
        {
            error = where + " is damaged: page " + std::to_string(page) + " is not \"" +
                    k_CodePageNames[page].m_Name + "\"";
            return false;
        }
        for (int code = 0; code < 256; ++code)
        {
            const unsigned char* unit = record + k_DataNameSize + 2 * code;
            m_Units[page][code] = static_cast<std::uint16_t>(unit[0] | (unit[1] << 8));
        }
        // The 256 two-byte units take 512 bytes; the 32 bytes after them hold one bit per code.
        std::memcpy(m_Mapped[page], record + k_DataNameSize + 512, 32);
    }
    return LoadPairs(bytes.data() + tablesEnd, got - 4 - tablesEnd, where, error);
}

// For each page, reads a bit set of lead bytes and then 256 units for each lead that is set. Pages
// therefore differ in length, and a page's place is known only by walking through those before it.
bool CodePageTables::LoadPairs(const unsigned char* bytes, std::size_t size,
                               const std::string& where, std::string& error)
{
    std::size_t at = 0;
    for (int page = 0; page < k_CodePageCount; ++page)
    {
        PairTable& table = m_Pairs[page];
        table.m_LeadIndex.fill(-1);
        table.m_Units.clear();
        // at never passes size, so comparing the remainder avoids both a wrapped subtraction and
        // an overflowing sum.
        if (size - at < k_DataLeadBitsSize)
        {
            error = where + " is damaged: the two-byte tables end early";
            return false;
        }
        const unsigned char* bits = bytes + at;
        at += k_DataLeadBitsSize;
        int leads = 0;
        // Leads are numbered in rising order of the set bits: if only 0x81 and 0x83 are set, they
        // get 0 and 1 and the others stay -1. Lead 0x81 is bit 1 of byte 16.
        for (int lead = 0; lead < 256; ++lead)
            if (bits[lead / 8] & (1u << (lead % 8)))
                table.m_LeadIndex[static_cast<std::size_t>(lead)] =
                    static_cast<std::int16_t>(leads++);
        const std::size_t unitsSize = static_cast<std::size_t>(leads) * k_DataLeadSize;
        if (size - at < unitsSize)
        {
            error = where + " is damaged: the two-byte tables end early";
            return false;
        }
        table.m_Units.resize(static_cast<std::size_t>(leads) * 256);
        for (std::size_t i = 0; i < table.m_Units.size(); ++i)
            table.m_Units[i] =
                static_cast<std::uint16_t>(bytes[at + 2 * i] | (bytes[at + 2 * i + 1] << 8));
        at += unitsSize;
    }
    if (at != size)
    {
        error = where + " is damaged: " + std::to_string(size - at) + " bytes too many";
        return false;
    }
    return true;
}

// The bit set, not the unit's value, decides whether a code is mapped, so a code can map to unit
// 0. On false, wide is left unchanged.
bool CodePageTables::Map(int page, unsigned code, std::uint16_t& wide) const
{
    if (page < 0 || page >= k_CodePageCount || code > 255)
        return false;
    if (!(m_Mapped[page][code / 8] & (1u << (code % 8))))
        return false;
    wide = m_Units[page][code];
    return true;
}

// Here a unit of 0 means that the pair is unmapped, unlike in Map. A lead with index 1 and trail
// 0x40 reads unit 1 * 256 + 64 = 320.
bool CodePageTables::MapPair(int page, unsigned lead, unsigned trail, std::uint16_t& wide) const
{
    if (page < 0 || page >= k_CodePageCount || lead > 255 || trail > 255)
        return false;
    const PairTable& table = m_Pairs[page];
    const int index = table.m_LeadIndex[lead];
    if (index < 0)
        return false;
    const std::uint16_t unit = table.m_Units[static_cast<std::size_t>(index) * 256 + trail];
    if (unit == 0)
        return false;
    wide = unit;
    return true;
}

// Builds a table indexed by 16-bit unit that gives the bytes for it, or k_NoBytes. Where several
// codes map to one unit the first stays: single bytes win over pairs, and lower codes over higher
// ones. An unknown page gives a table without any bytes.
std::vector<std::uint16_t> CodePageTables::MakeReverse(int page) const
{
    std::vector<std::uint16_t> reverse(0x10000, k_NoBytes);
    if (page < 0 || page >= k_CodePageCount)
        return reverse;
    for (unsigned code = 0; code < 256; ++code)
    {
        std::uint16_t unit = 0;
        if (Map(page, code, unit) && reverse[unit] == k_NoBytes)
            reverse[unit] = static_cast<std::uint16_t>(code);
    }
    // Pairs come out at 0x100 and above, apart from single bytes; lead 0xFF with trail 0xFF
    // would be k_NoBytes, and no page leads with 0xFF.
    for (unsigned lead = 1; lead < 0xFF; ++lead)
        for (unsigned trail = 0; trail < 256; ++trail)
        {
            std::uint16_t unit = 0;
            if (MapPair(page, lead, trail, unit) && reverse[unit] == k_NoBytes)
                reverse[unit] = static_cast<std::uint16_t>(lead << 8 | trail);
        }
    return reverse;
}

// Returns the page's index, or -1 for null or an unknown name. Only the argument is folded, so the
// names in k_CodePageNames must stay in lower case to be found.
int FindCodePage_G(const char* name)
{
    if (!name)
        return -1;
    for (int page = 0; page < k_CodePageCount; ++page)
    {
        const char* known = k_CodePageNames[page].m_Name;
        std::size_t i = 0;
        // A shorter argument stops the loop at its terminating zero, so nothing past it is read:
        // "DOS43" stops against the 7 of "dos437". Both strings must end together to match.
        while (known[i] && FoldAscii(name[i]) == known[i])
            ++i;
        if (!known[i] && !name[i])
            return page;
    }
    return -1;
}

} // namespace kit
