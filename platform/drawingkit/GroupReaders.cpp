// Splitting text and binary DXF into pairs, with the position of each for error texts.
#include "GroupReaders.h"

#include "KitState.h"
#include "ParseNumber.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit
{
std::string QuoteFileText_G(std::string_view text)
{
    std::string quoted = "\"";
    std::size_t shown = 0;
    for (char c : text)
    {
        if (++shown > k_QuotedLength)
        {
            quoted += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F)
        {
            // Control bytes could steer a terminal, and a cut could split a multibyte character.
            static const char k_Hex[] = "0123456789ABCDEF";
            quoted += "\\x";
            quoted += k_Hex[byte >> 4];
            quoted += k_Hex[byte & 15];
        }
        else
        {
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
    }
    return quoted + "\"";
}

// ---------------------------------------------------------------------------------------------
// Blocks

namespace
{

constexpr std::size_t k_BlockSize = std::size_t(1) << 20;

// The first CR or LF in [p, end) (or NUL too, with t_AtNul), or end; may read up to
// ByteWindow::k_Padding bytes past end.
template <bool t_AtNul = false>
const unsigned char* FindLineEnd(const unsigned char* p, const unsigned char* end)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; p < end; p += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr));
        if constexpr (t_AtNul)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0)
        {
            const unsigned char* hit = p + __builtin_ctz(mask);
            return hit < end ? hit : end;
        }
    }
    return end;
#else
    while (p < end && *p != '\n' && *p != '\r' && !(t_AtNul && *p == 0))
        ++p;
    return p;
#endif
}

} // namespace

ByteWindow::ByteWindow(FILE* file, std::uint64_t offset, OdtReadLineHook readLine)
    : m_File(file), m_ReadLine(readLine),
      m_Buffer(static_cast<unsigned char*>(std::malloc(k_BlockSize + k_Padding))),
      m_Capacity(k_BlockSize), m_BufferOffset(offset)
{
    if (m_Buffer)
        std::memset(m_Buffer, 0, k_BlockSize + k_Padding);
}

ByteWindow::~ByteWindow()
{
    GetHooks_G().freeMemory(m_Buffer);
}

bool ByteWindow::Refill()
{
    if (m_Eof || !m_Buffer)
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
    if (m_Capacity - m_Valid < 2) // a line hook needs room for a byte and its NUL
    {
        // One value larger than the window (a long string or line): grow, within the bound.
        if (m_Capacity > k_MaxValueLength)
            return false;
        const std::size_t capacity = m_Capacity * 2;
        auto* grown = static_cast<unsigned char*>(std::malloc(capacity + k_Padding));
        if (!grown)
            return false;
        std::memset(grown + m_Valid, 0, capacity + k_Padding - m_Valid);
        GetHooks_G().memCopy(grown, m_Buffer, m_Valid);
        GetHooks_G().freeMemory(m_Buffer);
        m_Buffer = grown;
        m_Capacity = capacity;
    }
    const std::size_t before = m_Valid;
    if (m_ReadLine)
        FillFromLines();
    else
        m_Valid += std::fread(m_Buffer + m_Valid, 1, m_Capacity - m_Valid, m_File);
    if (m_Valid == before)
    {
        m_Eof = true;
        m_ReadError = m_ReadError || std::ferror(m_File) != 0;
        return false;
    }
    return true;
}

namespace
{

// The room a read-line hook gets per call. Longer lines come in pieces, which join up in the
// window; a bound keeps the search for a piece's end short.
constexpr std::size_t k_LineRoom = 4096;

// What the room holds where no hook wrote: any byte but NUL, so that the NUL ending the hook's
// text is the last NUL in the room.
constexpr unsigned char k_Unwritten = 0xFF;

// The length of the text a read-line hook wrote at `at` into `room` bytes that held k_Unwritten
// before the call, NUL bytes inside the text included; -1 when the hook wrote no NUL.
std::ptrdiff_t HookTextLength(const unsigned char* at, std::size_t room)
{
    // Usually one line with its end and then the NUL: the hook stops at the first line end.
    const unsigned char* hit = FindLineEnd<true>(at, at + room);
    if (hit + 1 < at + room && *hit != 0 && hit[1] == 0)
        return hit + 1 - at;
    // A NUL inside the text, or a piece without a line end: the hook wrote nothing after the
    // NUL that ends its text.
    const void* last = memrchr(hit, 0, static_cast<std::size_t>(at + room - hit));
    return last ? static_cast<const unsigned char*>(last) - at : -1;
}

} // namespace

void ByteWindow::FillFromLines()
{
    // The hook writes each line into a room of its own, from which it is copied on into the
    // window: the next call need not wait until this line's length is known, which it only is
    // once the hook's bytes are read back. The room holds k_Unwritten wherever no hook wrote.
    if (!m_LineRoom)
    {
        m_LineRoom.reset(new (std::nothrow) unsigned char[k_LineRoom + k_Padding]);
        if (!m_LineRoom)
        {
            m_ReadError = true;
            return;
        }
        std::memset(m_LineRoom.get(), k_Unwritten, k_LineRoom + k_Padding);
    }
    unsigned char* const line = m_LineRoom.get();
    const OdtReadLineHook readLine = m_ReadLine;
    FILE* const file = m_File;
#if defined(__SSE2__)
    // Most lines, while the window has a whole room left: at most 15 bytes with the line end,
    // so that the text and the NUL after it are in the 16 bytes at hand. They go on in one
    // store; the position is kept here, not in the object, which the call could change.
    if (m_Capacity - m_Valid >= k_LineRoom)
    {
        unsigned char* const first = m_Buffer + m_Valid;
        unsigned char* at = first;
        unsigned char* const last = m_Buffer + m_Capacity - k_LineRoom;
        const __m128i unwritten = _mm_set1_epi8(static_cast<char>(k_Unwritten));
        bool more = true;
        while (at <= last)
        {
            if (!readLine(reinterpret_cast<char*>(line), static_cast<int>(k_LineRoom), file))
            {
                more = false;
                break;
            }
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
            const auto nuls = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
            // The byte before the first NUL after the first byte (or the fifteenth, when none
            // is there). A line holds no line end before its last byte, so when that byte is a
            // line end, the NUL after it ends the text.
            const std::size_t end = static_cast<unsigned>(__builtin_ctz((nuls >> 1) | 0x4000u));
            const unsigned char lineEnd = line[end];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
            if (__builtin_expect(lineEnd != '\n', 0))
            {
                if (__builtin_expect(lineEnd != '\r', 0))
                {
                    // A longer line, a NUL inside, or a piece: measured from the room as the
                    // hook left it (what was stored at `at` above is written over).
                    m_Valid = static_cast<std::size_t>(at - m_Buffer);
                    if (!TakeHookText(line, k_LineRoom))
                        return;
                    at = m_Buffer + m_Valid;
                    continue;
                }
                // A lone CR becomes an LF: the partner the hook ate is gone, so CR then an
                // empty line must not read as one CR LF.
                at[end] = '\n';
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line), unwritten);
            at += end + 1;
        }
        m_Valid = static_cast<std::size_t>(at - m_Buffer);
        // The few lines that would fit the rest of the window wait for the next refill, which
        // moves the held bytes to the front first: rooms smaller than a whole one are slower.
        if (!more || at != first)
            return;
    }
#endif
    while (!m_ReadError && m_Capacity - m_Valid >= 2)
    {
        const std::size_t room = std::min(m_Capacity - m_Valid, k_LineRoom);
        if (!readLine(reinterpret_cast<char*>(line), static_cast<int>(room), file))
            return;
        if (!TakeHookText(line, room))
            return;
    }
}

bool ByteWindow::TakeHookText(unsigned char* line, std::size_t room)
{
    const std::ptrdiff_t count = HookTextLength(line, room);
    if (count < 0)
    {
        m_ReadError = true; // a hook that does not end its text cannot be read on
        return false;
    }
    if (count == 0)
        return false; // nothing more: the end, whatever the hook thinks
    const auto length = static_cast<std::size_t>(count);
    unsigned char* at = m_Buffer + m_Valid;
    std::memcpy(at, line, length);
    // A hook may fill the rest of 16 bytes after a short line's NUL.
    std::memset(line, k_Unwritten, std::max<std::size_t>(length + 1, 16));
    if (at[length - 1] == '\r')
        at[length - 1] = '\n';
    m_Valid += length;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text

TextGroupReader::TextGroupReader(FILE* file)
    : m_Window(file, 0,
               GetHooks_G().readLine == GetDefaultHooks_G().readLine ? nullptr
                                                                     : GetHooks_G().readLine)
{
}

bool TextGroupReader::ReadLine(std::string_view& line)
{
    for (;;)
    {
        const unsigned char* begin = m_Window.Data();
        const std::size_t held = m_Window.Held();
        const unsigned char* stop = FindLineEnd(begin, begin + held);
        if (stop != begin + held)
        {
            const auto length = static_cast<std::size_t>(stop - begin);
            if (length > k_MaxValueLength)
            {
                m_TooLong = true;
                return false;
            }
            std::size_t used = length + 1;
            if (used == held)
            {
                // The line end's partner may come next: look again with more held.
                if (m_Window.Refill())
                    continue;
                // A refill that found nothing may still have moved the held bytes to the front.
                begin = m_Window.Data();
                stop = begin + length;
            }
            if (used < m_Window.Held())
            {
                const unsigned char partner = begin[used];
                if (partner != *stop && (partner == '\n' || partner == '\r'))
                    ++used;
            }
            line = std::string_view(reinterpret_cast<const char*>(begin), length);
            m_Window.Skip(used);
            ++m_Line;
            return true;
        }
        if (held > k_MaxValueLength)
        {
            m_TooLong = true;
            return false;
        }
        if (m_Window.Refill())
            continue;
        if (!m_Window.AtEnd())
        {
            m_TooLong = !m_Window.OutOfMemory();
            return false;
        }
        if (held == 0)
            return false;
        // The last line has no end; the refill that found nothing may have moved it.
        line = std::string_view(reinterpret_cast<const char*>(m_Window.Data()), held);
        m_Window.Skip(held);
        ++m_Line;
        return true;
    }
}

ReadStatus TextGroupReader::TooLong()
{
    m_Message = "line " + std::to_string(m_Line + 1) + ": line longer than " +
                std::to_string(k_MaxValueLength) + " bytes";
    return ReadStatus::k_Bad;
}

ReadStatus TextGroupReader::NextSlow(Group& group)
{
    if (m_Line > 0)
    {
        // Most pairs: a code line of three characters ("  0", " 10", "330") and a value line,
        // both wholly in the window.
        const unsigned char* p = m_Window.Data();
        const std::size_t held = m_Window.Held();
        if (held > 5 && (p[3] == '\n' || p[3] == '\r'))
        {
            int code = 0;
            int i = 0;
            while (i < 3 && p[i] == ' ')
                ++i;
            bool digits = i < 3;
            for (; i < 3; ++i)
            {
                const unsigned digit = static_cast<unsigned>(p[i] - '0');
                digits = digits && digit <= 9;
                code = code * 10 + static_cast<int>(digit);
            }
            std::size_t used = 4;
            if ((p[4] == '\n' || p[4] == '\r') && p[4] != p[3])
                ++used;
            const unsigned char* value = p + used;
            const unsigned char* stop = FindLineEnd(value, p + held);
            if (digits && stop + 1 < p + held)
            {
                std::size_t after = static_cast<std::size_t>(stop - p) + 1;
                if ((stop[1] == '\n' || stop[1] == '\r') && stop[1] != stop[0])
                    ++after;
                m_PairLine = m_Line + 1;
                m_Line += 2;
                group.m_Code = code;
                group.m_Type = ValueType::k_Text;
                group.m_Text = std::string_view(reinterpret_cast<const char*>(value),
                                                static_cast<std::size_t>(stop - value));
                m_Window.Skip(after);
                return ReadStatus::k_Pair;
            }
        }
    }
    std::string_view line;
    if (!ReadLine(line))
        return m_TooLong ? TooLong() : ReadStatus::k_End;
    m_PairLine = m_Line;
    if (m_Line == 1 && line.starts_with("\xEF\xBB\xBF"))
        line.remove_prefix(3); // a byte-order mark some writers put first
    // The code: digits with blanks either side, e.g. "  0" or " 10".
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p != end && (*p == ' ' || *p == '\t'))
        ++p;
    int code = 0;
    int digits = 0;
    for (; p != end && static_cast<unsigned>(*p - '0') <= 9 && digits < 6; ++p, ++digits)
        code = code * 10 + (*p - '0');
    while (p != end && (*p == ' ' || *p == '\t'))
        ++p;
    if (digits == 0 || p != end)
    {
        m_Message = Where() + ": expected a group code, found " + QuoteFileText_G(line);
        return ReadStatus::k_Bad;
    }
    if (code > k_MaxGroupCode)
    {
        m_Message = Where() + ": group code " + std::to_string(code) + " out of range";
        return ReadStatus::k_Bad;
    }
    if (!ReadLine(line))
        return m_TooLong ? TooLong() : ReadStatus::k_Truncated;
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

ReadStatus BinaryGroupReader::Bad(std::string text)
{
    m_Message = Where() + ": " + std::move(text);
    return ReadStatus::k_Bad;
}

ReadStatus BinaryGroupReader::String(Group& group)
{
    std::size_t searched = 0;
    for (;;)
    {
        const std::size_t held = m_Window.Held();
        const void* nul = std::memchr(m_Window.Data() + searched, 0, held - searched);
        if (nul)
        {
            const auto length =
                static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - m_Window.Data());
            if (length > k_MaxValueLength)
                return Bad("string longer than " + std::to_string(k_MaxValueLength) + " bytes");
            group.m_Type = ValueType::k_String;
            group.m_Text = std::string_view(reinterpret_cast<const char*>(m_Window.Data()), length);
            m_Window.Skip(length + 1);
            return ReadStatus::k_Pair;
        }
        searched = held;
        if (held > k_MaxValueLength || !m_Window.Refill())
        {
            if (m_Window.AtEnd())
                return ReadStatus::k_Truncated;
            return Bad("string longer than " + std::to_string(k_MaxValueLength) + " bytes");
        }
    }
}

ReadStatus BinaryGroupReader::NextSlow(Group& group)
{
    using namespace reader_detail;
    if (m_Window.OutOfMemory())
        return ReadStatus::k_Bad;
    if (!m_Window.Ensure(1))
        return ReadStatus::k_End;
    m_PairOffset = m_Window.Offset();
    if (m_CodeWidth == 0)
    {
        // The first pair is 0 SECTION: a second zero byte can only be the high byte of a
        // two-byte code, since no value starts with a NUL.
        m_CodeWidth =
            (m_Window.Ensure(2) && m_Window.Data()[0] == 0 && m_Window.Data()[1] == 0) ? 2 : 1;
    }
    // The longest fixed-size pair: an escaped code and an 8-byte value. Near the end of the
    // file fewer may be there; each read below checks what it needs.
    m_Window.Ensure(11);
    int code;
    if (m_CodeWidth == 2)
    {
        if (m_Window.Held() < 2)
            return ReadStatus::k_Truncated;
        code = LoadLittleEndian<std::int16_t>(m_Window.Data());
        m_Window.Skip(2);
    }
    else
    {
        code = m_Window.Data()[0];
        m_Window.Skip(1);
        if (code == 255)
        {
            if (m_Window.Held() < 2)
                return ReadStatus::k_Truncated;
            code = LoadLittleEndian<std::int16_t>(m_Window.Data());
            m_Window.Skip(2);
        }
    }
    group.m_Code = code;
    const unsigned char* value = m_Window.Data();
    const std::size_t held = m_Window.Held();
    switch (TypeOfCode(code))
    {
    case BinaryType::k_Unknown:
        return Bad("group code " + std::to_string(code) + " has no known value type");
    case BinaryType::k_String:
        return String(group);
    case BinaryType::k_Double:
        if (held < 8)
            return ReadStatus::k_Truncated;
        group.m_Type = ValueType::k_Real;
        group.m_Real = LoadLittleEndian<double>(value);
        m_Window.Skip(8);
        return ReadStatus::k_Pair;
    case BinaryType::k_Int16:
        if (held < 2)
            return ReadStatus::k_Truncated;
        group.m_Type = ValueType::k_Integer;
        group.m_Integer = LoadLittleEndian<std::int16_t>(value);
        m_Window.Skip(2);
        return ReadStatus::k_Pair;
    case BinaryType::k_Int32:
        if (held < 4)
            return ReadStatus::k_Truncated;
        group.m_Type = ValueType::k_Integer;
        group.m_Integer = LoadLittleEndian<std::int32_t>(value);
        m_Window.Skip(4);
        return ReadStatus::k_Pair;
    case BinaryType::k_Int64:
        if (held < 8)
            return ReadStatus::k_Truncated;
        group.m_Type = ValueType::k_Integer;
        group.m_Integer = LoadLittleEndian<std::int64_t>(value);
        m_Window.Skip(8);
        return ReadStatus::k_Pair;
    case BinaryType::k_Byte:
        if (held < 1)
            return ReadStatus::k_Truncated;
        group.m_Type = ValueType::k_Integer;
        group.m_Integer = value[0];
        m_Window.Skip(1);
        return ReadStatus::k_Pair;
    case BinaryType::k_Chunk:
    {
        if (held < 1 || !m_Window.Ensure(1 + std::size_t(m_Window.Data()[0])))
            return ReadStatus::k_Truncated;
        const std::size_t length = m_Window.Data()[0];
        group.m_Type = ValueType::k_Chunk;
        group.m_Text = std::string_view(reinterpret_cast<const char*>(m_Window.Data() + 1), length);
        m_Window.Skip(1 + length);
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
