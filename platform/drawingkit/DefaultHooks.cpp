// The kit's default hooks over stdio and the C library; the plug-in installs its own.
#include "KitState.h"

#include <cstdlib>
#include <cstring>

namespace kit
{
namespace
{

char* ReadLineDefault(char* buffer, int length, FILE* file)
{
    if (!buffer || !file || length <= 0)
        return nullptr;
    int count = 0;
    int c = 0; // a one-byte buffer holds only the NUL: an empty line, not the end
    while (count < length - 1)
    {
        c = getc_unlocked(file);
        if (c == EOF)
            break;
        buffer[count++] = static_cast<char>(c);
        if (c == '\n' || c == '\r')
        {
            const int partner = getc_unlocked(file);
            if (partner != EOF && partner != c && (partner == '\n' || partner == '\r'))
                break; // CR LF or LF CR: the partner is eaten
            if (partner != EOF)
                ungetc(partner, file);
            break;
        }
    }
    if (count == 0 && c == EOF)
        return nullptr;
    buffer[count] = '\0';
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
    return path ? std::fopen(path, "rb") : nullptr;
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
