// The paged container of DWG files from R2004 on.
#include "DwgSections.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kit
{
namespace
{

// Largest section the reader assembles, and most pages it follows.
constexpr std::uint64_t k_MaxSectionSize = std::uint64_t(1) << 30;
// Largest page map or section map (real ones hold a few kilobytes).
constexpr std::uint32_t k_MaxSystemPageSize = 1u << 24;
// A section decompresses to this many times the file at most: a larger claim is damage, and
// would only cost memory.
constexpr std::uint64_t k_MaxExpansion = 256;
// Ends the page map loop in Open at 1,048,576 pages. A page listed after that gets no index entry,
// so a section that needs it fails in Read as missing from the file.
constexpr std::size_t k_MaxPages = 1u << 20;
// Largest page of a section (they hold 0x7400 bytes at most in practice).
constexpr std::uint32_t k_MaxPageSize = 1u << 20;

// Joins four bytes, lowest first, so p needs no alignment and the machine's byte order plays no
// part: 3B 0E 63 41 gives 0x41630E3B. The caller makes sure that four bytes are there.
std::uint32_t Long(const unsigned char* p)
{
    return p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
std::uint64_t LongLong(const unsigned char* p)
{
    return Long(p) | (std::uint64_t(Long(p + 4)) << 32);
}

// Reads the compressed stream one byte at a time; past its end every read fails.
class Input
{
public:
    Input(const unsigned char* data, std::size_t size) : m_Data(data), m_Size(size) {}
    bool Next(unsigned& byte)
    {
        if (m_At >= m_Size)
            return false;
        byte = m_Data[m_At++];
        return true;
    }
    bool Peek(unsigned& byte) const
    {
        if (m_At >= m_Size)
            return false;
        byte = m_Data[m_At];
        return true;
    }
    bool Take(std::size_t count, const unsigned char*& bytes)
    {
        // Comparing with what is left cannot overflow, as m_At stays within m_Size. A failed Take
        // consumes nothing.
        if (count > m_Size - m_At)
            return false;
        bytes = m_Data + m_At;
        m_At += count;
        return true;
    }

private:
    const unsigned char* m_Data;
    std::size_t m_Size;
    std::size_t m_At = 0;
};

// A long count: zero bytes add 255 each, the first other byte ends it.
bool LongCount(Input& in, std::size_t& count)
{
    unsigned byte = 0;
    count = 0;
    for (;;)
    {
        if (!in.Next(byte))
            return false;
        if (byte != 0)
            break;
        // The bytes 00 00 05 give 255 + 255 + 5 = 515.
        count += 0xFF;
        if (count > (std::size_t(1) << 32))
            return false;
    }
    count += byte;
    return true;
}

// The count of literal bytes that an opcode of 0x00 to 0x0F announces; 0 (and the byte left
// for the next opcode) for a larger one.
bool LiteralCount(Input& in, std::size_t& count)
{
    unsigned byte = 0;
    count = 0;
    // Running out of input is no error here: the count stays 0, and the loop in
    // DecompressDwgPage_G fails on its next opcode instead.
    if (!in.Peek(byte) || byte >= 0x10)
        return true;
    in.Next(byte);
    if (byte != 0)
    {
        // 0x01 announces 4 bytes and 0x0F announces 18. The long form after 0x00 carries on from
        // there: its smallest count, 1, gives 1 + 15 + 3 = 19.
        count = byte + 3;
        return true;
    }
    if (!LongCount(in, count))
        return false;
    count += 0x0F + 3;
    return true;
}

} // namespace

// After optional literals the stream alternates: an opcode tells how much earlier output to copy
// and from how far back, then more literals may follow. Success means that the end mark 0x11 was
// reached, not that outSize bytes were written. Bytes after the last write keep what the caller
// put there, so the callers here zero the buffer first.
bool DecompressDwgPage_G(const unsigned char* data, std::size_t inSize, unsigned char* out,
                         std::size_t outSize)
{
    Input in(data, inSize);
    std::size_t written = 0;
    auto literals = [&](std::size_t count)
    {
        const unsigned char* bytes = nullptr;
        if (count > outSize - written || !in.Take(count, bytes))
            return false;
        std::memcpy(out + written, bytes, count);
        written += count;
        return true;
    };
    std::size_t count = 0;
    if (!LiteralCount(in, count) || !literals(count))
        return false;
    for (;;)
    {
        unsigned opcode = 0;
        if (!in.Next(opcode))
            return false; // the stream ends with its end mark
        if (opcode == 0x11)
            break;
        std::size_t copy = 0, offset = 0;
        unsigned first = 0, second = 0;
        if (opcode >= 0x40)
        {
            // The short form needs two bytes in all. Opcode 0x5A followed by 0x03 gives copy 5 - 1
            // = 4, offset 3 * 4 + 2 = 14 and count 2: four bytes from 15 back, then two literals.
            copy = (opcode >> 4) - 1;
            if (!in.Next(second))
                return false;
            offset = (second << 2) | ((opcode & 0x0C) >> 2);
            count = opcode & 3;
        }
        else if (opcode >= 0x12 && opcode <= 0x1F)
            copy = (opcode & 0x0F) + 2;
        else if (opcode == 0x10)
        {
            if (!LongCount(in, copy))
                return false;
            copy += 9;
        }
        else if (opcode == 0x20)
        {
            if (!LongCount(in, copy))
                return false;
            // The largest direct form, 0x3F, copies 33 bytes; this one starts at 34, with a long
            // count of 1.
            copy += 0x21;
        }
        else if (opcode >= 0x21)
            copy = opcode - 0x1E;
        else
            return false; // 0x00 to 0x0F only start a stream
        if (opcode < 0x40)
        {
            if (!in.Next(first) || !in.Next(second))
                return false;
            // Two bytes hold a 14-bit offset above a two-bit literal count: 0x0D and 0x01 give 3 +
            // 64 = 67 and one literal. Opcodes below 0x20 reach further, their nearest copy
            // starting 0x4000 bytes back.
            offset = (first >> 2) | (second << 6);
            if (opcode < 0x20)
                offset += 0x3FFF;
            count = first & 3;
        }
        // The copy starts offset + 1 bytes back and may overlap what it writes.
        if (offset + 1 > written || copy > outSize - written)
            return false;
        const unsigned char* from = out + written - offset - 1;
        if (copy <= offset + 1)
            std::memcpy(out + written, from, copy);
        else
            for (std::size_t i = 0; i < copy; ++i) // a run that repeats what it writes
                out[written + i] = from[i];
        written += copy;
        // Zero in the two count bits hands the question to the next byte: below 0x10 it announces
        // literals, otherwise it stays in place as the next opcode.
        if (count == 0 && !LiteralCount(in, count))
            return false;
        if (!literals(count))
            return false;
    }
    return true;
}

// The first message stays, across later calls too. The result is false so that a caller can return
// it directly.
bool DwgSectionReader::Fail(std::string message)
{
    if (m_Message.empty())
        m_Message = std::move(message);
    return false;
}

// The header gives the page map's address, the page map turns page numbers into addresses, and the
// section map found through it lists each section's pages. Read works from the tables filled here,
// so Open has to succeed first.
bool DwgSectionReader::Open()
{
    if (m_File.size() < 0x100)
        return Fail("the file is too short for its header");
    // The header's second part is hidden under a fixed byte sequence.
    unsigned char header[0x6C];
    // The byte sequence is bits 16 to 23 of a linear congruential generator started at 1. Its
    // first step gives 0x29E2C0, so the first byte is XORed with 0x29.
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < sizeof header; ++i)
    {
        seed = seed * 0x343FD + 0x269EC3;
        header[i] = static_cast<unsigned char>(m_File[0x80 + i] ^ (seed >> 16));
    }
    // Twelve bytes are compared: the eleven letters and the zero that ends them.
    if (std::memcmp(header, "AcFssFcAJMB", 12) != 0)
        return Fail("the file header's hidden part has no signature");
    const std::uint32_t pageMapId = Long(header + 0x50);
    const std::uint64_t pageMapAddress = LongLong(header + 0x54) + 0x100;
    const std::uint32_t sectionMapId = Long(header + 0x5C);

    std::vector<unsigned char> map;
    if (!ReadSystemPage(pageMapAddress, 0x41630E3B, "page map", map))
        return false;
    // Pairs of page number and size, pages laid out one after the other from 0x100; a gap
    // (a negative number) has four more values.
    std::uint64_t address = 0x100;
    for (std::size_t at = 0; at + 8 <= map.size() && m_Pages.size() < k_MaxPages;)
    {
        const auto number = static_cast<std::int32_t>(Long(&map[at]));
        const std::uint32_t size = Long(&map[at + 4]);
        at += 8;
        // A repeated number keeps its first page. The index stored by emplace is the place that
        // push_back fills next, which keeps the two containers in step.
        if (number < 0)
            at += 16;
        else if (m_PageIndex.emplace(number, m_Pages.size()).second)
            m_Pages.push_back({number, address, size});
        // Gaps take room in the file as well, so they move the address too. Sizes 0x400 and 0x7400
        // put their pages at 0x100 and 0x500, and the next one at 0x7900.
        address += size;
    }
    (void)pageMapId;

    const Page* sectionMapPage = FindPage(sectionMapId);
    if (!sectionMapPage)
        return Fail("the page map lacks the section map (page " + std::to_string(sectionMapId) +
                    ")");
    std::vector<unsigned char> sections;
    if (!ReadSystemPage(sectionMapPage->m_Address, 0x4163003B, "section map", sections))
        return false;
    if (sections.size() < 20)
        return Fail("the section map is too short");
    const std::uint32_t count = Long(&sections[0]);
    std::size_t at = 20;
    // A section is a 96-byte record followed by 16 bytes per page. The checks keep `at` within the
    // map, so the subtractions cannot wrap, and a count too large for the map ends in a failure.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (sections.size() - at < 96)
            return Fail("the section map ends inside section " + std::to_string(i));
        Section section;
        section.m_Size = LongLong(&sections[at]);
        const std::uint32_t pages = Long(&sections[at + 8]);
        section.m_MaxPageSize = Long(&sections[at + 12]);
        section.m_Compressed = Long(&sections[at + 20]) == 2;
        const char* name = reinterpret_cast<const char*>(&sections[at + 32]);
        // The name field is 64 bytes wide and need not end in a zero when it is full.
        section.m_Name.assign(name, strnlen(name, 64));
        at += 96;
        // Dividing the room left avoids pages * 16, which could overflow 32 bits.
        if (pages > (sections.size() - at) / 16)
            return Fail("section " + section.m_Name + ": " + std::to_string(pages) +
                        " pages do not fit the section map");
        if (section.m_Size > k_MaxSectionSize || section.m_Size > k_MaxExpansion * m_File.size())
            return Fail("section " + section.m_Name + ": size " + std::to_string(section.m_Size) +
                        " beyond the reader's limit");
        for (std::uint32_t k = 0; k < pages; ++k, at += 16)
            section.m_Pages.push_back(
                {Long(&sections[at]), Long(&sections[at + 4]), LongLong(&sections[at + 8])});
        m_Sections.push_back(std::move(section));
    }
    return true;
}

// The pointer holds until m_Pages grows, which happens in Open's page map loop.
const DwgSectionReader::Page* DwgSectionReader::FindPage(std::int64_t number) const
{
    const auto found = m_PageIndex.find(number);
    return found != m_PageIndex.end() ? &m_Pages[found->second] : nullptr;
}

bool DwgSectionReader::ReadSystemPage(std::uint64_t address, std::uint32_t type, const char* what,
                                      std::vector<unsigned char>& bytes)
{
    if (address > m_File.size() || m_File.size() - address < 20)
        return Fail(std::string("the ") + what + " at " + std::to_string(address) +
                    " lies beyond the file");
    const unsigned char* head = m_File.data() + address;
    if (Long(head) != type)
        return Fail(std::string("the ") + what + " at " + std::to_string(address) +
                    " has a wrong page type");
    const std::uint32_t size = Long(head + 4);
    const std::uint32_t compressed = Long(head + 8);
    const std::uint32_t method = Long(head + 12);
    if (size > k_MaxSystemPageSize || compressed > m_File.size() - address - 20)
        return Fail(std::string("the ") + what + ": sizes " + std::to_string(size) + " and " +
                    std::to_string(compressed) + " do not fit the file");
    // Zeroed because the decompressed data may end before `size`.
    bytes.assign(size, 0);
    if (method != 2)
    {
        if (compressed < size)
            return Fail(std::string("the ") + what + " is shorter than its size");
        std::memcpy(bytes.data(), head + 20, size);
        return true;
    }
    if (!DecompressDwgPage_G(head + 20, compressed, bytes.data(), size))
        return Fail(std::string("the ") + what + " does not decompress");
    return true;
}

bool DwgSectionReader::Read(const std::string& name, std::vector<unsigned char>& bytes)
{
    // Names are compared exactly; of several sections with one name the last is taken.
    const Section* section = nullptr;
    for (const Section& candidate : m_Sections)
        if (candidate.m_Name == name)
            section = &candidate;
    if (!section)
        return Fail("the file has no section " + name);
    // A stretch that no page covers stays zero.
    bytes.assign(static_cast<std::size_t>(section->m_Size), 0);
    for (const SectionPage& piece : section->m_Pages)
    {
        const Page* page = FindPage(piece.m_Number);
        if (!page || page->m_Address > m_File.size() || m_File.size() - page->m_Address < 32)
            return Fail("section " + name + ": page " + std::to_string(piece.m_Number) +
                        " is missing from the file");
        // The page's header is masked with a value of its address.
        unsigned char head[32];
        // A page at 0x100 has the mask 0x4164526B, used for all eight values of its header.
        const std::uint32_t mask = 0x4164536Bu ^ static_cast<std::uint32_t>(page->m_Address);
        for (int i = 0; i < 8; ++i)
        {
            const std::uint32_t value = Long(m_File.data() + page->m_Address + 4 * i) ^ mask;
            for (int k = 0; k < 4; ++k)
                head[4 * i + k] = static_cast<unsigned char>(value >> (8 * k));
        }
        // Its data's size, and the page's size in the file (header and padding included);
        // every page but the last holds a whole page of the section.
        const std::uint32_t dataSize = Long(head + 8);
        const std::uint64_t start = Long(head + 16);
        const std::uint32_t pageSize = section->m_MaxPageSize;
        if (Long(head) != 0x4163043B || dataSize > m_File.size() - page->m_Address - 32 ||
            start > bytes.size() || pageSize > k_MaxPageSize)
            return Fail("section " + name + ": page " + std::to_string(piece.m_Number) + " at " +
                        std::to_string(page->m_Address) + " has a damaged header");
        const unsigned char* data = m_File.data() + page->m_Address + 32;
        // In a section of 0x7500 bytes with pages of 0x7400, the second page starts at 0x7400 and
        // keeps 0x100 bytes.
        const std::size_t kept = std::min<std::size_t>(pageSize, bytes.size() - start);
        if (!section->m_Compressed)
        {
            std::memcpy(bytes.data() + start, data, std::min<std::size_t>(dataSize, kept));
            continue;
        }
        // The last page may unpack to a full page, beyond the end of `bytes`, so each page is
        // unpacked here first and then cut to `kept`.
        m_Scratch.assign(pageSize, 0);
        if (!DecompressDwgPage_G(data, dataSize, m_Scratch.data(), pageSize))
            return Fail("section " + name + ": page " + std::to_string(piece.m_Number) +
                        " does not decompress");
        std::memcpy(bytes.data() + start, m_Scratch.data(), kept);
    }
    return true;
}

} // namespace kit
