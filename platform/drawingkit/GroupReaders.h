// Readers that split a DXF file, text or binary, into group-code and value pairs.
#pragma once

#include "drawingkit/odt.h"

#include "ParseNumber.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// File text as an error message may show it: in double quotes, at most k_QuotedLength bytes,
// with every byte outside printable ASCII written as \xNN and a quote or backslash escaped.
inline constexpr std::size_t k_QuotedLength = 40;
std::string QuoteFileText_G(std::string_view text);

// Group codes a DXF file can hold; anything else is a value where a code belongs.
inline constexpr int k_MaxGroupCode = 1071;

namespace reader_detail
{

// Value encodings of binary DXF by group-code range.
enum class BinaryType : std::uint8_t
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

constexpr BinaryType ClassifyCode(int code)
{
    auto in = [code](int low, int high) { return code >= low && code <= high; };
    if (in(0, 9) || in(100, 109) || in(300, 309) || in(320, 369) || in(390, 399) || in(410, 419) ||
        in(430, 439) || in(470, 481) || code == 999 || in(1000, 1003) || in(1005, 1009))
        return BinaryType::k_String;
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return BinaryType::k_Double;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) ||
        in(1060, 1070))
        return BinaryType::k_Int16;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071)
        return BinaryType::k_Int32;
    if (in(160, 169))
        return BinaryType::k_Int64;
    if (in(290, 299))
        return BinaryType::k_Byte;
    if (in(310, 319) || code == 1004)
        return BinaryType::k_Chunk;
    return BinaryType::k_Unknown;
}

// The value type of every group code, looked up once per pair.
inline constexpr auto k_CodeTypes = []
{
    std::array<BinaryType, k_MaxGroupCode + 1> types{};
    for (int code = 0; code <= k_MaxGroupCode; ++code)
        types[static_cast<std::size_t>(code)] = ClassifyCode(code);
    return types;
}();

inline BinaryType TypeOfCode(int code)
{
    return (code >= 0 && code <= k_MaxGroupCode) ? k_CodeTypes[static_cast<std::size_t>(code)]
                                                 : BinaryType::k_Unknown;
}

template <class T> T LoadLittleEndian(const unsigned char* bytes)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        T result;
        std::memcpy(&result, bytes, sizeof result);
        return result;
    }
    else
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
}

#if defined(__SSE2__)
// Bit i set when byte i of the 32 at p is a CR or an LF.
inline std::uint32_t LineEndMask32(const unsigned char* p)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const auto lowMask = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(low, lf), _mm_cmpeq_epi8(low, cr))));
    const auto highMask = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(high, lf), _mm_cmpeq_epi8(high, cr))));
    return lowMask | (highMask << 16);
}
#endif

// The length of the NUL-ended string at p when its NUL is among the `held` bytes there (and
// the string within the value bound), or -1. Up to 16 bytes from p may be read whatever is held.
inline std::ptrdiff_t HeldStringLength(const unsigned char* p, std::size_t held)
{
#if defined(__SSE2__)
    // Most strings (handles, layer and class names) end within 16 bytes.
    if (const auto nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128())));
        nuls != 0)
    {
        const auto length = static_cast<std::size_t>(std::countr_zero(nuls));
        return length < held ? static_cast<std::ptrdiff_t>(length) : -1;
    }
#endif
    const void* nul = std::memchr(p, 0, held);
    if (!nul)
        return -1;
    const auto length = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - p);
    return length <= k_MaxValueLength ? static_cast<std::ptrdiff_t>(length) : -1;
}

inline bool IsLineEnd(unsigned char c)
{
    return c == '\n' || c == '\r';
}

} // namespace reader_detail

// A window on a file read in large blocks: the bytes from the read position on, grown on
// demand (up to the value bound) when one value needs more than the window holds.
class ByteWindow
{
public:
    // `file` is positioned at byte `offset`. With a read-line hook the window is filled with the
    // lines the hook returns, each ended by one LF (its own CR or LF), instead of with the
    // file's bytes.
    ByteWindow(FILE* file, std::uint64_t offset, OdtReadLineHook readLine = nullptr);
    ~ByteWindow();
    ByteWindow(const ByteWindow&) = delete;
    ByteWindow& operator=(const ByteWindow&) = delete;

    bool OutOfMemory() const { return !m_Buffer; }
    bool ReadError() const { return m_ReadError; }
    bool AtEnd() const { return m_Eof; }

    // The held bytes from the read position; k_Padding bytes after them may be read too.
    const unsigned char* Data() const { return m_Buffer + m_Position; }
    std::size_t Held() const { return m_Valid - m_Position; }
    void Skip(std::size_t count) { m_Position += count; }
    // File offset of the read position.
    std::uint64_t Offset() const { return m_BufferOffset + m_Position; }

    // Makes `count` bytes available at the read position; false when the file has fewer.
    bool Ensure(std::size_t count)
    {
        while (m_Valid - m_Position < count)
            if (!Refill())
                return false;
        return true;
    }
    // Reads more of the file behind the held bytes; false at the end of the file, on a read
    // error, or when the held bytes already fill the largest window.
    bool Refill();

    // Readable bytes past the held ones, so that block scans may overrun the end.
    static constexpr std::size_t k_Padding = 16;

private:
    void FillFromLines();
    // Moves the text a read-line hook left in `line` (a room of `room` bytes) into the window;
    // false at the end of the text or when the hook wrote no NUL (a read error then).
    bool TakeHookText(unsigned char* line, std::size_t room);

    FILE* m_File;
    OdtReadLineHook m_ReadLine;
    std::unique_ptr<unsigned char[]> m_LineRoom; // where the read-line hook writes
    unsigned char* m_Buffer;
    std::size_t m_Capacity;
    std::size_t m_Position = 0;   // read position in the buffer
    std::size_t m_Valid = 0;      // bytes held in the buffer
    std::uint64_t m_BufferOffset; // file offset of the buffer's first byte
    bool m_Eof = false;
    bool m_ReadError = false;
};

// Text DXF, line by line, whatever the line endings (CR, LF, CR LF and LF CR end a line). The
// lines are split from large blocks: of the file itself while the installed read-line hook is
// the kit's own, otherwise of the lines that hook returns, gathered in order.
class TextGroupReader
{
public:
    explicit TextGroupReader(FILE* file);

    [[gnu::always_inline]] ReadStatus Next(Group& group)
    {
#if defined(__SSE2__)
        if (m_Line > 0 && m_Window.Held() > 32)
        {
            // Most pairs: a short code line and a short value line, both in 32 bytes.
            using namespace reader_detail;
            const unsigned char* p = m_Window.Data();
            const std::uint32_t ends = LineEndMask32(p);
            const int codeEnd = ends ? std::countr_zero(ends) : 32;
            if (codeEnd == 3)
            {
                // Three characters: blanks, then at least one digit ("  0", " 10", "330").
                const unsigned d0 = static_cast<unsigned>(p[0] - '0');
                const unsigned d1 = static_cast<unsigned>(p[1] - '0');
                const unsigned d2 = static_cast<unsigned>(p[2] - '0');
                const bool blank0 = p[0] == ' ';
                const bool blank1 = p[1] == ' ';
                const bool digits = d2 <= 9 && (blank1 ? blank0 : d1 <= 9) && (blank0 || d0 <= 9);
                const int code = (blank0 ? 0 : static_cast<int>(d0) * 100) +
                                 (blank1 ? 0 : static_cast<int>(d1) * 10) + static_cast<int>(d2);
                int value = codeEnd + 1;
                if (IsLineEnd(p[value]) && p[value] != p[codeEnd])
                    ++value; // the partner of CR LF or LF CR
                const std::uint32_t later = ends & ~((std::uint32_t(1) << value) - 1);
                if (digits && later)
                {
                    const int valueEnd = std::countr_zero(later);
                    int after = valueEnd + 1;
                    if (IsLineEnd(p[after]) && p[after] != p[valueEnd])
                        ++after;
                    m_PairLine = m_Line + 1;
                    m_Line += 2;
                    group.m_Code = code;
                    group.m_Type = ValueType::k_Text;
                    group.m_Text = std::string_view(reinterpret_cast<const char*>(p + value),
                                                    static_cast<std::size_t>(valueEnd - value));
                    m_Window.Skip(static_cast<std::size_t>(after));
                    return ReadStatus::k_Pair;
                }
            }
        }
#endif
        return NextSlow(group);
    }

    // Takes the next pair only when it is `code` (below 1000) with a plain decimal number,
    // written the usual way; otherwise false, and the pair is left for Next. A pair taken so is
    // never the subject of an error, so Where keeps naming the last pair Next read.
    [[gnu::always_inline]] bool TryReal(int code, double& value)
    {
#if defined(__SSE2__)
        using namespace reader_detail;
        if (m_Line == 0 || m_Window.Held() <= 32)
            return false;
        const unsigned char* p = m_Window.Data();
        const char expected[3] = {code >= 100 ? static_cast<char>('0' + code / 100) : ' ',
                                  code >= 10 ? static_cast<char>('0' + code / 10 % 10) : ' ',
                                  static_cast<char>('0' + code % 10)};
        if (p[0] != static_cast<unsigned char>(expected[0]) ||
            p[1] != static_cast<unsigned char>(expected[1]) ||
            p[2] != static_cast<unsigned char>(expected[2]) || !IsLineEnd(p[3]))
            return false;
        const std::uint32_t ends = LineEndMask32(p);
        int start = 4;
        if (IsLineEnd(p[4]) && p[4] != p[3])
            ++start;
        const std::uint32_t later = ends & ~((std::uint32_t(1) << start) - 1);
        if (!later)
            return false;
        const int stop = std::countr_zero(later);
        double parsed;
        if (!ParseDecimalFast(reinterpret_cast<const char*>(p + start),
                              static_cast<std::size_t>(stop - start), parsed))
            return false;
        int after = stop + 1;
        if (IsLineEnd(p[after]) && p[after] != p[stop])
            ++after;
        value = parsed;
        m_Line += 2;
        m_Window.Skip(static_cast<std::size_t>(after));
        return true;
#else
        (void)code;
        (void)value;
        return false;
#endif
    }

    // Where the last pair started: "line N".
    std::string Where() const;
    const std::string& Message() const
    {
        return m_Message;
    }
    bool OutOfMemory() const
    {
        return m_Window.OutOfMemory();
    }
    bool ReadError() const
    {
        return m_Window.ReadError();
    }

private:
    // Reads one line without its terminator; false at the end of the file (or, with
    // m_TooLong set, at a line longer than the value bound).
    bool ReadLine(std::string_view& line);
    ReadStatus NextSlow(Group& group);
    ReadStatus TooLong();

    ByteWindow m_Window;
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
    BinaryGroupReader(FILE* file, std::uint64_t offset) : m_Window(file, offset) {}

    [[gnu::always_inline]] ReadStatus Next(Group& group)
    {
        using namespace reader_detail;
        if (m_CodeWidth == 2 && m_Window.Held() >= 10)
        {
            // Two-byte codes with a fixed-size value, or a string held whole.
            const unsigned char* p = m_Window.Data();
            const int code = LoadLittleEndian<std::int16_t>(p);
            switch (TypeOfCode(code))
            {
            case BinaryType::k_Double:
                return Fixed<double>(group, code, ValueType::k_Real);
            case BinaryType::k_Int16:
                return Fixed<std::int16_t>(group, code, ValueType::k_Integer);
            case BinaryType::k_Int32:
                return Fixed<std::int32_t>(group, code, ValueType::k_Integer);
            case BinaryType::k_String:
            {
                // The window's padding makes the 16 bytes after the code readable.
                const std::ptrdiff_t length = HeldStringLength(p + 2, m_Window.Held() - 2);
                if (length >= 0)
                {
                    m_PairOffset = m_Window.Offset();
                    group.m_Code = code;
                    group.m_Type = ValueType::k_String;
                    group.m_Text = std::string_view(reinterpret_cast<const char*>(p + 2),
                                                    static_cast<std::size_t>(length));
                    m_Window.Skip(static_cast<std::size_t>(length) + 3);
                    return ReadStatus::k_Pair;
                }
                break;
            }
            default:
                break;
            }
        }
        return NextSlow(group);
    }

    // Takes the next pair only when it is `code` with a finite double; otherwise false, and the
    // pair is left for Next. Where keeps naming the last pair Next read, as in the text reader.
    [[gnu::always_inline]] bool TryReal(int code, double& value)
    {
        using namespace reader_detail;
        if (m_CodeWidth != 2 || m_Window.Held() < 10)
            return false;
        const unsigned char* p = m_Window.Data();
        if (LoadLittleEndian<std::uint16_t>(p) != code)
            return false;
        const double parsed = LoadLittleEndian<double>(p + 2);
        if (!std::isfinite(parsed))
            return false;
        value = parsed;
        m_Window.Skip(10);
        return true;
    }
    // Where the last pair started: "byte N".
    std::string Where() const;
    const std::string& Message() const { return m_Message; }
    bool OutOfMemory() const { return m_Window.OutOfMemory(); }
    bool ReadError() const { return m_Window.ReadError(); }

private:
    ReadStatus NextSlow(Group& group);
    ReadStatus Bad(std::string text);
    ReadStatus String(Group& group);

    // A pair of a two-byte code and a value of type T, wholly held.
    template <class T>
    [[gnu::always_inline]] ReadStatus Fixed(Group& group, int code, ValueType type)
    {
        const T value = reader_detail::LoadLittleEndian<T>(m_Window.Data() + 2);
        m_PairOffset = m_Window.Offset();
        group.m_Code = code;
        group.m_Type = type;
        if constexpr (std::is_floating_point_v<T>)
            group.m_Real = value;
        else
            group.m_Integer = value;
        m_Window.Skip(2 + sizeof(T));
        return ReadStatus::k_Pair;
    }

    ByteWindow m_Window;
    std::uint64_t m_PairOffset = 0;
    int m_CodeWidth = 0; // 1 or 2, found at the first pair
    std::string m_Message;
};

// The sentinel that opens a binary DXF file.
inline constexpr char k_BinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
inline constexpr std::size_t k_BinarySentinelSize = 22; // with its closing NUL

} // namespace kit
