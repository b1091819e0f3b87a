// What the benchmarks ask of their own process: a temporary file removed at exit, and the
// resident memory figures.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace bench
{
struct TempFile
{
    std::string m_Path;
    ~TempFile() { std::remove(m_Path.c_str()); }
};

// A memory figure of /proc/self/status in bytes ("VmRSS:" now, "VmHWM:" the peak since the
// last reset); 0 when it cannot be read.
inline std::size_t ReadStatus(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::strtoull(line.c_str() + std::strlen(key), nullptr, 10) * 1024;
    return 0;
}
} // namespace bench
