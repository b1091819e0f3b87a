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
