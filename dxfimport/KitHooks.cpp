// The plug-in's file and memory services for the drawing kit.
#include "KitHooks.h"

#include "drawingkit/odt.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unistd.h>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// A file opened through KitOpenFile_G. It is read in large blocks, and the lines of a block
// are found ahead in batches, a few wide compares for many lines, so that handing one line to
// the kit costs one short copy: no stream call per byte, and no wait for one line's end before
// the next can start. The stream over it (fopencookie) reads from the same blocks, so the
// kit's own reads and seeks and the hook's lines never disagree about the position.
class KitFile
{
public:
    explicit KitFile(int fd) : m_Fd(fd) {}
    ~KitFile() { ::close(m_Fd); }
    KitFile(const KitFile&) = delete;
    KitFile& operator=(const KitFile&) = delete;

    // The next line when it is found whole with its end and fits `length` with its NUL;
    // otherwise false and nothing is taken.
    [[gnu::always_inline]] bool TakeLine(char* buffer, int length);
    // Any line or piece of one, as KitReadLine_G promises; null at the end.
    char* ReadLine(char* buffer, int length);
    ssize_t Read(char* out, std::size_t count);
    int Seek(off64_t* offset, int whence);
    bool Failed() const { return m_Failed; }

private:
    // Where a line lies in the block: from m_Start to one past its CR or LF.
    struct LineSpan
    {
        std::uint32_t m_Start;
        std::uint32_t m_End;
    };

    // Reads the next block; false at the end of the file or on a read error.
    bool Fill();
    // Finds the next batch of whole lines from the read position; false when none is held.
    bool FindLines();
    // Makes the read position that of the found lines not yet taken, and forgets them.
    void DropLines();
    std::size_t Held() const { return m_End - m_Position; }

    static constexpr std::size_t k_BlockSize = std::size_t(1) << 17;
    static constexpr std::size_t k_Padding = 16; // wide loads may look this far past the end
    static constexpr std::size_t k_LineBatch = 2048;

    int m_Fd;
    std::unique_ptr<unsigned char[]> m_Block; // made at the first read
    std::unique_ptr<LineSpan[]> m_Lines;      // made at the first line
    std::size_t m_Position = 0;   // read position in the block, while no lines are found
    std::size_t m_End = 0;        // bytes held in the block
    std::size_t m_Line = 0;       // the next found line to take
    std::size_t m_LineCount = 0;  // lines found; none means m_Position holds
    std::size_t m_AfterLines = 0; // where the byte after the found lines lies
    off64_t m_BlockOffset = 0;    // file offset of the block's first byte
    bool m_Failed = false;        // a read failed: every later read fails too
    bool m_OnlyPart = false;      // the block's rest holds no whole line
};

bool KitFile::Fill()
{
    if (m_Failed)
        return false;
    if (!m_Block)
    {
        m_Block.reset(new (std::nothrow) unsigned char[k_BlockSize + k_Padding]);
        if (!m_Block)
        {
            m_Failed = true;
            return false;
        }
        std::memset(m_Block.get() + k_BlockSize, 0, k_Padding);
    }
    m_BlockOffset += static_cast<off64_t>(m_End);
    m_Position = 0;
    m_End = 0;
    m_OnlyPart = false;
    ssize_t got;
    do
        got = ::read(m_Fd, m_Block.get(), k_BlockSize);
    while (got < 0 && errno == EINTR);
    if (got < 0)
    {
        m_Failed = true;
        return false;
    }
    m_End = static_cast<std::size_t>(got);
    return got > 0;
}

// Bit i set when byte i of the 16 at p is a CR or an LF.
inline unsigned LineEndMask(const unsigned char* p)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')))));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i)
        mask |= (p[i] == '\n' || p[i] == '\r') ? 1u << i : 0u;
    return mask;
#endif
}

bool KitFile::FindLines()
{
    m_Line = 0;
    m_LineCount = 0;
    if (!m_Lines)
    {
        m_Lines.reset(new (std::nothrow) LineSpan[k_LineBatch]);
        if (!m_Lines)
            return false; // the lines come one at a time then
    }
    const unsigned char* block = m_Block.get();
    std::size_t start = m_Position;
    for (std::size_t chunk = m_Position; chunk < m_End && m_LineCount < k_LineBatch; chunk += 16)
    {
        unsigned ends = LineEndMask(block + chunk);
        if (chunk + 16 > m_End)
            ends &= (1u << (m_End - chunk)) - 1;
        while (ends != 0 && m_LineCount < k_LineBatch)
        {
            const std::size_t end = chunk + static_cast<std::size_t>(__builtin_ctz(ends));
            ends &= ends - 1;
            if (end < start)
                continue; // a partner eaten with the line before
            // The byte after the end must be held to tell whether it is the end's partner.
            if (end + 1 >= m_End)
            {
                chunk = m_End;
                break;
            }
            m_Lines[m_LineCount++] = {static_cast<std::uint32_t>(start),
                                      static_cast<std::uint32_t>(end + 1)};
            start = end + 1;
            const unsigned char next = block[start];
            if (next != block[end] && (next == '\n' || next == '\r'))
                ++start; // the partner of CR LF or LF CR
        }
    }
    m_AfterLines = start;
    return m_LineCount != 0;
}

void KitFile::DropLines()
{
    if (m_LineCount == 0)
        return;
    m_Position = m_Line < m_LineCount ? m_Lines[m_Line].m_Start : m_AfterLines;
    m_Line = 0;
    m_LineCount = 0;
}

inline bool KitFile::TakeLine(char* buffer, int length)
{
    if (m_Line == m_LineCount)
    {
        DropLines();
        if (m_OnlyPart || !m_Block || !FindLines())
        {
            m_OnlyPart = m_Block != nullptr; // until the next block: the rest holds no whole line
            return false;
        }
    }
    LineSpan& line = m_Lines[m_Line];
    const std::size_t size = line.m_End - line.m_Start;
    if (size >= static_cast<std::size_t>(length))
    {
        if (length < 2)
            return false;
        // Longer than the room: a piece now, the rest with the next calls.
        const auto piece = static_cast<std::size_t>(length) - 1;
        std::memcpy(buffer, m_Block.get() + line.m_Start, piece);
        buffer[piece] = '\0';
        line.m_Start += static_cast<std::uint32_t>(piece);
        return true;
    }
    const unsigned char* from = m_Block.get() + line.m_Start;
#if defined(__SSE2__)
    if (size < 16 && length >= 16)
    {
        // The text, its NUL and zeros after it in one store, which the kit's read of them can
        // take whole from the store. Only for a line without a NUL inside: the NUL that ends it
        // is then the first, whatever follows.
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const auto nuls =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
        if ((nuls & ((1u << size) - 1)) == 0)
        {
            const __m128i index =
                _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            const __m128i text =
                _mm_and_si128(bytes, _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(size))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer), text);
            ++m_Line;
            return true;
        }
    }
#endif
    std::memcpy(buffer, from, size);
    buffer[size] = '\0';
    ++m_Line;
    return true;
}

char* KitFile::ReadLine(char* buffer, int length)
{
    if (TakeLine(buffer, length))
        return buffer;
    DropLines();
    if (length == 1)
    {
        buffer[0] = '\0'; // room for the NUL only: an empty piece, not the end
        return buffer;
    }
    if (Held() == 0 && !Fill())
        return nullptr;
    const std::size_t limit = static_cast<std::size_t>(length) - 1;
    std::size_t stored = 0;
    for (;;)
    {
        const unsigned char* from = m_Block.get() + m_Position;
        const std::size_t count = std::min(Held(), limit - stored);
        const unsigned char* end = std::find_if(
            from, from + count, [](unsigned char c) { return c == '\n' || c == '\r'; });
        if (end != from + count)
        {
            const auto taken = static_cast<std::size_t>(end - from) + 1;
            std::memcpy(buffer + stored, from, taken);
            stored += taken;
            m_Position += taken;
            // The partner of CR LF or LF CR goes with the line, also from the next block.
            if (Held() != 0 || Fill())
            {
                const unsigned char next = m_Block[m_Position];
                if (next != *end && (next == '\n' || next == '\r'))
                    ++m_Position;
            }
            break;
        }
        std::memcpy(buffer + stored, from, count);
        stored += count;
        m_Position += count;
        if (stored == limit || !Fill())
            break; // the rest of a long line comes with the next call; or the file ends
    }
    buffer[stored] = '\0';
    return buffer;
}

ssize_t KitFile::Read(char* out, std::size_t count)
{
    DropLines();
    if (Held() == 0 && !Fill())
        return m_Failed ? -1 : 0;
    const std::size_t taken = std::min(Held(), count);
    std::memcpy(out, m_Block.get() + m_Position, taken);
    m_Position += taken;
    return static_cast<ssize_t>(taken);
}

int KitFile::Seek(off64_t* offset, int whence)
{
    DropLines();
    const off64_t here = m_BlockOffset + static_cast<off64_t>(m_Position);
    if (whence == SEEK_CUR && *offset == 0)
    {
        *offset = here; // a position asked for: the block stays
        return 0;
    }
    const off64_t target = whence == SEEK_CUR ? here + *offset : *offset;
    const off64_t reached = ::lseek64(m_Fd, whence == SEEK_END ? *offset : target,
                                      whence == SEEK_END ? SEEK_END : SEEK_SET);
    if (reached < 0)
        return -1;
    m_BlockOffset = reached;
    m_Position = 0;
    m_End = 0;
    m_OnlyPart = false;
    m_Failed = false;
    *offset = reached;
    return 0;
}

// The streams KitOpenFile_G made that are still open, and the one the read-line hook served
// last (asked again for every line).
std::mutex s_OpenLock;
std::vector<std::pair<std::FILE*, KitFile*>> s_Open;
std::FILE* s_LastStream = nullptr;
KitFile* s_LastFile = nullptr;

KitFile* FindKitFile(std::FILE* stream)
{
    if (stream == s_LastStream)
        return s_LastFile;
    std::lock_guard<std::mutex> guard(s_OpenLock);
    for (const auto& [open, file] : s_Open)
    {
        if (open == stream)
        {
            s_LastStream = stream;
            s_LastFile = file;
            return file;
        }
    }
    return nullptr;
}

ssize_t ReadCookie(void* cookie, char* out, std::size_t count)
{
    return static_cast<KitFile*>(cookie)->Read(out, count);
}

int SeekCookie(void* cookie, off64_t* offset, int whence)
{
    return static_cast<KitFile*>(cookie)->Seek(offset, whence);
}

int CloseCookie(void* cookie)
{
    auto* file = static_cast<KitFile*>(cookie);
    {
        std::lock_guard<std::mutex> guard(s_OpenLock);
        std::erase_if(s_Open, [file](const auto& entry) { return entry.second == file; });
        if (s_LastFile == file)
        {
            s_LastStream = nullptr;
            s_LastFile = nullptr;
        }
    }
    delete file;
    return 0;
}

} // namespace

namespace
{
[[gnu::noinline]] char* ReadLineSlow(char* buffer, int length, std::FILE* file)
{
    if (!buffer || !file || length <= 0)
        return nullptr;
    if (KitFile* own = FindKitFile(file))
    {
        char* line = own->ReadLine(buffer, length);
        if (!line && own->Failed())
            std::fgetc(file); // fails again through the stream, which records it for ferror
        return line;
    }
    return odtGetDefaultHooks()->readLine(buffer, length, file); // a stream from elsewhere
}
} // namespace

char* KitReadLine_G(char* buffer, int length, std::FILE* file)
{
    // Most calls: a short line of the file the last call read.
    if (file && file == s_LastStream && buffer && length > 0 &&
        s_LastFile->TakeLine(buffer, length))
        return buffer;
    return ReadLineSlow(buffer, length, file);
}

long KitFileLength_G(std::FILE* file)
{
    if (!file)
        return -1;
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    if (std::fseek(file, position, SEEK_SET) != 0)
        return -1;
    return length;
}

std::FILE* KitOpenFile_G(const char* path)
{
    // The kit's own opening refuses anything but a regular file, without waiting on a pipe.
    std::FILE* checked = path ? odtGetDefaultHooks()->openFile(path) : nullptr;
    if (!checked)
        return nullptr;
    const int fd = ::dup(::fileno(checked));
    std::fclose(checked);
    if (fd < 0)
        return nullptr;
    auto* file = new (std::nothrow) KitFile(fd);
    if (!file)
    {
        ::close(fd);
        return nullptr;
    }
    const cookie_io_functions_t functions = {ReadCookie, nullptr, SeekCookie, CloseCookie};
    std::FILE* stream = fopencookie(file, "rb", functions);
    if (!stream)
    {
        delete file;
        return nullptr;
    }
    // Every read of the stream goes to the file's blocks: no second buffer in between.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    try
    {
        std::lock_guard<std::mutex> guard(s_OpenLock);
        s_Open.emplace_back(stream, file);
    }
    catch (const std::bad_alloc&)
    {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

int KitContinue_G()
{
    return 1;
}

int KitMemCopy_G(void* destination, const void* source, std::size_t length)
{
    if (length > 0)
        std::memmove(destination, source, length);
    return 1;
}

int KitFree_G(void* memory)
{
    std::free(memory);
    return 1;
}

void InstallKitHooks_G()
{
    const OdtHooks hooks = {KitReadLine_G, KitFileLength_G, KitOpenFile_G,
                            KitContinue_G, KitMemCopy_G,    KitFree_G};
    odtSetHooks(&hooks);
}
