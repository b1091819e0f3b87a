// The kit's default hooks over stdio and the C library; the plug-in installs its own.
#include "KitState.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit
{
namespace
{

// Byte by byte, so that a NUL inside a line is text like any other byte. The kit's own reading
// does not come here: it reads the file in large blocks.
char* ReadLineDefault(char* buffer, int length, FILE* file)
{
    if (!buffer || !file || length <= 0)
        return nullptr;
    if (length == 1)
    {
        buffer[0] = '\0'; // room for the NUL only: an empty piece, not the end
        return buffer;
    }
    int c = getc_unlocked(file);
    if (c == EOF)
        return nullptr;
    int stored = 0;
    for (;;)
    {
        buffer[stored++] = static_cast<char>(c);
        if (c == '\r' || c == '\n')
        {
            const int partner = c == '\r' ? '\n' : '\r';
            const int next = getc_unlocked(file);
            if (next != partner && next != EOF)
                ungetc(next, file);
            break;
        }
        if (stored == length - 1)
            break; // the rest of the line comes with the next call
        c = getc_unlocked(file);
        if (c == EOF)
            break;
    }
    buffer[stored] = '\0';
    return buffer;
}

long FileLengthDefault(FILE* file)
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

FILE* OpenFileDefault(const char* path)
{
    if (!path)
        return nullptr;
    // Without O_NONBLOCK, opening a named pipe would wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    const int flags = ::fcntl(fd, F_GETFL);
    FILE* file = nullptr;
    if (!DescribeIrregularFile_G(fd) && flags >= 0 &&
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
        file = ::fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}

int ContinueDefault()
{
    return 1;
}

int MemCopyDefault(void* destination, const void* source, size_t length)
{
    if (length != 0)
        std::memcpy(destination, source, length);
    return 1;
}

int FreeDefault(void* memory)
{
    std::free(memory);
    return 1;
}

} // namespace

const char* DescribeIrregularFile_G(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return "its kind cannot be told";
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISFIFO(info.st_mode))
        return "a named pipe";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device";
    if (S_ISSOCK(info.st_mode))
        return "a socket";
    if (!S_ISREG(info.st_mode))
        return "a special file";
    // The system's own files (/proc, /sys) say they are regular and empty, yet hold text.
    char byte;
    if (info.st_size == 0 && ::pread(fd, &byte, 1, 0) == 1)
        return "a file of the system's whose size is not known";
    return nullptr;
}

const OdtHooks& GetDefaultHooks_G()
{
    static const OdtHooks s_Defaults = {ReadLineDefault, FileLengthDefault, OpenFileDefault,
                                        ContinueDefault, MemCopyDefault,    FreeDefault};
    return s_Defaults;
}

OdtHooks CompleteHooks_G(const OdtHooks* hooks)
{
    const OdtHooks& defaults = GetDefaultHooks_G();
    if (!hooks)
        return defaults;
    OdtHooks result = *hooks;
    if (!result.readLine)
        result.readLine = defaults.readLine;
    if (!result.fileLength)
        result.fileLength = defaults.fileLength;
    if (!result.openFile)
        result.openFile = defaults.openFile;
    if (!result.continueWork)
        result.continueWork = defaults.continueWork;
    if (!result.memCopy)
        result.memCopy = defaults.memCopy;
    if (!result.freeMemory)
        result.freeMemory = defaults.freeMemory;
    return result;
}

} // namespace kit
