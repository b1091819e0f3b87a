// Test support: a folder of this process's own under the system's temporary folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace kstest
{
// Created empty on construction (named after the prefix and the process id, so parallel test
// programs never share one) and removed with everything in it on destruction.
class TempFolder
{
public:
    explicit TempFolder(const std::string& prefix)
        : m_Path(std::filesystem::temp_directory_path() /
                 (prefix + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path operator/(const std::string& name) const { return m_Path / name; }

private:
    std::filesystem::path m_Path;
};
} // namespace kstest
