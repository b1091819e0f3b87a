// Loading and checking the data file's code-page tables.
#include "CodePages.h"

#include "CodePageNames.h"
#include "DataFile.h"
#include "KitState.h"

#include <cstring>
#include <memory>
#include <vector>

namespace kit
{
namespace
{

std::uint32_t GetU32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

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
    const std::size_t expected = GetDataFileSize_G(k_CodePageCount);
    std::vector<unsigned char> bytes(expected + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != expected)
    {
        error = where + " is damaged: " + std::to_string(got) + " bytes where " +
                std::to_string(expected) + " belong";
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
    if (GetU32(bytes.data() + expected - 4) != Crc32_G(bytes.data(), expected - 4))
    {
        error = where + " is damaged: checksum mismatch";
        return false;
    }
    for (int page = 0; page < k_CodePageCount; ++page)
    {
        const unsigned char* record = bytes.data() + k_DataHeaderSize + page * k_DataPageSize;
        char name[k_DataNameSize + 1] = {};
        std::memcpy(name, record, k_DataNameSize);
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
        std::memcpy(m_Mapped[page], record + k_DataNameSize + 512, 32);
    }
    return true;
}

bool CodePageTables::Map(int page, unsigned code, std::uint16_t& wide) const
{
    if (page < 0 || page >= k_CodePageCount || code > 255)
        return false;
    if (!(m_Mapped[page][code / 8] & (1u << (code % 8))))
        return false;
    wide = m_Units[page][code];
    return true;
}

int FindCodePage_G(const char* name)
{
    if (!name)
        return -1;
    for (int page = 0; page < k_CodePageCount; ++page)
    {
        const char* known = k_CodePageNames[page].m_Name;
        std::size_t i = 0;
        while (known[i] && FoldAscii(name[i]) == known[i])
            ++i;
        if (!known[i] && !name[i])
            return page;
    }
    return -1;
}

} // namespace kit
