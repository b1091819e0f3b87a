// The resource compiler: turns a module's resource script into a C++ table of its resources.
//
// Script form (a subset of the usual one):
//   #include "Resource.h"          reads its "#define NAME number" lines, so ids may be names
//   STRINGTABLE { id "text" ... }  BEGIN / END may stand for the braces; C escapes in text
//   id KIND "file"                 the file's bytes, e.g. 102 REGISTRY "Module.rgs"
//   id DIALOG[EX] x, y, w, h       a dialog template: optional STYLE, EXSTYLE, CAPTION "text"
//                                  and FONT lines, then BEGIN, one control statement a line
//                                  (LTEXT, EDITTEXT, COMBOBOX, AUTOCHECKBOX, AUTORADIOBUTTON,
//                                  PUSHBUTTON, CONTROL ...) with its usual arguments, END
//   id DLGINIT BEGIN control-id, "text" ... END
//                                  initialisation text of a dialog's controls; adjacent
//                                  quoted strings join
//   // and /* */ comments
//
// Dialog templates and their initialisation data are stored as records of fields (see
// win/Resources.h), so that the framework reads them without a parser of this syntax.
//
// Usage: ksrc <script.rc> <output.cpp> [<depfile>]
#include "win/Resources.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// One finished resource. m_Data holds the exact bytes, which may include NULs, so its size and not
// a terminator marks the end.
struct Item
{
    std::string m_Kind;
    long m_Id;
    std::string m_Data;
};

// State of one run, passed by reference through all compile steps. A compile step that returns
// false has put the reason in m_Error, which main prints.
struct Compiler
{
    // The standard ids every script may use, and those its headers define.
    std::map<std::string, long> m_Names{{"IDC_STATIC", -1}, {"IDOK", 1}, {"IDCANCEL", 2}};
    // Kept in script order; Generate names each data array after its position here.
    std::vector<Item> m_Items;
    // Headers and data files read on the script's behalf, for the depfile. The script itself is
    // not added.
    std::vector<std::string> m_Inputs;
    std::string m_Error;
};

// Reads in binary, so the bytes arrive unchanged. False means that the file could not be opened;
// an empty file succeeds with an empty text.
bool ReadFile(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Tokens: words, numbers, quoted strings (kept with their quotes), braces; '#' lines whole.
class Lexer
{
public:
    // Only a reference is kept, so the text must outlive the lexer and a temporary must not be
    // passed.
    explicit Lexer(const std::string& text) : m_Text(text) {}

    // False at the end. A directive comes back as the whole line starting with '#'.
    bool Next(std::string& token)
    {
        SkipBlanks();
        if (m_At >= m_Text.size())
            return false;
        const char c = m_Text[m_At];
        if (c == '#')
        {
            const std::size_t end = m_Text.find('\n', m_At);
            token = m_Text.substr(m_At, end == std::string::npos ? std::string::npos : end - m_At);
            m_At = end == std::string::npos ? m_Text.size() : end;
            return true;
        }
        if (c == '"')
        {
            // A backslash takes the next character with it, so the inner quote of "a\"b" does not
            // end the string. In an unclosed string i can run past the end, and m_At with it,
            // which is why positions are compared with the size and not tested for equality.
            std::size_t i = m_At + 1;
            while (i < m_Text.size() && m_Text[i] != '"')
                i += m_Text[i] == '\\' ? 2 : 1;
            token = m_Text.substr(m_At, i + 1 - m_At);
            m_At = i + 1;
            return true;
        }
        if (c == '{' || c == '}' || c == ',')
        {
            token = std::string(1, c);
            ++m_At;
            return true;
        }
        // A word runs to the next blank, quote, brace or comma. Signs, dots and '|' stay inside
        // it, so -1 and WS_CHILD|WS_VISIBLE are one token each. The first character is none of
        // those that end a word, so a token is never empty.
        std::size_t i = m_At;
        while (i < m_Text.size() && !std::isspace(static_cast<unsigned char>(m_Text[i])) &&
               m_Text[i] != '"' && m_Text[i] != '{' && m_Text[i] != '}' && m_Text[i] != ',')
            ++i;
        token = m_Text.substr(m_At, i - m_At);
        m_At = i;
        return true;
    }

    // The next token without taking it; empty at the end.
    std::string Peek()
    {
        // Nothing but m_At changes while reading, so putting it back undoes the read completely.
        const std::size_t at = m_At;
        std::string token;
        if (!Next(token))
            token.clear();
        m_At = at;
        return token;
    }

private:
    void SkipBlanks()
    {
        while (m_At < m_Text.size())
        {
            if (std::isspace(static_cast<unsigned char>(m_Text[m_At])))
                ++m_At;
            else if (m_Text.compare(m_At, 2, "//") == 0)
            {
                const std::size_t end = m_Text.find('\n', m_At);
                m_At = end == std::string::npos ? m_Text.size() : end;
            }
            else if (m_Text.compare(m_At, 2, "/*") == 0)
            {
                const std::size_t end = m_Text.find("*/", m_At + 2);
                m_At = end == std::string::npos ? m_Text.size() : end + 2;
            }
            else
                break;
        }
    }

    const std::string& m_Text;
    std::size_t m_At = 0;
};

// Removes the quotes and resolves the escapes of a token from the lexer. False when the token is
// not quoted at both ends, which also catches most strings left open and any word given in place
// of a text.
bool Unquote(const std::string& token, std::string& text)
{
    if (token.size() < 2 || token.front() != '"' || token.back() != '"')
        return false;
    text.clear();
    for (std::size_t i = 1; i + 1 < token.size(); ++i)
    {
        char c = token[i];
        // The bound keeps an escape from taking the closing quote as its character. A letter
        // without a meaning of its own stands for itself, which also covers \" and \\.
        if (c == '\\' && i + 2 < token.size())
        {
            const char e = token[++i];
            c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == '0' ? '\0' : e;
        }
        text += c;
    }
    return true;
}

// Names come first, then numbers. Base 0 accepts decimal, 0x for hexadecimal, a leading 0 for
// octal, and a sign: 0x10 gives 16.
bool ResolveId(Compiler& rc, const std::string& token, long& id)
{
    const auto named = rc.m_Names.find(token);
    if (named != rc.m_Names.end())
    {
        id = named->second;
        return true;
    }
    char* end = nullptr;
    id = std::strtol(token.c_str(), &end, 0);
    // strtol must have used the whole token, so 12abc is refused and not read as 12.
    if (token.empty() || *end != '\0')
    {
        rc.m_Error = "unknown resource id " + token;
        return false;
    }
    return true;
}

// Only lines of the form #define NAME number count. Others, such as include guards or macros with
// a text value, are passed over without an error, since a header may hold them for the C++ code.
void ReadDefines(Compiler& rc, const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string directive, name, value;
        // Just the first three words are read, so a comment after the number does no harm.
        if (words >> directive >> name >> value && directive == "#define")
        {
            char* end = nullptr;
            const long v = std::strtol(value.c_str(), &end, 0);
            // A later definition replaces an earlier one, including the standard ids.
            if (*end == '\0')
                rc.m_Names[name] = v;
        }
    }
}

bool IsBlockOpen(const std::string& token)
{
    return token == "{" || token == "BEGIN";
}

bool IsBlockClose(const std::string& token)
{
    return token == "}" || token == "END";
}

// One argument of a statement: a token, or an expression of words joined by '|' (with NOT
// before a word), given back as its words joined by '|'.
std::string ReadArgument(Lexer& lexer)
{
    std::string argument;
    for (;;)
    {
        std::string token;
        if (!lexer.Next(token))
            break;
        if (token == "NOT")
        {
            // NOT and its word form one unit, so WS_CHILD | NOT WS_VISIBLE comes back as
            // "WS_CHILD|NOT WS_VISIBLE".
            std::string word;
            lexer.Next(word);
            token = "NOT " + word;
        }
        argument += argument.empty() ? token : "|" + token;
        // Words may be written "A|B" without blanks: the lexer keeps those as one word.
        if (lexer.Peek() != "|")
            break;
        lexer.Next(token);
    }
    return argument;
}

// The comma-separated arguments of one statement.
std::vector<std::string> ReadArguments(Lexer& lexer)
{
    // The list has at least one element, which is empty when the text has ended; the callers'
    // checks on counts, quotes and ids then refuse it. Statements have no end mark, so a list ends
    // where no comma follows.
    std::vector<std::string> arguments{ReadArgument(lexer)};
    while (lexer.Peek() == ",")
    {
        std::string comma;
        lexer.Next(comma);
        arguments.push_back(ReadArgument(lexer));
    }
    return arguments;
}

// Statements whose first argument is a quoted text. A new control keyword of this shape belongs
// here; one without a text belongs in IsPlainStatement. CompileDialog refuses keywords found in
// neither, apart from CONTROL.
bool IsTextStatement(const std::string& keyword)
{
    static const char* const k_WithText[] = {
        "LTEXT",       "RTEXT",           "CTEXT",      "AUTOCHECKBOX",  "CHECKBOX",
        "RADIOBUTTON", "AUTORADIOBUTTON", "PUSHBUTTON", "DEFPUSHBUTTON", "GROUPBOX"};
    for (const char* k : k_WithText)
        if (keyword == k)
            return true;
    return false;
}

bool IsPlainStatement(const std::string& keyword)
{
    return keyword == "EDITTEXT" || keyword == "COMBOBOX" || keyword == "LISTBOX";
}

// The separator ends each field and does not merely stand between two, so an empty field keeps its
// place and the later ones do not shift.
std::string Field(const std::string& text)
{
    return text + k_ResourceFieldSeparator;
}

// Numbers and ids of a control or dialog line, resolved, as text.
bool ResolveNumbers(Compiler& rc, const std::vector<std::string>& tokens, std::string& out)
{
    // Appends one field per token and stops at the first one that cannot be resolved. The caller
    // then drops the record, so a half-filled out does not matter.
    for (const std::string& token : tokens)
    {
        long value = 0;
        if (!ResolveId(rc, token, value))
            return false;
        out += Field(std::to_string(value));
    }
    return true;
}

// Record of one control: kind, id, text, class, style, x, y, width, height.
bool CompileControl(Compiler& rc, const std::string& keyword, std::vector<std::string> args,
                    std::string& record)
{
    // Each branch brings its own argument order to the same shape: text, class and style apart,
    // and args as id, x, y, width, height. LTEXT "Name", IDC_STATIC, 7, 9, 30, 8 gives the fields
    // LTEXT, -1, Name, an empty class, an empty style, 7, 9, 30, 8.
    std::string text, windowClass, style;
    if (keyword == "CONTROL")
    {
        if (args.size() < 8 || !Unquote(args[0], text) || !Unquote(args[2], windowClass))
        {
            rc.m_Error = "CONTROL needs text, id, class, style, x, y, width, height";
            return false;
        }
        style = args[3];
        // The list on the right copies its strings before the assignment replaces args, so reading
        // from args here is sound. Arguments after the eighth are dropped.
        args = {args[1], args[4], args[5], args[6], args[7]};
    }
    else if (IsTextStatement(keyword))
    {
        if (args.size() < 6 || !Unquote(args[0], text))
        {
            rc.m_Error = keyword + " needs text, id, x, y, width, height";
            return false;
        }
        // The style is optional and comes last here, unlike in CONTROL, where it stands before the
        // position.
        style = args.size() > 6 ? args[6] : "";
        args = {args[1], args[2], args[3], args[4], args[5]};
    }
    else
    {
        if (args.size() < 5)
        {
            rc.m_Error = keyword + " needs id, x, y, width, height";
            return false;
        }
        style = args.size() > 5 ? args[5] : "";
        // Cuts off the style and whatever follows it, leaving id and position.
        args.resize(5);
    }
    record = Field(keyword);
    std::string numbers;
    if (!ResolveNumbers(rc, {args[0]}, numbers))
        return false;
    // The id is resolved apart from the position because text, class and style lie between them in
    // the record.
    record += numbers + Field(text) + Field(windowClass) + Field(style);
    numbers.clear();
    if (!ResolveNumbers(rc, {args[1], args[2], args[3], args[4]}, numbers))
        return false;
    record += numbers;
    return true;
}

// A dialog template: a first record "DIALOG", caption, style, x, y, width, height, then one
// record per control.
bool CompileDialog(Compiler& rc, Lexer& lexer, long id)
{
    // The caller has taken the id and the kind, so the lexer stands at the first of the four
    // numbers.
    std::vector<std::string> box = ReadArguments(lexer);
    if (box.size() != 4)
    {
        rc.m_Error = "dialog " + std::to_string(id) + " needs x, y, width, height";
        return false;
    }
    std::string caption, style, token;
    // The header lines may come in any order, and a repeated CAPTION or STYLE replaces the earlier
    // one. EXSTYLE and FONT are read only to move past their arguments; nothing of them is stored.
    for (;;)
    {
        if (!lexer.Next(token))
        {
            rc.m_Error = "dialog " + std::to_string(id) + " has no BEGIN";
            return false;
        }
        if (IsBlockOpen(token))
            break;
        if (token == "CAPTION")
        {
            std::string quoted;
            if (!lexer.Next(quoted) || !Unquote(quoted, caption))
            {
                rc.m_Error = "CAPTION needs a quoted text";
                return false;
            }
        }
        else if (token == "STYLE")
            style = ReadArgument(lexer);
        else if (token == "EXSTYLE" || token == "FONT")
            ReadArguments(lexer);
        else
        {
            rc.m_Error = "unknown dialog statement " + token;
            return false;
        }
    }
    // Style words are stored as text, not as numbers, so they need no definition in a header. The
    // four box values must resolve like ids.
    std::string data = Field("DIALOG") + Field(caption) + Field(style);
    if (!ResolveNumbers(rc, box, data))
        return false;
    data += k_ResourceRecordSeparator;
    for (;;)
    {
        if (!lexer.Next(token))
        {
            rc.m_Error = "dialog " + std::to_string(id) + " has no END";
            return false;
        }
        if (IsBlockClose(token))
            break;
        if (token != "CONTROL" && !IsTextStatement(token) && !IsPlainStatement(token))
        {
            rc.m_Error = "unknown control statement " + token;
            return false;
        }
        std::string record;
        if (!CompileControl(rc, token, ReadArguments(lexer), record))
            return false;
        data += record + k_ResourceRecordSeparator;
    }
    // The item is added only once END has been seen, so a failed dialog leaves nothing behind.
    rc.m_Items.push_back({RT_DIALOG, id, data});
    return true;
}

// Initialisation data of a dialog's controls: one record per control, its id and its text.
bool CompileDialogInit(Compiler& rc, Lexer& lexer, long id)
{
    std::string token;
    if (!lexer.Next(token) || !IsBlockOpen(token))
    {
        rc.m_Error = "DLGINIT " + std::to_string(id) + " needs BEGIN";
        return false;
    }
    std::string data;
    for (;;)
    {
        if (!lexer.Next(token))
        {
            rc.m_Error = "DLGINIT " + std::to_string(id) + " has no END";
            return false;
        }
        if (IsBlockClose(token))
            break;
        // The control may be named or numbered, but its resolved number is stored, so that it
        // matches the id field of the dialog's record.
        long control = 0;
        std::string comma, quoted, text;
        if (!ResolveId(rc, token, control))
            return false;
        if (!lexer.Next(comma) || comma != "," || !lexer.Next(quoted) || !Unquote(quoted, text))
        {
            rc.m_Error = "DLGINIT entry " + token + " needs a comma and a quoted text";
            return false;
        }
        // Joins neighbouring strings as C++ does: "ab" "cd" gives abcd. The test for an empty
        // token comes first because Peek returns one at the end of the text.
        while (!lexer.Peek().empty() && lexer.Peek()[0] == '"')
        {
            std::string more;
            lexer.Next(quoted);
            Unquote(quoted, more);
            text += more;
        }
        // The text is the last field and is ended by the record separator alone, unlike the fields
        // of a dialog record.
        data += Field(std::to_string(control)) + text + k_ResourceRecordSeparator;
    }
    rc.m_Items.push_back({RT_DLGINIT, id, data});
    return true;
}

// Reads the script from top to bottom in one pass, so an id name must be defined by an #include
// above its first use. The first error ends the run, and main then writes no output.
bool Compile(Compiler& rc, const fs::path& script)
{
    std::string text;
    if (!ReadFile(script, text))
    {
        rc.m_Error = "cannot read " + script.string();
        return false;
    }
    // File names in the script are relative to the script's own folder, not to the folder the
    // compiler is started in.
    const fs::path folder = script.parent_path();
    Lexer lexer(text);
    std::string token;
    while (lexer.Next(token))
    {
        if (token[0] == '#')
        {
            std::istringstream words(token);
            std::string directive, quoted, name;
            words >> directive >> quoted;
            // Other directives are skipped as whole lines, including a #define in the script
            // itself; names come from headers.
            if (directive != "#include")
                continue;
            std::string header;
            // The name must be in quotes, and a header that cannot be read is an error. Headers
            // included by that header are not followed.
            if (!Unquote(quoted, name) || !ReadFile(folder / name, header))
            {
                rc.m_Error = "cannot include " + quoted;
                return false;
            }
            rc.m_Inputs.push_back((folder / name).string());
            ReadDefines(rc, header);
            continue;
        }
        if (token == "STRINGTABLE")
        {
            std::string open;
            if (!lexer.Next(open) || (open != "{" && open != "BEGIN"))
            {
                rc.m_Error = "STRINGTABLE without its opening brace";
                return false;
            }
            for (;;)
            {
                std::string idToken, quoted;
                if (!lexer.Next(idToken))
                {
                    rc.m_Error = "STRINGTABLE without its closing brace";
                    return false;
                }
                if (idToken == "}" || idToken == "END")
                    break;
                long id = 0;
                if (!ResolveId(rc, idToken, id))
                    return false;
                // The comma between id and text is optional: 7 "seven" and 7, "seven" give the
                // same entry.
                if (lexer.Next(quoted) && quoted == ",")
                    lexer.Next(quoted);
                std::string value;
                if (!Unquote(quoted, value))
                {
                    rc.m_Error = "string " + idToken + " has no quoted text";
                    return false;
                }
                rc.m_Items.push_back({"STRING", id, value});
            }
            continue;
        }
        // What remains starts with an id. A misspelt statement also ends up here and is reported
        // as an unknown resource id.
        long id = 0;
        if (!ResolveId(rc, token, id))
            return false;
        std::string kind, quoted, file;
        if (!lexer.Next(kind))
        {
            rc.m_Error = "resource " + token + " needs a kind";
            return false;
        }
        if (kind == "DIALOG" || kind == "DIALOGEX")
        {
            if (!CompileDialog(rc, lexer, id))
                return false;
            continue;
        }
        if (kind == "DLGINIT")
        {
            if (!CompileDialogInit(rc, lexer, id))
                return false;
            continue;
        }
        // Every other kind takes its data from a file. The kind is not checked against a list, so
        // new kinds need no change here.
        if (!lexer.Next(quoted) || !Unquote(quoted, file))
        {
            rc.m_Error = "resource " + token + " needs a kind and a quoted file name";
            return false;
        }
        std::string data;
        const fs::path path = folder / file;
        if (!ReadFile(path, data))
        {
            rc.m_Error = "cannot read " + path.string();
            return false;
        }
        rc.m_Inputs.push_back(path.string());
        rc.m_Items.push_back({kind, id, data});
    }
    return true;
}

// Writes the C++ source that carries the resources into the module. Two bytes "ab" become
// {97,98,0} with a stated size of 2: the added NUL is not counted.
std::string Generate(const Compiler& rc, const std::string& scriptName)
{
    std::ostringstream out;
    out << "// Resources of " << scriptName << ", written by the resource compiler.\n"
        << "#include \"win/Resources.h\"\n\nnamespace\n{\n";
    for (std::size_t i = 0; i < rc.m_Items.size(); ++i)
    {
        // A NUL follows the data so that text resources can be read as C strings too.
        out << "const unsigned char k_Data" << i << "[] = {";
        // The loop variable is unsigned so that bytes above 127 come out as 128 to 255; a negative
        // number would not compile in an unsigned char array.
        for (unsigned char c : rc.m_Items[i].m_Data)
            out << static_cast<unsigned>(c) << ',';
        out << "0};\n";
    }
    out << "const win::ResourceItem k_Items[] = {\n";
    for (std::size_t i = 0; i < rc.m_Items.size(); ++i)
        out << "    {\"" << rc.m_Items[i].m_Kind << "\", " << rc.m_Items[i].m_Id << ", k_Data" << i
            << ", " << rc.m_Items[i].m_Data.size() << "},\n";
    // C++ has no arrays of length zero, so a script without resources still gets one row, with no
    // data.
    if (rc.m_Items.empty())
        out << "    {\"\", 0, nullptr, 0},\n";
    // The handle comes from the address of k_Items, so the resources belong to whichever module
    // the generated file is linked into. The tables are constant data and ready before any
    // constructor runs. Objects with an init_priority are built before those without one and
    // destroyed after them, so the resources also outlast the module's ordinary static objects.
    out << "};\n\n"
        << "// Registered before the module's other static objects, so that they find them.\n"
        << "struct Registration\n{\n"
        << "    Registration() { win::AddResources(win::GetModuleHandleOf(k_Items), k_Items); }\n"
        << "    ~Registration() { win::RemoveResources(win::GetModuleHandleOf(k_Items)); }\n"
        << "};\n"
        << "Registration s_Registration __attribute__((init_priority(102)));\n"
        << "} // namespace\n";
    return out.str();
}

// An unchanged file keeps its time stamp, so a build that goes by time does not compile it again.
// A file that cannot be read counts as changed.
bool WriteIfChanged(const fs::path& path, const std::string& text)
{
    std::string old;
    if (ReadFile(path, old) && old == text)
        return true;
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}
} // namespace

// Returns 2 for wrong arguments and 1 when compiling or writing fails.
int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
    {
        std::cerr << "usage: ksrc <script.rc> <output.cpp> [<depfile>]\n";
        return 2;
    }
    Compiler rc;
    const fs::path script = argv[1];
    if (!Compile(rc, script))
    {
        std::cerr << script.string() << ": " << rc.m_Error << "\n";
        return 1;
    }
    // Only the script's file name goes into the output, so the generated text does not depend on
    // the folder it is built in.
    if (!WriteIfChanged(argv[2], Generate(rc, script.filename().string())))
    {
        std::cerr << "ksrc: cannot write " << argv[2] << "\n";
        return 1;
    }
    // Writes one make rule, output: inputs, so that a change to a header or data file runs the
    // compiler again. It is written even when the output itself was left untouched.
    if (argc == 4)
    {
        std::ofstream dep(argv[3]);
        dep << argv[2] << ":";
        for (const std::string& input : rc.m_Inputs)
            dep << " " << input;
        dep << "\n";
    }
    return 0;
}
