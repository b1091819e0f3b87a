/*
 * Answers whether a path exists through stat, which follows symbolic links.
 */
#include "kscore/LongFileName.h"

#include <sys/stat.h>

bool LongFileName::Exists() const
{
    if (m_Path.IsEmpty())
        return false;
    struct stat info;
    return ::stat(GetFileSystemPath().c_str(), &info) == 0;
}
