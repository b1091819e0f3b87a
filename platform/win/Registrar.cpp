/*
 * Runs a registration script in two stages: Parser turns the whole text into roots holding nested
 * keys, and only when that succeeds does RegisterKeys or UnregisterKeys walk the tree and change
 * the process-wide registry. The parser takes tokens with Next, looks one ahead with Peek, and
 * fills in replacements while it builds names and values. Errors travel two ways: bad structure
 * returns false at once, while a bad replacement or an unclosed quote clears m_Ok, which the
 * parsing methods return when they finish.
 */
#include "win/Registrar.h"

#include "win/Registry.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

namespace
{
enum class KeyFlag
{
    Plain,
    ForceRemove,
    NoRemove,
    Delete
};

struct ScriptKey
{
    std::string m_Name;
    KeyFlag m_Flag = KeyFlag::Plain;
    // Empty when the script gives the key no value of its own; registering then sets no default
    // value.
    std::optional<win::RegistryValue> m_Default;
    std::vector<std::pair<std::string, win::RegistryValue>> m_Values;
    std::vector<ScriptKey> m_SubKeys;
};

struct ScriptRoot
{
    win::RegistryRoot m_Root;
    std::vector<ScriptKey> m_Keys;
};

struct Token
{
    enum Kind
    {
        End,
        Word,
        Quoted,
        Open,
        Close,
        Equals
    } m_Kind;
    std::string m_Text;
};

class Parser
{
public:
    Parser(std::string_view script, const std::map<std::string, std::string>& replacements)
        : m_Script(script), m_Replacements(replacements)
    {
    }

    // Reads root blocks until the text ends. On false, `roots` may already hold earlier blocks, so
    // the caller must not apply it.
    bool Parse(std::vector<ScriptRoot>& roots)
    {
        for (;;)
        {
            Token t = Next();
            if (t.m_Kind == Token::End)
                return m_Ok;
            if (t.m_Kind != Token::Word)
                return false;
            const std::optional<win::RegistryRoot> root = win::FindRegistryRoot(t.m_Text);
            if (!root || Next().m_Kind != Token::Open)
                return false;
            ScriptRoot r{*root, {}};
            if (!ParseKeys(r.m_Keys, nullptr))
                return false;
            roots.push_back(std::move(r));
        }
    }

private:
    // Reads keys (and, inside a key, its "val" entries) up to the closing brace.
    bool ParseKeys(std::vector<ScriptKey>& keys, ScriptKey* owner)
    {
        for (;;)
        {
            Token t = Next();
            if (t.m_Kind == Token::Close)
                return m_Ok;
            if (t.m_Kind != Token::Word && t.m_Kind != Token::Quoted)
                return false;
            // An unquoted val starts a value entry, so a key of that name has to be quoted.
            // Directly below a root `owner` is null and a value entry is refused.
            if (t.m_Kind == Token::Word && t.m_Text == "val")
            {
                Token name = Next();
                win::RegistryValue value;
                // The order of these tests matters: Next and ParseValue consume input, so the
                // equals sign has to be taken before the type and text.
                if (!owner || (name.m_Kind != Token::Word && name.m_Kind != Token::Quoted) ||
                    Next().m_Kind != Token::Equals || !ParseValue(value))
                    return false;
                owner->m_Values.emplace_back(Replace(name.m_Text), value);
                continue;
            }
            ScriptKey key;
            if (t.m_Kind == Token::Word)
            {
                // A flag counts only when unquoted and in exactly this case; the key's name is
                // then the token after it. A quoted 'Delete' is a plain key of that name.
                if (t.m_Text == "ForceRemove")
                    key.m_Flag = KeyFlag::ForceRemove;
                else if (t.m_Text == "NoRemove")
                    key.m_Flag = KeyFlag::NoRemove;
                else if (t.m_Text == "Delete")
                    key.m_Flag = KeyFlag::Delete;
                if (key.m_Flag != KeyFlag::Plain)
                {
                    t = Next();
                    if (t.m_Kind != Token::Word && t.m_Kind != Token::Quoted)
                        return false;
                }
            }
            key.m_Name = Replace(t.m_Text);
            // Both the value and the block are optional, so the token is only looked at. If it is
            // neither an equals sign nor an opening brace, it stays for the next round of the
            // loop.
            Token after = Peek();
            if (after.m_Kind == Token::Equals)
            {
                Next();
                win::RegistryValue value;
                if (!ParseValue(value))
                    return false;
                key.m_Default = value;
                after = Peek();
            }
            if (after.m_Kind == Token::Open)
            {
                Next();
                // The nested call takes this block's closing brace, and gets the key as owner so
                // that the block's val entries land in it.
                if (!ParseKeys(key.m_SubKeys, &key))
                    return false;
            }
            keys.push_back(std::move(key));
        }
    }

    bool ParseValue(win::RegistryValue& value)
    {
        const Token type = Next();
        const Token text = Next();
        if (type.m_Kind != Token::Word ||
            (text.m_Kind != Token::Quoted && text.m_Kind != Token::Word))
            return false;
        // Replacements go in before the text is converted, so a number may come from one too.
        const std::string replaced = Replace(text.m_Text);
        if (type.m_Text == "s")
        {
            value = replaced;
            return m_Ok;
        }
        if (type.m_Text == "d")
        {
            char* end = nullptr;
            // Base 0 lets the prefix decide: 16 and 0x10 both give 16, while 010 gives 8.
            // Characters left over after the number refuse the value.
            const unsigned long number = std::strtoul(replaced.c_str(), &end, 0);
            if (replaced.empty() || *end != '\0')
                return false;
            value = static_cast<std::uint32_t>(number);
            return m_Ok;
        }
        return false;
    }

    // Fills in %NAME% replacements; an unknown name spoils the whole script.
    std::string Replace(const std::string& text)
    {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] != '%')
            {
                out += text[i];
                continue;
            }
            const std::size_t end = text.find('%', i + 1);
            if (end == std::string::npos)
            {
                m_Ok = false;
                return out;
            }
            // With NAME replaced by abc, x%NAME%y gives xabcy, and 50%% gives 50% through the
            // empty name. Inserted text is not scanned again, so a percent sign inside a
            // replacement stays as it is.
            const std::string name = text.substr(i + 1, end - i - 1);
            if (name.empty())
                out += '%';
            else
            {
                const auto found = m_Replacements.find(name);
                if (found == m_Replacements.end())
                    m_Ok = false;
                else
                    out += found->second;
            }
            i = end;
        }
        return out;
    }

    Token Peek()
    {
        // Only the position is put back: an unclosed quote met while peeking still leaves m_Ok
        // false.
        const std::size_t at = m_At;
        Token t = Next();
        m_At = at;
        return t;
    }

    Token Next()
    {
        while (m_At < m_Script.size() && std::isspace(static_cast<unsigned char>(m_Script[m_At])))
            ++m_At;
        if (m_At >= m_Script.size())
            return {Token::End, {}};
        const char c = m_Script[m_At];
        const bool blankAfter = m_At + 1 >= m_Script.size() ||
                                std::isspace(static_cast<unsigned char>(m_Script[m_At + 1]));
        // A brace standing alone opens or closes a block; "{...}" glued to text is a class id.
        if (c == '{' && blankAfter)
        {
            ++m_At;
            return {Token::Open, "{"};
        }
        // Unlike the opening brace, this one needs no blank after it. The brace that ends a class
        // id is taken together with the id further down.
        if (c == '}')
        {
            ++m_At;
            return {Token::Close, "}"};
        }
        if (c == '=')
        {
            ++m_At;
            return {Token::Equals, "="};
        }
        if (c == '\'')
        {
            std::string text;
            for (++m_At; m_At < m_Script.size(); ++m_At)
            {
                if (m_Script[m_At] == '\'')
                {
                    // A doubled quote stands for one: 'it''s' gives it's. The step here and the
                    // loop's own step together pass both quotes.
                    if (m_At + 1 < m_Script.size() && m_Script[m_At + 1] == '\'')
                    {
                        text += '\'';
                        ++m_At;
                        continue;
                    }
                    ++m_At;
                    return {Token::Quoted, text};
                }
                text += m_Script[m_At];
            }
            // The End token alone would look like a normal finish to Parse, so m_Ok has to carry
            // the failure.
            m_Ok = false;
            return {Token::End, {}};
        }
        const std::size_t start = m_At;
        if (c == '{')
        {
            // A class id runs to its own closing brace.
            const std::size_t end = m_Script.find('}', m_At);
            // The id keeps both braces. Without a closing one the word takes the rest of the
            // script, and the block around it then fails for want of its own brace.
            m_At = end == std::string_view::npos ? m_Script.size() : end + 1;
            return {Token::Word, std::string(m_Script.substr(start, m_At - start))};
        }
        // The branches above have dealt with blanks and the stop characters, so at least one
        // character is taken and a word is never empty. An opening brace does not stop it: key{ is
        // a single word.
        while (m_At < m_Script.size() &&
               !std::isspace(static_cast<unsigned char>(m_Script[m_At])) && m_Script[m_At] != '=' &&
               m_Script[m_At] != '\'' && m_Script[m_At] != '}')
            ++m_At;
        return {Token::Word, std::string(m_Script.substr(start, m_At - start))};
    }

    // The parser copies neither the script nor the replacements, so both must outlive it.
    std::string_view m_Script;
    const std::map<std::string, std::string>& m_Replacements;
    std::size_t m_At = 0;
    bool m_Ok = true;
};

std::string Join(const std::string& parent, const std::string& name)
{
    return parent.empty() ? name : parent + '\\' + name;
}

void RegisterKeys(win::RegistryRoot root, const std::string& parent,
                  const std::vector<ScriptKey>& keys)
{
    win::Registry& registry = win::Registry::Get();
    for (const ScriptKey& key : keys)
    {
        const std::string path = Join(parent, key.m_Name);
        if (key.m_Flag == KeyFlag::Delete)
        {
            // A key that is not there is no error. Anything the script lists below a Delete key is
            // passed over.
            registry.DeleteKey(root, path);
            continue;
        }
        // Removing the key first drops old values and subkeys that the script does not list;
        // without the flag they would stay beside the new ones.
        if (key.m_Flag == KeyFlag::ForceRemove)
            registry.DeleteKey(root, path);
        registry.CreateKey(root, path);
        if (key.m_Default)
            registry.SetValue(root, path, "", *key.m_Default);
        for (const auto& [name, value] : key.m_Values)
            registry.SetValue(root, path, name, value);
        RegisterKeys(root, path, key.m_SubKeys);
    }
}

void UnregisterKeys(win::RegistryRoot root, const std::string& parent,
                    const std::vector<ScriptKey>& keys)
{
    win::Registry& registry = win::Registry::Get();
    for (const ScriptKey& key : keys)
    {
        const std::string path = Join(parent, key.m_Name);
        // Registering never creates a Delete key, so there is nothing to take back. When a key is
        // missing, its listed subkeys cannot exist either.
        if (key.m_Flag == KeyFlag::Delete || !registry.FindKey(root, path))
            continue;
        if (key.m_Flag == KeyFlag::ForceRemove)
        {
            registry.DeleteKey(root, path);
            continue;
        }
        // Subkeys go first, so that a key whose listed children all disappear is found empty below
        // and can go as well.
        UnregisterKeys(root, path, key.m_SubKeys);
        for (const auto& value : key.m_Values)
            registry.DeleteValue(root, path, value.first);
        if (key.m_Flag == KeyFlag::NoRemove)
            continue;
        const win::RegistryKey* left = registry.FindKey(root, path);
        // Only subkeys hold a key back. One added by someone else keeps it, while leftover values
        // are removed along with the key.
        if (left && left->m_SubKeys.empty())
            registry.DeleteKey(root, path);
    }
}
} // namespace

namespace win
{
void Registrar::AddReplacement(const std::string& name, const std::string& value)
{
    // A later call with the same name overwrites the earlier value. Names are matched with regard
    // to case, unlike registry names.
    m_Replacements[name] = value;
}

HRESULT Registrar::ResourceRegister(std::string_view script)
{
    return Run(script, true);
}

HRESULT Registrar::ResourceUnregister(std::string_view script)
{
    return Run(script, false);
}

HRESULT Registrar::Run(std::string_view script, bool doRegister)
{
    std::vector<ScriptRoot> roots;
    Parser parser(script, m_Replacements);
    if (!parser.Parse(roots))
        return DISP_E_EXCEPTION;
    for (const ScriptRoot& root : roots)
    {
        if (doRegister)
            RegisterKeys(root.m_Root, std::string(), root.m_Keys);
        else
            UnregisterKeys(root.m_Root, std::string(), root.m_Keys);
    }
    return S_OK;
}
} // namespace win
