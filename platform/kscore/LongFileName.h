// The host's file name: a path and the questions asked of it.
#pragma once

#include "kscore/AString.h"

#include <string>

class LongFileName
{
public:
    LongFileName() = default;
    explicit LongFileName(const AString& path) : m_Path(path) {}

    // The path as given.
    const AString& FilePath() const { return m_Path; }
    // The path in the file system's encoding (UTF-8 bytes here); this is the
    // very name that Exists checks.
    std::string GetFileSystemPath() const { return m_Path.OEM(); }

    // Whether the path names an existing regular file or directory.
    bool Exists() const;

private:
    AString m_Path;
};
