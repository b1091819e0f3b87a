// The registry: a tree of keys with named values, which the embedding program may keep in a file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace win
{
// Key and value names compare without regard to ASCII case, as the registry's do.
struct NoCaseLess
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// A string or a 32-bit number.
using RegistryValue = std::variant<std::string, std::uint32_t>;

struct RegistryKey
{
    std::map<std::string, RegistryKey, NoCaseLess> m_SubKeys;
    // The key's default value has the empty name.
    std::map<std::string, RegistryValue, NoCaseLess> m_Values;
};

// The roots a script or a caller may name.
enum class RegistryRoot
{
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users
};

// Finds a root by its short or long name ("HKCR", "HKEY_CLASSES_ROOT", ...).
std::optional<RegistryRoot> FindRegistryRoot(std::string_view name);

// The process-wide registry. Paths are key names joined by backslashes, below a root.
class Registry
{
public:
    static Registry& Get();

    // Keeps the registry in `file`: reads it now when it exists (otherwise starts empty) and
    // writes it after every change. An empty name keeps the registry in memory only.
    bool SetStoreFile(const std::string& file);
    const std::string& GetStoreFile() const { return m_StoreFile; }

    // Null when the key does not exist.
    const RegistryKey* FindKey(RegistryRoot root, std::string_view path) const;
    // Creates the key and the keys above it as needed.
    RegistryKey& CreateKey(RegistryRoot root, std::string_view path);
    // Removes the key with everything below it; false when it did not exist.
    bool DeleteKey(RegistryRoot root, std::string_view path);

    std::optional<RegistryValue> GetValue(RegistryRoot root, std::string_view path,
                                          std::string_view name) const;
    void SetValue(RegistryRoot root, std::string_view path, std::string_view name,
                  const RegistryValue& value);
    bool DeleteValue(RegistryRoot root, std::string_view path, std::string_view name);

    // Writes the store file now; true without a store file.
    bool Save() const;
    // Forgets every key (the store file too is emptied when there is one).
    void Clear();

    // The text form in which the store file holds the registry, and its reading.
    std::string ToText() const;
    static std::optional<Registry> FromText(std::string_view text);

private:
    RegistryKey& Root(RegistryRoot root) { return m_Roots[static_cast<int>(root)]; }
    const RegistryKey& Root(RegistryRoot root) const { return m_Roots[static_cast<int>(root)]; }

    RegistryKey m_Roots[4];
    std::string m_StoreFile;
};
} // namespace win
