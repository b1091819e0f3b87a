// Splitting text and binary DXF into pairs, with the position of each for error texts.
#include "GroupReaders.h"

#include "KitState.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace kit
{
namespace
{

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A short, printable quote of file text for an error message.
std::string Quote(std::string_view text)
{
    std::string quoted = "\"";
    std::size_t shown = 0;
    for (char c : text)
    {
        if (++shown > 40)
        {
            quoted += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F)
        {
            static const char k_Hex[] = "0123456789ABCDEF";
            quoted += "\\x";
            quoted += k_Hex[byte >> 4];
            quoted += k_Hex[byte & 15];
        }
        else
            quoted += c;
    }
    return quoted + "\"";
}

// Group codes a DXF file can hold; anything else is a value where a code belongs.
constexpr int k_MaxGroupCode = 1071;

} // namespace

// ---------------------------------------------------------------------------------------------
// Text

TextGroupReader::TextGroupReader(FILE* file)
    : m_File(file), m_Buffer(static_cast<char*>(std::malloc(k_BufferSize)))
{
}

TextGroupReader::~TextGroupReader()
{
    GetHooks_G().freeMemory(m_Buffer);
}

bool TextGroupReader::ReadLine(std::string_view& line)
{
    const OdtReadLineHook readLine = GetHooks_G().readLine;
    auto ends = [](const char* text, std::size_t length) {
        return length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r');
    };
    if (!readLine(m_Buffer, k_BufferSize, m_File))
        return false;
    ++m_Line;
    m_Buffer[k_BufferSize - 1] = '\0'; // whatever the hook did, the text ends inside the buffer
    std::size_t length = std::strlen(m_Buffer);
    if (ends(m_Buffer, length))
    {
        while (length > 0 && (m_Buffer[length - 1] == '\n' || m_Buffer[length - 1] == '\r'))
            --length;
        line = std::string_view(m_Buffer, length);
        return true;
    }
    // No line end yet: the rest of the line comes on the next calls, up to a line end or the
    // end of the file.
    m_Long.assign(m_Buffer, length);
    while (readLine(m_Buffer, k_BufferSize, m_File))
    {
        m_Buffer[k_BufferSize - 1] = '\0';
        length = std::strlen(m_Buffer);
        if (m_Long.size() + length > k_MaxValueLength)
        {
            m_TooLong = true;
            return false;
        }
        m_Long.append(m_Buffer, length);
        if (ends(m_Buffer, length))
            break;
    }
    while (!m_Long.empty() && (m_Long.back() == '\n' || m_Long.back() == '\r'))
        m_Long.pop_back();
    line = m_Long;
    return true;
}

ReadStatus TextGroupReader::Next(Group& group)
{
    std::string_view line;
    if (!ReadLine(line))
    {
        if (m_TooLong)
        {
            m_Message = "line " + std::to_string(m_Line + 1) + ": line longer than " +
                        std::to_string(k_MaxValueLength) + " bytes";
            return ReadStatus::k_Bad;
        }
        return ReadStatus::k_End;
    }
    m_PairLine = m_Line;
    if (m_Line == 1 && line.starts_with("\xEF\xBB\xBF"))
        line.remove_prefix(3); // a byte-order mark some writers put first
    const std::string_view codeText = TrimBlanks(line);
    int code = -1;
    const auto [end, error] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    if (error != std::errc() || end != codeText.data() + codeText.size() || codeText.empty())
    {
        m_Message = Where() + ": expected a group code, found " + Quote(line);
        return ReadStatus::k_Bad;
    }
    if (code < 0 || code > k_MaxGroupCode)
    {
        m_Message = Where() + ": group code " + std::to_string(code) + " out of range";
        return ReadStatus::k_Bad;
    }
    if (!ReadLine(line))
    {
        if (m_TooLong)
        {
            m_Message = "line " + std::to_string(m_Line + 1) + ": line longer than " +
                        std::to_string(k_MaxValueLength) + " bytes";
            return ReadStatus::k_Bad;
        }
        return ReadStatus::k_Truncated;
    }
    group.m_Code = code;
    group.m_Type = ValueType::k_Text;
    group.m_Text = line;
    return ReadStatus::k_Pair;
}

std::string TextGroupReader::Where() const
{
    return "line " + std::to_string(m_PairLine);
}

// ---------------------------------------------------------------------------------------------
// Binary

namespace
{

constexpr std::size_t k_BinaryBufferSize = std::size_t(1) << 20;

enum class BinaryType
{
    k_Unknown,
    k_String,
    k_Double,
    k_Int16,
    k_Int32,
    k_Int64,
    k_Byte,
    k_Chunk
};

BinaryType TypeOfCode(int code)
{
    if ((code >= 0 && code <= 9) || (code >= 100 && code <= 109) || (code >= 300 && code <= 309) ||
        (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
        (code >= 410 && code <= 419) || (code >= 430 && code <= 439) ||
        (code >= 470 && code <= 481) || code == 999 || (code >= 1000 && code <= 1003) ||
        (code >= 1005 && code <= 1009))
        return BinaryType::k_String;
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
        return BinaryType::k_Double;
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
        (code >= 370 && code <= 389) || (code >= 400 && code <= 409) ||
        (code >= 1060 && code <= 1070))
        return BinaryType::k_Int16;
    if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) ||
        code == 1071)
        return BinaryType::k_Int32;
    if (code >= 160 && code <= 169)
        return BinaryType::k_Int64;
    if (code >= 290 && code <= 299)
        return BinaryType::k_Byte;
    if ((code >= 310 && code <= 319) || code == 1004)
        return BinaryType::k_Chunk;
    return BinaryType::k_Unknown;
}

template <class T>
T LoadLittleEndian(const unsigned char* bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    T result;
    if constexpr (sizeof(T) == 8)
        std::memcpy(&result, &value, 8);
    else
        result = static_cast<T>(value);
    return result;
}

} // namespace

BinaryGroupReader::BinaryGroupReader(FILE* file, std::uint64_t offset)
    : m_File(file), m_Buffer(static_cast<unsigned char*>(std::malloc(k_BinaryBufferSize))),
      m_Capacity(k_BinaryBufferSize), m_BufferOffset(offset)
{
}

BinaryGroupReader::~BinaryGroupReader()
{
    GetHooks_G().freeMemory(m_Buffer);
}

bool BinaryGroupReader::Refill()
{
    if (m_Eof)
        return false;
    const std::size_t kept = m_Valid - m_Position;
    if (m_Position > 0)
    {
        // The kept tail moves to the front; the hook copies only regions that do not overlap.
        if (kept <= m_Position)
            GetHooks_G().memCopy(m_Buffer, m_Buffer + m_Position, kept);
        else
            std::memmove(m_Buffer, m_Buffer + m_Position, kept);
        m_BufferOffset += m_Position;
        m_Position = 0;
        m_Valid = kept;
    }
    if (m_Valid == m_Capacity)
    {
        // One value larger than the buffer (a long string): grow, within the value bound.
        if (m_Capacity >= k_MaxValueLength + 16)
            return false;
        const std::size_t capacity = m_Capacity * 2;
        auto* grown = static_cast<unsigned char*>(std::malloc(capacity));
        if (!grown)
            return false;
        GetHooks_G().memCopy(grown, m_Buffer, m_Valid);
        GetHooks_G().freeMemory(m_Buffer);
        m_Buffer = grown;
        m_Capacity = capacity;
    }
    const std::size_t got = std::fread(m_Buffer + m_Valid, 1, m_Capacity - m_Valid, m_File);
    if (got == 0)
    {
        m_Eof = true;
        m_ReadError = std::ferror(m_File) != 0;
        return false;
    }
    m_Valid += got;
    return true;
}

bool BinaryGroupReader::Ensure(std::size_t count)
{
    while (m_Valid - m_Position < count)
        if (!Refill())
            return false;
    return true;
}

ReadStatus BinaryGroupReader::Bad(std::string text)
{
    m_Message = Where() + ": " + std::move(text);
    return ReadStatus::k_Bad;
}

ReadStatus BinaryGroupReader::Next(Group& group)
{
    if (!m_Buffer)
        return ReadStatus::k_Bad;
    if (!Ensure(1))
        return ReadStatus::k_End;
    m_PairOffset = m_BufferOffset + m_Position;
    if (m_CodeWidth == 0)
    {
        // The first pair is 0 SECTION: a second zero byte can only be the high byte of a
        // two-byte code, since no value starts with a NUL.
        m_CodeWidth = (Ensure(2) && m_Buffer[m_Position] == 0 && m_Buffer[m_Position + 1] == 0) ? 2 : 1;
    }
    int code;
    if (m_CodeWidth == 2)
    {
        if (!Ensure(2))
            return ReadStatus::k_Truncated;
        code = LoadLittleEndian<std::int16_t>(m_Buffer + m_Position);
        m_Position += 2;
    }
    else
    {
        code = m_Buffer[m_Position++];
        if (code == 255)
        {
            if (!Ensure(2))
                return ReadStatus::k_Truncated;
            code = LoadLittleEndian<std::int16_t>(m_Buffer + m_Position);
            m_Position += 2;
        }
    }
    group.m_Code = code;
    switch (TypeOfCode(code))
    {
    case BinaryType::k_Unknown:
        return Bad("group code " + std::to_string(code) + " has no known value type");
    case BinaryType::k_String:
    {
        std::size_t searched = 0;
        for (;;)
        {
            const std::size_t held = m_Valid - m_Position;
            const void* nul = std::memchr(m_Buffer + m_Position + searched, 0, held - searched);
            if (nul)
            {
                const auto length = static_cast<std::size_t>(
                    static_cast<const unsigned char*>(nul) - (m_Buffer + m_Position));
                group.m_Type = ValueType::k_String;
                group.m_Text = std::string_view(reinterpret_cast<char*>(m_Buffer + m_Position), length);
                m_Position += length + 1;
                return ReadStatus::k_Pair;
            }
            searched = held;
            if (held > k_MaxValueLength)
                return Bad("string longer than " + std::to_string(k_MaxValueLength) + " bytes");
            if (!Refill())
                return m_Eof ? ReadStatus::k_Truncated
                             : Bad("string longer than " + std::to_string(k_MaxValueLength) + " bytes");
        }
    }
    case BinaryType::k_Double:
        if (!Ensure(8))
            return ReadStatus::k_Truncated;
        group.m_Type = ValueType::k_Real;
        group.m_Real = LoadLittleEndian<double>(m_Buffer + m_Position);
        m_Position += 8;
        return ReadStatus::k_Pair;
    case BinaryType::k_Int16:
        if (!Ensure(2))
            return ReadStatus::k_Truncated;
        group.m_Type = ValueType::k_Integer;
        group.m_Integer = LoadLittleEndian<std::int16_t>(m_Buffer + m_Position);
        m_Position += 2;
        return ReadStatus::k_Pair;
    case BinaryType::k_Int32:
        if (!Ensure(4))
            return ReadStatus::k_Truncated;
        group.m_Type = ValueType::k_Integer;
        group.m_Integer = LoadLittleEndian<std::int32_t>(m_Buffer + m_Position);
        m_Position += 4;
        return ReadStatus::k_Pair;
    case BinaryType::k_Int64:
        if (!Ensure(8))
            return ReadStatus::k_Truncated;
        group.m_Type = ValueType::k_Integer;
        group.m_Integer = LoadLittleEndian<std::int64_t>(m_Buffer + m_Position);
        m_Position += 8;
        return ReadStatus::k_Pair;
    case BinaryType::k_Byte:
        if (!Ensure(1))
            return ReadStatus::k_Truncated;
        group.m_Type = ValueType::k_Integer;
        group.m_Integer = m_Buffer[m_Position++];
        return ReadStatus::k_Pair;
    case BinaryType::k_Chunk:
    {
        if (!Ensure(1))
            return ReadStatus::k_Truncated;
        const std::size_t length = m_Buffer[m_Position];
        if (!Ensure(1 + length))
            return ReadStatus::k_Truncated;
        group.m_Type = ValueType::k_Chunk;
        group.m_Text = std::string_view(reinterpret_cast<char*>(m_Buffer + m_Position + 1), length);
        m_Position += 1 + length;
        return ReadStatus::k_Pair;
    }
    }
    return Bad("internal: unhandled value type");
}

std::string BinaryGroupReader::Where() const
{
    return "byte " + std::to_string(m_PairOffset);
}

} // namespace kit
