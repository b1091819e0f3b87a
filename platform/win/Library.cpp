/*
 * Loads shared libraries through dlopen and gives each handle one owner, a Library object, whose
 * destructor closes it; Load also rejects a library whose own start-up reports failure.
 */
#include "win/Library.h"

#include <dlfcn.h>

namespace win
{
std::unique_ptr<Library> Library::Load(const std::string& path, std::string& error)
{
    // RTLD_NOW resolves the library's functions here, so an unresolved one fails the load, not a
    // later call.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* why = ::dlerror();
        error = why ? why : "the library cannot be loaded";
        return nullptr;
    }
    // Libraries with the framework's start-up say whether it succeeded.
    using Status = int (*)();
    if (auto status = reinterpret_cast<Status>(::dlsym(handle, "DllStartupSucceeded")))
    {
        if (status() == 0)
        {
            ::dlclose(handle);
            error = path + ": the library's start-up failed";
            return nullptr;
        }
    }
    return std::unique_ptr<Library>(new Library(handle, path));
}

Library::~Library()
{
    ::dlclose(m_Handle);
}

void* Library::GetProcAddress(const char* name) const
{
    return ::dlsym(m_Handle, name);
}
} // namespace win
