// Layout of the kit's data file adinit.dat, shared by its generator and the kit's loader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/*
 * All numbers little-endian.
 *
 *   header   magic "KSDKDAT\0" (8 bytes), format version (u32), page count (u32)
 *   pages    page count times: name (16 bytes, NUL padded), 256 UTF-16 units (u16 each),
 *            mapped bits (32 bytes, bit b of byte b / 8 set when byte b maps)
 *   pairs    page count times: lead bits (32 bytes, bit b set when byte b leads two-byte
 *            characters of the page), then for each lead byte in increasing order the
 *            UTF-16 units of its 256 trail bytes (u16 each, 0 where the pair is no character)
 *   trailer  CRC-32 (IEEE, reflected) of every byte before it (u32)
 */
namespace kit
{

inline constexpr char k_DataMagic[8] = {'K', 'S', 'D', 'K', 'D', 'A', 'T', '\0'};
inline constexpr std::uint32_t k_DataVersion = 2;
inline constexpr std::size_t k_DataHeaderSize = 16;
inline constexpr std::size_t k_DataNameSize = 16;
inline constexpr std::size_t k_DataPageSize = k_DataNameSize + 256 * 2 + 32;

inline constexpr std::size_t k_DataLeadBitsSize = 32;
inline constexpr std::size_t k_DataLeadSize = 256 * 2;

// The size of the header and the single-byte tables, which come first.
inline constexpr std::size_t GetDataTablesSize_G(std::size_t pages)
{
    return k_DataHeaderSize + pages * k_DataPageSize;
}

// The largest file the format allows: every byte of every page a lead byte.
inline constexpr std::size_t GetDataFileLimit_G(std::size_t pages)
{
    return GetDataTablesSize_G(pages) + pages * (k_DataLeadBitsSize + 256 * k_DataLeadSize) + 4;
}

// One entry per byte value: the data file is read at every start-up, and the bit-by-bit form
// took milliseconds over the two-byte tables.
inline constexpr auto k_Crc32Table = []
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte)
    {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        table[byte] = crc;
    }
    return table;
}();

inline std::uint32_t Crc32_G(const unsigned char* bytes, std::size_t length)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ k_Crc32Table[(crc ^ bytes[i]) & 0xFFu];
    return ~crc;
}

} // namespace kit
