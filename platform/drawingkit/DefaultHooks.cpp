// The kit's default hooks over stdio and the C library; the plug-in installs its own.
#include "KitState.h"

#include <cstdlib>
#include <cstring>

namespace kit
{
namespace
{

// fgets finds the LF quickly; a CR before the end ends the line there, and what follows it
// goes back to the file (except an LF partner, which is eaten).
char* ReadLineDefault(char* buffer, int length, FILE* file)
{
    if (!buffer || !file || length <= 0)
        return nullptr;
    if (length == 1)
    {
        buffer[0] = '\0'; // room for the NUL only: an empty piece, not the end
        return buffer;
    }
    if (!fgets_unlocked(buffer, length, file))
        return nullptr;
    std::size_t count = std::strlen(buffer);
    if (const void* found = std::memchr(buffer, '\r', count))
    {
        const std::size_t end =
            static_cast<std::size_t>(static_cast<const char*>(found) - buffer) + 1;
        if (end < count)
        {
            std::size_t back = count - end;
            if (buffer[end] == '\n')
                --back; // the partner of CR LF
            if (back != 0 && std::fseek(file, -static_cast<long>(back), SEEK_CUR) != 0)
                return nullptr;
            buffer[end] = '\0';
            return buffer;
        }
        const int partner = getc_unlocked(file); // the CR ended the piece: eat an LF after it
        if (partner != '\n' && partner != EOF)
            ungetc(partner, file);
        return buffer;
    }
    if (count > 0 && buffer[count - 1] == '\n')
    {
        const int partner = getc_unlocked(file);
        if (partner != '\r' && partner != EOF)
            ungetc(partner, file);
    }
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
