// Loading a library into the process, as the system loader does: it stays only if its start-up
// succeeds.
#pragma once

#include <memory>
#include <string>

namespace win
{
class Library
{
public:
    // Loads the library and runs its start-up; nothing (with the reason in `error`) when it
    // cannot be loaded or its start-up fails, in which case it is unloaded again.
    static std::unique_ptr<Library> Load(const std::string& path, std::string& error);

    // Unloads the library: its shutdown runs before its static objects go.
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // An exported entry, or null.
    void* GetProcAddress(const char* name) const;
    const std::string& GetPath() const { return m_Path; }

private:
    Library(void* handle, std::string path) : m_Handle(handle), m_Path(std::move(path)) {}

    void* m_Handle;
    std::string m_Path;
};
} // namespace win
