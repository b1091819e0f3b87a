// Code-page tables from the kit's data file: names, lookup by name, byte and byte-pair mapping.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kit
{

class CodePageTables
{
public:
    // Reads and checks the data file. False with the reason in `error` when the file is
    // missing, unreadable, of another size or version, or its checksum or names do not match.
    bool Load(const char* path, std::string& error);

    // One byte through one page; false when the page has no character for it.
    bool Map(int page, unsigned code, std::uint16_t& wide) const;
    // A lead byte and its trail byte through a double-byte page; false when the pair is no
    // character of the page (every pair of a single-byte page).
    bool MapPair(int page, unsigned lead, unsigned trail, std::uint16_t& wide) const;

    // The bytes of every UTF-16 unit in one page, by unit: a byte b as b, a pair as lead << 8 |
    // trail, k_NoBytes where the page has no character for it. A single byte wins over a pair,
    // and the lowest byte or pair over others, where the page gives several one character.
    static constexpr std::uint16_t k_NoBytes = 0xFFFF;
    std::vector<std::uint16_t> MakeReverse(int page) const;

private:
    struct PairTable
    {
        std::array<std::int16_t, 256> m_LeadIndex{}; // a lead byte's row in m_Units, or -1
        std::vector<std::uint16_t> m_Units;          // 256 per lead byte; 0 for no character
    };

    bool LoadPairs(const unsigned char* bytes, std::size_t size, const std::string& where,
                   std::string& error);

    std::uint16_t m_Units[42][256] = {};
    std::uint8_t m_Mapped[42][32] = {};
    PairTable m_Pairs[42];
};

// The page number of a name, ASCII case ignored; -1 when unknown.
int FindCodePage_G(const char* name);

} // namespace kit
