// The file and memory services the plug-in supplies to the drawing kit.
#pragma once

#include <cstddef>
#include <cstdio>

// One text line: null when length is 0 or less or the file is at its end; otherwise reads up
// to and including a CR or LF (or to the end of the file), eats the partner of a CR LF or
// LF CR pair, and ends the text with a NUL. At most length - 1 bytes are stored; the rest of a
// longer line comes with the next call. Files opened by KitOpenFile_G are read from a large
// block of their own; any other stream byte by byte.
char* KitReadLine_G(char* buffer, int length, std::FILE* file);

// The file's length in bytes, its position kept; negative when it cannot be told.
long KitFileLength_G(std::FILE* file);

// The file opened for binary reading, or null; only a regular file is opened.
std::FILE* KitOpenFile_G(const char* path);

// Asked before the kit starts and loads: 1, go on.
int KitContinue_G();

// Copies all `length` bytes; 1.
int KitMemCopy_G(void* destination, const void* source, std::size_t length);

// Frees memory the kit allocated; 1.
int KitFree_G(void* memory);

// Hands these hooks to the kit; done before every start of the kit.
void InstallKitHooks_G();
