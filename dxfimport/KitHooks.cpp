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

// A file opened through KitOpenFile_G. It is read in large blocks, and the line ends of a
// block are found ahead in batches, a few wide compares and no branch per end for many lines,
// so that handing a short line to the kit costs one wide load and one store: no stream call
// per byte, and no wait for one line's end before the next can start. The stream over it
// (fopencookie) reads from the same blocks, so the kit's own reads and seeks and the hook's
// lines never disagree about the position.
class KitFile
{
public:
    explicit KitFile(int fd) : m_Fd(fd) {}
    ~KitFile()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    KitFile(const KitFile&) = delete;
    KitFile& operator=(const KitFile&) = delete;

    // The next line when its end was found ahead, it is under 16 bytes with its end and
    // `length` has room for 16 bytes: its text, the NUL and zeros in one store. Otherwise
    // false and nothing is taken.
    [[gnu::always_inline]] bool TakeShortLine(char* buffer, int length)
    {
        // All read before the store, which the compiler must think may change any of them.
        const std::uint32_t* next = m_NextEnd;
        if (length < 16 || next >= m_LastEnd)
            return false;
        const std::size_t start = m_Start;
        const std::size_t after = std::size_t(next[0]) + 1;
        const std::size_t size = after - start;
        if (size >= 16)
            return false;
        const bool maybePartner = next[1] == after;
        const unsigned char* block = m_Block.get();
        KeepFirst(reinterpret_cast<unsigned char*>(buffer), block + start, size);
        if (__builtin_expect(!maybePartner, 1))
        {
            m_Start = after;
            m_NextEnd = next + 1;
        }
        else
            TakeTo(next);
        return true;
    }
    // Any line or piece of one, as KitReadLine_G promises; null at the end.
    char* ReadLine(char* buffer, int length);
    ssize_t Read(char* out, std::size_t count);
    int Seek(off64_t* offset, int whence);
    bool Failed() const { return m_Failed; }

private:
    // The first `size` (under 16) of the 16 bytes at `from`, then zeros, to `to`.
    static void KeepFirst(unsigned char* to, const unsigned char* from, std::size_t size);
    // Takes the found line that ends at *end: the next one starts after it, or after the
    // partner of a CR LF or LF CR, which is the next end found when it is the next byte.
    void TakeTo(const std::uint32_t* end)
    {
        std::size_t after = *end + 1;
        if (__builtin_expect(end[1] == after, 0))
        {
            const unsigned char* block = m_Block.get();
            if (block[after] != block[*end] && (block[after] == '\n' || block[after] == '\r'))
            {
                ++after;
                ++end;
            }
        }
        m_Start = after;
        m_NextEnd = end + 1;
    }
    // Reads the next block; false at the end of the file or on a read error.
    bool Fill();
    // Finds the ends of the next batch of whole lines from the read position; false when
    // none is held.
    bool FindLines();
    // Makes the read position that of the found lines not yet taken, and forgets them.
    void DropLines();
    std::size_t Held() const { return m_End - m_Position; }

    static constexpr std::size_t k_BlockSize = std::size_t(1) << 17;
    static constexpr std::size_t k_Padding = 64; // wide loads may look this far past the end
    static constexpr std::uint64_t k_TopBit = std::uint64_t(1) << 63;
    static constexpr std::size_t k_LineBatch = 1024;
    // Line ends found ahead: a batch, one more, a mask's worth past that, and room for the
    // eight written for every mask.
    static constexpr std::size_t k_EndsRoom = k_LineBatch + 1 + 64 + 8;

    // While line ends are found: the next to take, and one past the last that may be taken
    // (the one after it tells a partner). Both null while none are.
    const std::uint32_t* m_NextEnd = nullptr;
    const std::uint32_t* m_LastEnd = nullptr;
    std::size_t m_Start = 0; // where the next found line starts in the block
    int m_Fd;
    std::unique_ptr<unsigned char[]> m_Block; // made at the first read
    std::unique_ptr<std::uint32_t[]> m_Ends;  // where line ends lie; made at the first line
    std::size_t m_Position = 0;               // read position in the block, while no ends are found
    std::size_t m_End = 0;                    // bytes held in the block
    off64_t m_BlockOffset = 0;                // file offset of the block's first byte
    bool m_Failed = false;                    // a read failed: every later read fails too
    bool m_OnlyPart = false;                  // the block's rest holds no whole line
    bool m_HasNul = false; // the block holds a NUL byte: its lines are read one by one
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
    m_HasNul = std::memchr(m_Block.get(), 0, m_End) != nullptr;
    return got > 0;
}

// Bit i set when byte i of the 64 at p is a CR or an LF.
inline std::uint64_t LineEndMask(const unsigned char* p)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < 4; ++i)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const auto ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
        mask |= static_cast<std::uint64_t>(ends) << (16 * i);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < 64; ++i)
        mask |= (p[i] == '\n' || p[i] == '\r') ? std::uint64_t(1) << i : 0u;
    return mask;
#endif
}

inline void KitFile::KeepFirst(unsigned char* to, const unsigned char* from, std::size_t size)
{
#if defined(__SSE2__)
    alignas(16) static constexpr unsigned char k_Keep[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                             0xFF, 0xFF, 0xFF, 0xFF};
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k_Keep + 16 - size));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), keep));
#else
    std::memcpy(to, from, size);
    std::memset(to + size, 0, 16 - size);
#endif
}

// How many bits are set (no instruction for it is taken for granted).
inline std::size_t BitCount(std::uint64_t bits)
{
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::size_t>((bits * 0x0101010101010101u) >> 56);
}

// A second build of it, for processors with the newer bit instructions (counting the set bits,
// clearing the lowest), is picked when the plug-in loads: a fifth fewer instructions per line.
#if defined(__x86_64__)
#define KS_NEWER_BIT_INSTRUCTIONS_TOO [[gnu::target_clones("arch=x86-64-v3", "default")]]
#else
#define KS_NEWER_BIT_INSTRUCTIONS_TOO
#endif
KS_NEWER_BIT_INSTRUCTIONS_TOO bool KitFile::FindLines()
{
    m_NextEnd = nullptr;
    m_LastEnd = nullptr;
    if (m_HasNul || m_End < m_Position + 2)
        return false; // lines one by one; or no line end with the byte after it
    if (!m_Ends)
    {
        m_Ends.reset(new (std::nothrow) std::uint32_t[k_EndsRoom]());
        if (!m_Ends)
            return false; // the lines come one at a time then
    }
    // First where the line ends lie, a whole 64-byte mask at a time with no branch per end
    // (how many ends a mask holds is anyone's guess): up to a batch and one more.
    const unsigned char* block = m_Block.get();
    std::uint32_t* ends = m_Ends.get();
    std::size_t endCount = 0;
    std::size_t chunk = m_Position;
    for (; chunk < m_End && endCount <= k_LineBatch; chunk += 64)
    {
        std::uint64_t mask = LineEndMask(block + chunk);
        if (m_End - chunk < 64)
            mask &= (std::uint64_t(1) << (m_End - chunk)) - 1;
        const std::size_t count = BitCount(mask);
        std::uint32_t* out = ends + endCount;
        const auto base = static_cast<std::uint32_t>(chunk);
        // Past the mask's ends these write what the next ones overwrite or nobody trusts.
#pragma GCC unroll 8
        for (std::size_t i = 0; i < 8; ++i)
        {
            out[i] = base + static_cast<std::uint32_t>(__builtin_ctzll(mask | k_TopBit));
            mask &= mask - 1;
        }
        for (std::size_t i = 8; i < count; ++i)
        {
            out[i] = base + static_cast<std::uint32_t>(__builtin_ctzll(mask));
            mask &= mask - 1;
        }
        endCount += count;
    }
    // Each line needs the end after it, to tell a partner: after a scan cut short the last
    // end found is kept for that, and at the block's end the byte after a line's end must be
    // held.
    std::size_t usable = endCount;
    while (chunk >= m_End && usable > 0 && ends[usable - 1] + 1 >= m_End)
        --usable;
    usable = std::min(usable, k_LineBatch);
    if (usable == 0)
        return false;
    m_Start = m_Position;
    m_NextEnd = ends;
    m_LastEnd = ends + usable;
    return true;
}

void KitFile::DropLines()
{
    if (!m_LastEnd)
        return;
    m_Position = m_Start;
    m_NextEnd = nullptr;
    m_LastEnd = nullptr;
}

char* KitFile::ReadLine(char* buffer, int length)
{
    for (;;)
    {
        if (TakeShortLine(buffer, length))
            return buffer;
        if (m_NextEnd < m_LastEnd && length >= 2)
        {
            // A longer line, or a room under 16 bytes.
            const std::size_t size = *m_NextEnd + 1 - m_Start;
            const unsigned char* from = m_Block.get() + m_Start;
            if (size < static_cast<std::size_t>(length))
            {
                std::memcpy(buffer, from, size);
                buffer[size] = '\0';
                TakeTo(m_NextEnd);
                return buffer;
            }
            // Longer than the room: a piece now, the rest with the next calls.
            const auto piece = static_cast<std::size_t>(length) - 1;
            std::memcpy(buffer, from, piece);
            buffer[piece] = '\0';
            m_Start += piece;
            return buffer;
        }
        if (m_NextEnd < m_LastEnd)
            break; // room for the NUL only: below
        DropLines();
        if (m_OnlyPart || !m_Block || !FindLines())
        {
            m_OnlyPart = m_Block != nullptr; // until the next block: the rest holds no whole line
            break;
        }
    }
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
// With no stream served yet, a file that holds no lines stands in for the last one, so that the
// read-line hook's first test needs no other.
KitFile s_NoFile(-1);
std::FILE* s_LastStream = nullptr;
KitFile* s_LastFile = &s_NoFile;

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

// Whether the file starts as a binary DXF or a DWG does; the file position stays.
bool IsBinaryDrawing(int fd)
{
    static constexpr char k_BinaryDxf[] = "AutoCAD Binary DXF";
    char start[sizeof k_BinaryDxf - 1];
    ssize_t got;
    do
        got = ::pread(fd, start, sizeof start, 0);
    while (got < 0 && errno == EINTR);
    if (got >= 6 && std::memcmp(start, "AC10", 4) == 0)
        return true;
    return got == static_cast<ssize_t>(sizeof start) &&
           std::memcmp(start, k_BinaryDxf, sizeof start) == 0;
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
            s_LastFile = &s_NoFile;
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
    if (file == s_LastStream && buffer && s_LastFile->TakeShortLine(buffer, length))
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
    // Binary drawings (binary DXF, DWG) are read with fread alone, never line by line, and an
    // unbuffered stream would hand fread one byte per refill: they get a plain buffered stream.
    // A line read on it still works, through the kit's own line reading.
    if (IsBinaryDrawing(fd))
    {
        std::FILE* plain = ::fdopen(fd, "rb");
        if (!plain)
            ::close(fd);
        return plain;
    }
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
