// Writes the kit's data file adinit.dat: byte-to-UTF-16 and pair-to-UTF-16 tables per code page,
// taken from iconv.
#include "../CodePageNames.h"
#include "../DataFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace
{

// Appends the low byte first whatever the host's byte order: 0x041C becomes 1C 04. Bits above the
// sixteenth are dropped.
void PutU16(std::vector<unsigned char>& out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// Converts bytes to one UTF-16 unit. A byte that iconv finds incomplete on its own leads
// two-byte characters: `incomplete` tells it apart from a byte the page leaves undefined.
bool MapBytes(iconv_t converter, const unsigned char* bytes, size_t count, unsigned& unit,
              bool* incomplete = nullptr)
{
    // Returns the converter to its initial state, so a failed or incomplete earlier call cannot
    // affect this one. The count must be 1 or 2, the size of the input buffer.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {};
    std::memcpy(in, bytes, count);
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = count;
    size_t outLeft = sizeof out;
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
    {
        // EINVAL means the input ended in the middle of a character; an invalid sequence gives
        // EILSEQ. The flag is written only when this conversion fails, so the caller sets it to
        // false beforehand.
        if (incomplete)
            *incomplete = errno == EINVAL;
        return false;
    }
    // Flush any state a stateful converter holds back.
    if (iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return false;
    if (inLeft != 0 || sizeof out - outLeft != 2)
        return false; // no character, or one outside the 16-bit range
    unit = static_cast<unsigned>(out[0]) | (static_cast<unsigned>(out[1]) << 8);
    return true;
}

// The two-byte characters of one page: its lead bytes and the units of their pairs.
struct PairTable
{
    // Bit byte % 8 of element byte / 8 marks a lead byte. The n-th marked byte in ascending order
    // owns the n-th block of 256 units, and the blocks carry no lead byte themselves, so these
    // bits are the only way to find one.
    unsigned char m_LeadBits[kit::k_DataLeadBitsSize] = {};
    std::vector<unsigned> m_Units; // 256 per lead byte, 0 for no character
};

} // namespace

// Builds the whole file in memory: magic, version, page count, one fixed-size record per page,
// then the pair tables of all pages, and a checksum at the end. Nothing is opened for writing
// until the tables are complete. Returns 2 for wrong usage and 1 for a failure.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output adinit.dat>\n", argv[0]);
        return 2;
    }
    std::vector<unsigned char> out(kit::k_DataMagic, kit::k_DataMagic + 8);
    PutU32(out, kit::k_DataVersion);
    PutU32(out, kit::k_CodePageCount);
    // Held back until every page record is written, because the pair tables follow them in the
    // same page order.
    std::vector<PairTable> pairs;
    for (const kit::CodePageName& page : kit::k_CodePageNames)
    {
        pairs.emplace_back();
        // Zero-filled and copied one byte short, so the field always ends in a NUL; a longer name
        // is cut.
        char name[kit::k_DataNameSize] = {};
        std::strncpy(name, page.m_Name, sizeof name - 1);
        out.insert(out.end(), name, name + sizeof name);
        unsigned units[256] = {};
        // Tells an undefined byte from one that maps to U+0000, as both have unit 0. A lead byte
        // also keeps unit 0 and a clear bit here.
        unsigned char mapped[32] = {};
        iconv_t converter = reinterpret_cast<iconv_t>(-1);
        if (page.m_Iconv)
        {
            // Naming the byte order keeps iconv from writing a byte-order mark, whose two extra
            // bytes would fail the size check in MapBytes.
            converter = iconv_open("UTF-16LE", page.m_Iconv);
            if (converter == reinterpret_cast<iconv_t>(-1))
            {
                std::fprintf(stderr, "iconv lacks %s (%s): %s\n", page.m_Iconv, page.m_Name,
                             std::strerror(errno));
                return 1;
            }
        }
        for (unsigned byte = 0; byte < 256; ++byte)
        {
            bool ok = false;
            bool lead = false;
            if (page.m_Iconv)
            {
                const unsigned char in = static_cast<unsigned char>(byte);
                ok = MapBytes(converter, &in, 1, units[byte], &lead);
            }
            if (lead)
            {
                // Only pairs that make a character count; a lead without one stays unmarked.
                std::vector<unsigned> trails(256, 0);
                bool any = false;
                for (unsigned trail = 0; trail < 256; ++trail)
                {
                    const unsigned char in[2] = {static_cast<unsigned char>(byte),
                                                 static_cast<unsigned char>(trail)};
                    unsigned unit = 0;
                    // A pair that maps to U+0000 is left out because 0 stands for no character in
                    // the table.
                    if (MapBytes(converter, in, 2, unit) && unit != 0)
                    {
                        trails[trail] = unit;
                        any = true;
                    }
                }
                if (any)
                {
                    // For lead byte 0x81, which is 129, this sets bit 1 of element 16. Bytes are
                    // visited in ascending order, which keeps the blocks in step with the bits.
                    pairs.back().m_LeadBits[byte / 8] |=
                        static_cast<unsigned char>(1u << (byte % 8));
                    pairs.back().m_Units.insert(pairs.back().m_Units.end(), trails.begin(),
                                                trails.end());
                }
            }
            else if (std::strcmp(page.m_Name, "ascii") == 0 && byte < 0x80)
            {
                // ASCII bytes map to themselves without iconv. A page that has neither a converter
                // nor this rule still gets its record, with nothing mapped, so the page count
                // holds.
                units[byte] = byte;
                ok = true;
            }
            if (ok)
                mapped[byte / 8] =
                    static_cast<unsigned char>(mapped[byte / 8] | (1u << (byte % 8)));
        }
        if (page.m_Iconv)
            iconv_close(converter);
        for (unsigned unit : units)
            PutU16(out, unit);
        out.insert(out.end(), mapped, mapped + sizeof mapped);
    }
    for (const PairTable& table : pairs)
    {
        out.insert(out.end(), table.m_LeadBits, table.m_LeadBits + sizeof table.m_LeadBits);
        for (unsigned unit : table.m_Units)
            PutU16(out, unit);
    }
    // The checksum covers all bytes before it and is computed before its own four are appended, so
    // it has to come last.
    PutU32(out, kit::Crc32_G(out.data(), out.size()));
    if (out.size() > kit::GetDataFileLimit_G(kit::k_CodePageCount))
    {
        std::fprintf(stderr, "internal size mismatch\n");
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    // fclose belongs to the check because buffered bytes may reach the disk only then, and a full
    // disk can show up that late.
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
