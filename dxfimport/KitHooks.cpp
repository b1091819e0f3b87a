#include "KitHooks.h"

#include "drawingkit/odt.h"

#include <cstdlib>
#include <cstring>

// The file is the kit's alone while it reads, so the stream's lock is not taken per byte.
char* KitReadLine_G(char* buffer, int length, std::FILE* file)
{
    if (!buffer || !file || length <= 0)
        return nullptr;
    int c = getc_unlocked(file);
    if (c == EOF)
        return nullptr;
    int stored = 0;
    while (c != EOF)
    {
        if (stored == length - 1)
        {
            // No room left: the byte starts the next call's text.
            std::ungetc(c, file);
            break;
        }
        buffer[stored++] = static_cast<char>(c);
        if (c == '\r' || c == '\n')
        {
            const int partner = c == '\r' ? '\n' : '\r';
            const int next = getc_unlocked(file);
            if (next != partner && next != EOF)
                std::ungetc(next, file);
            break;
        }
        c = getc_unlocked(file);
    }
    buffer[stored] = '\0';
    return buffer;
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
    return path ? std::fopen(path, "rb") : nullptr;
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
