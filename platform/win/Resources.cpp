#include "win/Resources.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace
{
struct ResourceTables
{
    std::mutex m_Lock;
    std::map<HINSTANCE, std::span<const win::ResourceItem>> m_Tables;
};

// Never destroyed: libraries unregister from their static destructors, in any order.
ResourceTables& Tables()
{
    static ResourceTables* tables = new ResourceTables;
    return *tables;
}

// The absolute form of `path`: resolved where the system can, else the current folder joined
// on (realpath cannot resolve a name longer than the system's limit, getcwd can tell one).
std::string AbsolutePath(const char* path)
{
    if (!path || !*path)
        return std::string();
    if (char* resolved = ::realpath(path, nullptr))
    {
        std::string result(resolved);
        std::free(resolved);
        return result;
    }
    if (path[0] == '/')
        return path;
    char* here = ::getcwd(nullptr, 0);
    if (!here)
        return std::string();
    std::string result(here);
    std::free(here);
    const std::string_view relative = std::string_view(path).starts_with("./")
                                          ? std::string_view(path + 2)
                                          : std::string_view(path);
    return result + "/" + std::string(relative);
}

// The target of a symbolic link, however long.
std::string ReadLink(const char* link)
{
    std::string target(256, '\0');
    for (;;)
    {
        const ssize_t n = ::readlink(link, target.data(), target.size());
        if (n < 0)
            return std::string();
        if (static_cast<std::size_t>(n) < target.size())
        {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
        target.resize(target.size() * 2); // filled: it may have been cut
    }
}
} // namespace

namespace win
{
HINSTANCE GetModuleHandleOf(const void* address)
{
    if (!address)
        address = reinterpret_cast<const void*>(::getauxval(AT_PHDR));
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0)
        return nullptr;
    return static_cast<HINSTANCE>(info.dli_fbase);
}

std::string GetModuleFileName(HINSTANCE module)
{
    if (!module)
        return std::string();
    Dl_info info{};
    if (::dladdr(module, &info) == 0)
        return std::string();
    // The main program's entry names it as it was started; ask the kernel instead.
    if (module == GetModuleHandleOf(nullptr))
    {
        std::string self = ReadLink("/proc/self/exe");
        if (!self.empty())
            return self;
    }
    return AbsolutePath(info.dli_fname);
}

void AddResources(HINSTANCE module, std::span<const ResourceItem> items)
{
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    t.m_Tables[module] = items;
}

void RemoveResources(HINSTANCE module)
{
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    t.m_Tables.erase(module);
}

std::optional<std::string_view> FindResource(HINSTANCE module, std::string_view kind, int id)
{
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    const auto found = t.m_Tables.find(module);
    if (found == t.m_Tables.end())
        return std::nullopt;
    for (const ResourceItem& item : found->second)
    {
        if (item.m_Id == id && kind == item.m_Kind)
            return std::string_view(reinterpret_cast<const char*>(item.m_Data), item.m_Size);
    }
    return std::nullopt;
}

std::optional<std::string> LoadString(HINSTANCE module, int id)
{
    const auto text = FindResource(module, RT_STRING, id);
    if (!text)
        return std::nullopt;
    return std::string(*text);
}
} // namespace win
