// Readers that split a DXF file, text or binary, into group-code and value pairs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace kit
{

enum class ValueType : std::uint8_t
{
    k_Text,    // a text file's value line, converted on use
    k_String,  // a binary string
    k_Real,    // a binary double
    k_Integer, // a binary integer of any width
    k_Chunk    // a binary chunk (its bytes in m_Text)
};

struct Group
{
    int m_Code = 0;
    ValueType m_Type = ValueType::k_Text;
    std::string_view m_Text; // valid until the next read
    double m_Real = 0;
    std::int64_t m_Integer = 0;
};

enum class ReadStatus
{
    k_Pair,      // a pair was read
    k_End,       // the file ends where a pair would start
    k_Truncated, // the file ends inside a pair
    k_Bad        // malformed; the reader's message says what and where
};

// Longest value the readers take (a text line, a binary string): enough for any real drawing,
// and a bound on what a damaged file can make the kit hold at once.
inline constexpr std::size_t k_MaxValueLength = std::size_t(1) << 24;

// Text DXF read line by line through the read-line hook, whatever the line endings.
class TextGroupReader
{
public:
    explicit TextGroupReader(FILE* file);
    ~TextGroupReader();
    TextGroupReader(const TextGroupReader&) = delete;
    TextGroupReader& operator=(const TextGroupReader&) = delete;

    ReadStatus Next(Group& group);
    // Where the last pair started: "line N".
    std::string Where() const;
    const std::string& Message() const { return m_Message; }
    bool OutOfMemory() const { return !m_Buffer; }
    bool ReadError() const { return m_File && std::ferror(m_File); }

private:
    // Reads one line without its terminator; false at the end of the file.
    bool ReadLine(std::string_view& line);

    static constexpr int k_BufferSize = 4096;
    FILE* m_File;
    char* m_Buffer;
    std::string m_Long; // a line longer than the buffer, assembled
    std::uint64_t m_Line = 0;
    std::uint64_t m_PairLine = 0;
    std::string m_Message;
    bool m_TooLong = false;
};

// Binary DXF after its sentinel: 1-byte group codes (255 escapes a 2-byte one) in old files,
// 2-byte codes in newer ones; values typed by the group code's range.
class BinaryGroupReader
{
public:
    // `file` is positioned just after the sentinel, at byte `offset`.
    BinaryGroupReader(FILE* file, std::uint64_t offset);
    ~BinaryGroupReader();
    BinaryGroupReader(const BinaryGroupReader&) = delete;
    BinaryGroupReader& operator=(const BinaryGroupReader&) = delete;

    ReadStatus Next(Group& group);
    // Where the last pair started: "byte N".
    std::string Where() const;
    const std::string& Message() const { return m_Message; }
    bool OutOfMemory() const { return !m_Buffer; }
    bool ReadError() const { return m_ReadError; }

private:
    // Makes `count` bytes available at the read position; false when the file has fewer.
    bool Ensure(std::size_t count);
    bool Refill();
    ReadStatus Bad(std::string text);

    FILE* m_File;
    unsigned char* m_Buffer;
    std::size_t m_Capacity;
    std::size_t m_Position = 0; // read position in the buffer
    std::size_t m_Valid = 0;    // bytes held in the buffer
    std::uint64_t m_BufferOffset; // file offset of the buffer's first byte
    std::uint64_t m_PairOffset = 0;
    bool m_Eof = false;
    bool m_ReadError = false;
    int m_CodeWidth = 0; // 1 or 2, found at the first pair
    std::string m_Message;
};

// The sentinel that opens a binary DXF file.
inline constexpr char k_BinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
inline constexpr std::size_t k_BinarySentinelSize = 22; // with its closing NUL

} // namespace kit
