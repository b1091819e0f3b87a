// Code-page tables from the kit's data file: names, lookup by name and byte mapping.
#pragma once

#include <cstdint>
#include <string>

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

private:
    std::uint16_t m_Units[42][256] = {};
    std::uint8_t m_Mapped[42][32] = {};
};

// The page number of a name, ASCII case ignored; -1 when unknown.
int FindCodePage_G(const char* name);

} // namespace kit
