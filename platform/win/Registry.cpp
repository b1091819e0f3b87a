/*
 * Holds the registry as one tree of keys per root and mirrors it in an optional text file. Paths
 * are cut up by SplitPath and followed down from the root, and methods that change the tree then
 * call Save, which rewrites the whole file from ToText. SetStoreFile reads such a file back
 * through FromText, so Quote and WriteKey on one side and Unquote and FromText on the other must
 * agree on the form.
 */
#include "win/Registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{
// The order here and in the short names must match RegistryRoot: FindRegistryRoot turns an index
// into a root, and ToText pairs names with m_Roots by index.
constexpr const char* k_RootNames[4] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                        "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
constexpr const char* k_ShortRootNames[4] = {"HKCR", "HKCU", "HKLM", "HKU"};

char Lower(char c)
{
    // Changes only A to Z whatever the locale, so the order of the maps cannot shift with it.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

std::vector<std::string_view> SplitPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t end = path.find('\\', start);
        const std::string_view part = path.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// Store file form, one line each:
//   [ROOT\path]          a key
//   "name"="text"        a string value of the key above ("@" for the default value)
//   "name"=dword:hex     a number
// Quotes and backslashes inside quotes are escaped with a backslash.
std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        // FromText cuts the text at newlines before it looks at quotes, so a raw newline in a
        // value would split its line in two.
        if (c == '\n')
        {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// Reads a quoted text at `at`, moving `at` past it.
bool Unquote(std::string_view line, std::size_t& at, std::string& text)
{
    if (at >= line.size() || line[at] != '"')
        return false;
    text.clear();
    for (++at; at < line.size(); ++at)
    {
        char c = line[at];
        if (c == '"')
        {
            ++at;
            return true;
        }
        if (c == '\\' && at + 1 < line.size())
        {
            // An escaped character other than n stands for itself. A real backslash followed by n
            // is written as two backslashes and n, so it does not come back as a newline.
            c = line[++at];
            if (c == 'n')
                c = '\n';
        }
        text += c;
    }
    return false;
}

void WriteKey(std::ostringstream& out, const std::string& path, const win::RegistryKey& key)
{
    out << '[' << path << "]\n";
    for (const auto& [name, value] : key.m_Values)
    {
        out << (name.empty() ? std::string("@") : Quote(name)) << '=';
        if (const std::string* text = std::get_if<std::string>(&value))
            out << Quote(*text) << '\n';
        else
        {
            // The text needs 15 characters: 6 for the prefix, 8 hex digits and the closing null.
            char number[16];
            std::snprintf(number, sizeof number, "dword:%08x", std::get<std::uint32_t>(value));
            out << number << '\n';
        }
    }
    // Each subkey gets its full path, so the reader needs no nesting.
    for (const auto& [name, sub] : key.m_SubKeys)
        WriteKey(out, path + '\\' + name, sub);
}
} // namespace

namespace win
{
bool NoCaseLess::operator()(std::string_view a, std::string_view b) const
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        const char x = Lower(a[i]);
        // Names that differ only in case are equal here, so a map holds one entry for them and
        // keeps the spelling it was first given.
        const char y = Lower(b[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
}

std::optional<RegistryRoot> FindRegistryRoot(std::string_view name)
{
    for (int i = 0; i < 4; ++i)
    {
        if (SameNoCase(name, k_RootNames[i]) || SameNoCase(name, k_ShortRootNames[i]))
            return static_cast<RegistryRoot>(i);
    }
    return std::nullopt;
}

Registry& Registry::Get()
{
    // Never destroyed, so code that runs during static destruction can still reach it.
    static Registry* registry = new Registry;
    return *registry;
}

bool Registry::SetStoreFile(const std::string& file)
{
    // Forgotten before reading, so that after a failed read the registry is empty and in memory
    // only, and later changes do not overwrite the unreadable file.
    m_StoreFile.clear();
    for (RegistryKey& root : m_Roots)
        root = RegistryKey();
    if (file.empty())
        return true;
    std::ifstream in(file, std::ios::binary);
    // A file that does not exist yet is no error; the first change creates it.
    if (in)
    {
        std::ostringstream all;
        all << in.rdbuf();
        std::optional<Registry> read = FromText(all.str());
        if (!read)
            return false;
        for (int i = 0; i < 4; ++i)
            m_Roots[i] = std::move(read->m_Roots[i]);
    }
    m_StoreFile = file;
    return true;
}

const RegistryKey* Registry::FindKey(RegistryRoot root, std::string_view path) const
{
    // An empty path returns the root. The result points into the live tree and is no longer valid
    // once that key or one above it is deleted.
    const RegistryKey* key = &Root(root);
    for (std::string_view part : SplitPath(path))
    {
        const auto found = key->m_SubKeys.find(part);
        if (found == key->m_SubKeys.end())
            return nullptr;
        key = &found->second;
    }
    return key;
}

RegistryKey& Registry::CreateKey(RegistryRoot root, std::string_view path)
{
    RegistryKey* key = &Root(root);
    bool created = false;
    for (std::string_view part : SplitPath(path))
    {
        auto found = key->m_SubKeys.find(part);
        if (found == key->m_SubKeys.end())
        {
            found = key->m_SubKeys.emplace(std::string(part), RegistryKey()).first;
            created = true;
        }
        key = &found->second;
    }
    // Saves once for the whole path, however many levels were added, and not at all when the key
    // was already there.
    if (created)
        Save();
    return *key;
}

bool Registry::DeleteKey(RegistryRoot root, std::string_view path)
{
    std::vector<std::string_view> parts = SplitPath(path);
    // An empty path names the root itself, which cannot be deleted.
    if (parts.empty())
        return false;
    const std::string_view last = parts.back();
    parts.pop_back();
    RegistryKey* parent = &Root(root);
    for (std::string_view part : parts)
    {
        const auto found = parent->m_SubKeys.find(part);
        if (found == parent->m_SubKeys.end())
            return false;
        parent = &found->second;
    }
    const auto found = parent->m_SubKeys.find(last);
    if (found == parent->m_SubKeys.end())
        return false;
    parent->m_SubKeys.erase(found);
    Save();
    return true;
}

std::optional<RegistryValue> Registry::GetValue(RegistryRoot root, std::string_view path,
                                                std::string_view name) const
{
    const RegistryKey* key = FindKey(root, path);
    if (!key)
        return std::nullopt;
    const auto found = key->m_Values.find(name);
    if (found == key->m_Values.end())
        return std::nullopt;
    return found->second;
}

void Registry::SetValue(RegistryRoot root, std::string_view path, std::string_view name,
                        const RegistryValue& value)
{
    // Creating a missing key already saves once; the Save below is still needed to write the
    // value.
    RegistryKey& key = CreateKey(root, path);
    key.m_Values[std::string(name)] = value;
    Save();
}

bool Registry::DeleteValue(RegistryRoot root, std::string_view path, std::string_view name)
{
    // FindKey adds the const only to its result; the tree belongs to this non-const object, so it
    // may be changed.
    RegistryKey* key = const_cast<RegistryKey*>(FindKey(root, path));
    if (!key || key->m_Values.erase(std::string(name)) == 0)
        return false;
    Save();
    return true;
}

bool Registry::Save() const
{
    if (m_StoreFile.empty())
        return true;
    std::ofstream out(m_StoreFile, std::ios::binary | std::ios::trunc);
    out << ToText();
    return static_cast<bool>(out);
}

void Registry::Clear()
{
    for (RegistryKey& root : m_Roots)
        root = RegistryKey();
    Save();
}

std::string Registry::ToText() const
{
    std::ostringstream out;
    for (int i = 0; i < 4; ++i)
    {
        // An empty root gets no line, and reads back as empty all the same.
        if (!m_Roots[i].m_SubKeys.empty() || !m_Roots[i].m_Values.empty())
            WriteKey(out, k_RootNames[i], m_Roots[i]);
    }
    return out.str();
}

std::optional<Registry> Registry::FromText(std::string_view text)
{
    Registry registry;
    // The key that value lines belong to: null until the first bracketed line, so a value before
    // it is refused. Map entries do not move when others are added, so the pointer stays good.
    RegistryKey* key = nullptr;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        if (line.front() == '[')
        {
            if (line.back() != ']')
                return std::nullopt;
            const std::string_view path = line.substr(1, line.size() - 2);
            const std::size_t slash = path.find('\\');
            // For [HKEY_USERS\a\b] the backslash is at 10, so the first 10 characters name the
            // root and a\b remains. Without a backslash the whole path is the root's name.
            const std::optional<RegistryRoot> root = FindRegistryRoot(path.substr(0, slash));
            if (!root)
                return std::nullopt;
            RegistryKey* k = &registry.Root(*root);
            if (slash != std::string_view::npos)
            {
                for (std::string_view part : SplitPath(path.substr(slash + 1)))
                    k = &k->m_SubKeys[std::string(part)];
            }
            key = k;
            continue;
        }
        if (!key)
            return std::nullopt;
        std::string name;
        std::size_t at = 0;
        if (line.front() == '@')
            at = 1;
        else if (!Unquote(line, at, name))
            return std::nullopt;
        if (at >= line.size() || line[at] != '=')
            return std::nullopt;
        ++at;
        // The prefix is unquoted, so a string value that begins with dword: is not mistaken for a
        // number. Digits are hex: 0000001f gives 31.
        if (line.substr(at, 6) == "dword:")
        {
            const std::string digits(line.substr(at + 6));
            char* stop = nullptr;
            const unsigned long number = std::strtoul(digits.c_str(), &stop, 16);
            if (digits.empty() || *stop != '\0')
                return std::nullopt;
            key->m_Values[name] = static_cast<std::uint32_t>(number);
            continue;
        }
        std::string value;
        // Nothing may follow the closing quote; one bad line refuses the whole text.
        if (!Unquote(line, at, value) || at != line.size())
            return std::nullopt;
        key->m_Values[name] = value;
    }
    return registry;
}
} // namespace win
