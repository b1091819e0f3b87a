// The paged, compressed container of DWG files from R2004 on: its encrypted file header, page
// map, section map and the pages of each section, decompressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kit
{

// Decompresses one page into `out` (of the page's stated size). False when the data is
// malformed: a copy reaching before the start, or beyond either end.
bool DecompressDwgPage_G(const unsigned char* in, std::size_t inSize, unsigned char* out,
                         std::size_t outSize);

// The sections of a DWG file of R2004 or later, by name, each decompressed whole.
class DwgSectionReader
{
public:
    explicit DwgSectionReader(const std::vector<unsigned char>& file) : m_File(file) {}

    // Reads the file header, page map and section map; false with the message set.
    bool Open();
    // The section's bytes; false with the message set when it is missing or damaged.
    bool Read(const std::string& name, std::vector<unsigned char>& bytes);
    const std::string& Message() const { return m_Message; }

private:
    struct Page
    {
        std::int64_t m_Number;
        std::uint64_t m_Address;
        std::uint64_t m_Size;
    };
    struct SectionPage
    {
        std::uint32_t m_Number;
        std::uint32_t m_DataSize;
        std::uint64_t m_Offset;
    };
    struct Section
    {
        std::string m_Name;
        std::uint64_t m_Size = 0;
        std::uint32_t m_MaxPageSize = 0;
        bool m_Compressed = false;
        std::vector<SectionPage> m_Pages;
    };
    bool Fail(std::string message);
    // A page of the page map or section map: a plain header, then compressed data.
    bool ReadSystemPage(std::uint64_t address, std::uint32_t type, const char* what,
                        std::vector<unsigned char>& bytes);
    const Page* FindPage(std::int64_t number) const;

    const std::vector<unsigned char>& m_File;
    std::vector<Page> m_Pages;
    std::unordered_map<std::int64_t, std::size_t> m_PageIndex; // by page number
    std::vector<Section> m_Sections;
    std::vector<unsigned char> m_Scratch; // one decompressed page
    std::string m_Message;
};

} // namespace kit
