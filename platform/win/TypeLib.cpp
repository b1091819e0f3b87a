/*
 * Turns the text description of a module's type library into registry entries, and takes those
 * entries out again. RegisterTypeLibFromResource runs the whole path: it fetches the text by
 * module and id, has ParseTypeLibrary build a TypeLibInfo from it, and passes that with the
 * module's file name to RegisterTypeLib. The parser walks the text with an IdlReader and holds on
 * to the last attribute list until the library, interface or coclass that it precedes.
 * Registration and removal both work on the shared Registry, save once at the end, and build key
 * names with the same FormatGuid and VersionKey, so that removal looks where registration wrote.
 */
#include "win/TypeLib.h"

#include "win/Registry.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <vector>

namespace
{
// The proxy that marshals dual and automation interfaces.
constexpr const char* k_AutomationProxy = "{00020424-0000-0000-C000-000000000046}";

// One bracketed list. A name without parentheses, such as dual, is stored with an empty text, so
// its presence is tested by looking up the name, not by its value.
struct Attributes
{
    std::map<std::string, std::string> m_Values; // name -> text inside its parentheses
};

// m_At never passes the end of m_Text: an unclosed comment, string or parenthesis stops at the
// end. Next relies on this, because string_view::compare throws when its start lies beyond the
// size.
class IdlReader
{
public:
    // Only a view is kept, so the text must outlive the reader.
    explicit IdlReader(std::string_view text) : m_Text(text) {}

    // Words, quoted strings (with their quotes) and single punctuation characters.
    bool Next(std::string& token)
    {
        // Blanks and comments can alternate, so each skipped comment starts the loop again.
        for (;;)
        {
            while (m_At < m_Text.size() && std::isspace(static_cast<unsigned char>(m_Text[m_At])))
                ++m_At;
            if (m_Text.compare(m_At, 2, "//") == 0)
            {
                const std::size_t end = m_Text.find('\n', m_At);
                m_At = end == std::string_view::npos ? m_Text.size() : end;
                continue;
            }
            if (m_Text.compare(m_At, 2, "/*") == 0)
            {
                const std::size_t end = m_Text.find("*/", m_At + 2);
                m_At = end == std::string_view::npos ? m_Text.size() : end + 2;
                continue;
            }
            break;
        }
        if (m_At >= m_Text.size())
            return false;
        const std::size_t start = m_At;
        const char c = m_Text[m_At];
        if (c == '"')
        {
            const std::size_t end = m_Text.find('"', m_At + 1);
            m_At = end == std::string_view::npos ? m_Text.size() : end + 1;
        }
        else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
        {
            while (m_At < m_Text.size() &&
                   (std::isalnum(static_cast<unsigned char>(m_Text[m_At])) || m_Text[m_At] == '_'))
                ++m_At;
        }
        else
            ++m_At;
        token = std::string(m_Text.substr(start, m_At - start));
        return true;
    }

    // The raw text up to the parenthesis that closes the one just read.
    std::string ReadParenthesised()
    {
        const std::size_t end = m_Text.find(')', m_At);
        const std::size_t stop = end == std::string_view::npos ? m_Text.size() : end;
        std::string inner(m_Text.substr(m_At, stop - m_At));
        m_At = stop == m_Text.size() ? stop : stop + 1;
        return inner;
    }

    // Reads a list whose opening bracket the caller has already taken. A repeated name keeps its
    // last value. False means that the text ended before the closing bracket.
    bool ReadAttributes(Attributes& attributes)
    {
        std::string token;
        while (Next(token))
        {
            if (token == "]")
                return true;
            if (token == ",")
                continue;
            std::string name = token;
            std::string value;
            // The look-ahead for a parenthesis may take a comma or the closing bracket instead.
            // Going back to this position returns it to the loop, which would otherwise miss the
            // end of the list.
            const std::size_t at = m_At;
            std::string open;
            // The value is read raw because Next would split a GUID at its dashes and 1.0 at its
            // dot.
            if (Next(open) && open == "(")
                value = ReadParenthesised();
            else
                m_At = at;
            attributes.m_Values[name] = value;
        }
        return false;
    }

private:
    std::string_view m_Text;
    std::size_t m_At = 0;
};

std::string Trim(const std::string& text)
{
    std::size_t a = 0;
    std::size_t b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1])))
        --b;
    return text.substr(a, b - a);
}

std::string HelpString(const Attributes& a)
{
    const auto found = a.m_Values.find("helpstring");
    if (found == a.m_Values.end())
        return std::string();
    // The value is raw text, so "Thing Class" still has its quotes here. The length test keeps a
    // lone quote from counting as both ends.
    std::string text = Trim(found->second);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

// Nothing stands both for a missing uuid and for one that ParseGuid refuses; the caller treats
// them alike.
std::optional<GUID> Uuid(const Attributes& a)
{
    const auto found = a.m_Values.find("uuid");
    if (found == a.m_Values.end())
        return std::nullopt;
    return win::ParseGuid(Trim(found->second));
}

// Both numbers are written in hexadecimal, as in the type library keys of the Windows registry: 1
// and 10 give "1.a". Two 32-bit values need at most 8 + 1 + 8 characters and the NUL, 18 in all,
// so they fit.
std::string VersionKey(int major, int minor)
{
    char text[32];
    std::snprintf(text, sizeof text, "%x.%x", major, minor);
    return text;
}
} // namespace

namespace win
{
// Makes one pass over the tokens and passes over whatever is neither an attribute list nor one of
// the three keywords, such as importlib. Interfaces and classes are kept only after a library with
// a valid id; a second such library replaces the first and all it had collected.
std::optional<TypeLibInfo> ParseTypeLibrary(std::string_view description)
{
    IdlReader reader(description);
    std::optional<TypeLibInfo> library;
    std::string token;
    Attributes pending;
    while (reader.Next(token))
    {
        if (token == "[")
        {
            pending = Attributes();
            if (!reader.ReadAttributes(pending))
                return std::nullopt;
            continue;
        }
        if (token != "library" && token != "interface" && token != "coclass")
            continue;
        std::string name;
        if (!reader.Next(name))
            return std::nullopt;
        const std::optional<GUID> id = Uuid(pending);
        // "interface Name;" inside a coclass names an interface without describing it.
        if (id)
        {
            if (token == "library")
            {
                // These defaults stand where the version is missing or incomplete: version(3)
                // gives 3.0, because sscanf leaves minor untouched.
                int major = 1;
                int minor = 0;
                const auto version = pending.m_Values.find("version");
                if (version != pending.m_Values.end())
                    std::sscanf(version->second.c_str(), "%d.%d", &major, &minor);
                library = TypeLibInfo{name, *id, major, minor, HelpString(pending), {}, {}};
            }
            else if (library && token == "interface")
                library->m_Interfaces.push_back(
                    {name, *id, HelpString(pending),
                     pending.m_Values.count("dual") + pending.m_Values.count("oleautomation") > 0});
            else if (library)
                library->m_Classes.push_back({name, *id, HelpString(pending)});
        }
        // A list belongs to one declaration. If it stayed, its uuid would pass to the next
        // interface that has no list of its own.
        pending = Attributes();
    }
    return library;
}

HRESULT RegisterTypeLib(const TypeLibInfo& library, const std::string& file)
{
    Registry& registry = Registry::Get();
    const RegistryRoot hkcr = RegistryRoot::ClassesRoot;
    const std::string libId = FormatGuid(library.m_LibId);
    const std::string version = VersionKey(library.m_Major, library.m_Minor);
    const std::string key = "TypeLib\\" + libId + "\\" + version;
    registry.SetValue(hkcr, key, "", library.m_HelpString);
    // In this key layout 0 is the neutral locale and win32 the platform whose file is named.
    registry.SetValue(hkcr, key + "\\0\\win32", "", file);
    registry.SetValue(hkcr, key + "\\FLAGS", "", std::string("0"));
    // The help folder is the file's own folder: /opt/lib/libthing.so gives /opt/lib.
    const std::size_t slash = file.find_last_of('/');
    registry.SetValue(hkcr, key + "\\HELPDIR", "",
                      slash == std::string::npos ? std::string() : file.substr(0, slash));
    for (const TypeLibInterface& i : library.m_Interfaces)
    {
        const std::string iface = "Interface\\" + FormatGuid(i.m_Iid);
        registry.SetValue(hkcr, iface, "", i.m_Name);
        registry.SetValue(hkcr, iface + "\\ProxyStubClsid32", "", std::string(k_AutomationProxy));
        // UnRegisterTypeLib matches these two values to find the interfaces that belong to a
        // library version.
        registry.SetValue(hkcr, iface + "\\TypeLib", "", libId);
        registry.SetValue(hkcr, iface + "\\TypeLib", "Version", version);
    }
    return registry.Save() ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT UnRegisterTypeLib(REFGUID libId, int major, int minor)
{
    Registry& registry = Registry::Get();
    const RegistryRoot hkcr = RegistryRoot::ClassesRoot;
    const std::string id = FormatGuid(libId);
    const std::string version = VersionKey(major, minor);
    registry.DeleteKey(hkcr, "TypeLib\\" + id + "\\" + version);
    // Versions of a library share the id key, so it goes only when no version is left under it.
    const RegistryKey* versions = registry.FindKey(hkcr, "TypeLib\\" + id);
    if (versions && versions->m_SubKeys.empty())
        registry.DeleteKey(hkcr, "TypeLib\\" + id);

    // The ids are gathered first and deleted afterwards, since deleting inside the loop would
    // change the map being walked.
    std::vector<std::string> ours;
    if (const RegistryKey* interfaces = registry.FindKey(hkcr, "Interface"))
    {
        for (const auto& [iid, key] : interfaces->m_SubKeys)
        {
            const auto lib = key.m_SubKeys.find("TypeLib");
            if (lib == key.m_SubKeys.end())
                continue;
            const auto owner = lib->second.m_Values.find("");
            const auto owned = lib->second.m_Values.find("Version");
            // Id and version must both match. If 1.0 and then 2.0 registered the same interface,
            // its entry names 2.0, and removing 1.0 leaves it alone.
            if (owner != lib->second.m_Values.end() && owner->second == RegistryValue(id) &&
                owned != lib->second.m_Values.end() && owned->second == RegistryValue(version))
                ours.push_back(iid);
        }
    }
    for (const std::string& iid : ours)
        registry.DeleteKey(hkcr, "Interface\\" + iid);
    return registry.Save() ? S_OK : TYPE_E_REGISTRYACCESS;
}

// Nothing is written until the resource is found, parsed and matched with an absolute file name,
// so these failures leave the registry as it was.
HRESULT RegisterTypeLibFromResource(HINSTANCE module, int id)
{
    const std::optional<std::string_view> description = FindResource(module, RT_TYPELIB, id);
    if (!description)
        return E_RESOURCE_NOT_FOUND;
    const std::optional<TypeLibInfo> library = ParseTypeLibrary(*description);
    if (!library)
        return E_FAIL;
    const std::string file = GetModuleFileName(module);
    if (!file.starts_with('/'))
        return E_FAIL; // no other program could find a library registered by a relative name
    return RegisterTypeLib(*library, file);
}
} // namespace win
