/*
 * Plays a prepared list of user actions into dialogs in place of a person. LoadText turns each
 * line into an action, checking verb, argument count and numbers up front, and RunModalLoop feeds
 * the actions to the dialog through Play. Nested dialogs share m_Next, so an inner loop takes up
 * where the outer one stopped, and m_Error, which makes each open loop cancel its dialog. Load
 * first, run the dialogs, then call CheckAllPlayed to find actions left over.
 */
#include "afx/ScriptFrontEnd.h"

#include "afx/Dialog.h"
#include "afx/UserActions.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace
{
struct Verb
{
    const char* m_Name;
    std::size_t m_Arguments;
};

// The counts leave out the verb itself.
constexpr Verb k_Verbs[] = {{"page", 1},   {"set", 2},        {"click", 1},
                            {"choose", 2}, {"click-cell", 3}, {"double-click-cell", 3},
                            {"ok", 0},     {"cancel", 0}};

// Words and quoted texts of a line; false with the reason when a quote is not closed.
bool SplitLine(std::string_view line, std::vector<std::string>& words, std::string& reason)
{
    std::size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
        {
            ++i;
            continue;
        }
        std::string word;
        // A quote opens a quoted text only at the start of a word: a"b stays one word with the
        // quote in it.
        if (line[i] != '"')
        {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
            words.push_back(word);
            continue;
        }
        for (++i;; ++i)
        {
            if (i >= line.size())
            {
                reason = "a quoted text is not closed";
                return false;
            }
            if (line[i] == '"')
                break;
            // A backslash makes the next character literal, so \" does not close the text.
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            word += line[i];
        }
        ++i;
        // Pushed even when empty, so that set 5 "" has its two arguments.
        words.push_back(word);
    }
    return true;
}

bool ToNumber(const std::string& text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x" stops at the x and is refused, while "-1" passes.
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}
} // namespace

bool CScriptFrontEnd::LoadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        m_Error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), path);
}

bool CScriptFrontEnd::LoadText(std::string_view text, const std::string& name)
{
    m_Name = name;
    m_Actions.clear();
    m_Next = 0;
    m_Error.clear();
    m_Messages.clear();
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        std::vector<std::string> words;
        std::string reason;
        if (!SplitLine(line, words, reason))
        {
            // Actions read before the bad line stay in m_Actions, but the error keeps RunModalLoop
            // from playing them.
            Fail(number, reason);
            return false;
        }
        // A quoted empty first word gives '\0' here, which std::string allows, and then fails as
        // an unknown action.
        if (words.empty() || words[0][0] == '#')
            continue;
        const Verb* verb = nullptr;
        for (const Verb& v : k_Verbs)
            if (words[0] == v.m_Name)
                verb = &v;
        if (!verb)
        {
            Fail(number, "unknown action \"" + words[0] + "\"");
            return false;
        }
        if (words.size() - 1 != verb->m_Arguments)
        {
            Fail(number, "\"" + words[0] + "\" takes " + std::to_string(verb->m_Arguments) +
                             " argument" + (verb->m_Arguments == 1 ? "" : "s"));
            return false;
        }
        // Ids, rows and columns are numbers; a page may be named by its caption.
        const bool numbered = words[0] != "page";
        for (std::size_t i = 1; i < words.size() && numbered; ++i)
        {
            int value = 0;
            // In "set 12 34" the 12 must be a number, while 34 is taken as text.
            const bool isText = (words[0] == "set" || words[0] == "choose") && i == 2;
            if (!isText && !ToNumber(words[i], value))
            {
                Fail(number, "\"" + words[i] + "\" is not a number");
                return false;
            }
        }
        m_Actions.push_back({number, words[0], {words.begin() + 1, words.end()}});
    }
    m_LastLine = number;
    return true;
}

void CScriptFrontEnd::RunModalLoop(CDialog& dialog)
{
    while (!dialog.IsEnded())
    {
        if (HasFailed())
        {
            dialog.EndDialog(IDCANCEL);
            return;
        }
        if (m_Next >= m_Actions.size())
        {
            // The next turn of the loop sees the error and cancels the dialog.
            m_Error =
                m_Name + ": the script ends while " + afx::DescribePlace(dialog) + " is still open";
            continue;
        }
        // m_Next moves on before Play, because the action may open a dialog whose own loop starts
        // from m_Next.
        const Action& action = m_Actions[m_Next++];
        const std::string reason = Play(dialog, action);
        if (!reason.empty())
            Fail(action.m_Line, reason);
    }
}

int CScriptFrontEnd::ShowMessageBox(const std::string& text, unsigned)
{
    m_Messages.push_back(text);
    return IDOK;
}

bool CScriptFrontEnd::CheckAllPlayed()
{
    if (HasFailed())
        return false;
    if (m_Next < m_Actions.size())
    {
        Fail(m_Actions[m_Next].m_Line, "no dialog is open for this action");
        return false;
    }
    return true;
}

void CScriptFrontEnd::Fail(int line, const std::string& reason)
{
    // The first reason stays, so a failure in an inner dialog is not replaced by one that the
    // outer action reports afterwards.
    if (m_Error.empty())
        m_Error = m_Name + ":" + std::to_string(line) + ": " + reason;
}

std::string CScriptFrontEnd::Play(CDialog& dialog, const Action& action)
{
    const std::string& verb = action.m_Verb;
    const std::vector<std::string>& a = action.m_Arguments;
    auto number = [&a](std::size_t i)
    {
        // LoadText has already refused arguments that do not convert, so the result needs no
        // check.
        int value = 0;
        ToNumber(a[i], value);
        return value;
    };
    afx::ActionResult result;
    if (verb == "page")
    {
        // An argument that reads as a number is an index, so a page captioned "2" cannot be
        // reached by its caption.
        int index = 0;
        result =
            ToNumber(a[0], index) ? afx::SelectPage(dialog, index) : afx::SelectPage(dialog, a[0]);
    }
    else if (verb == "set")
        result = afx::TypeText(dialog, number(0), a[1]);
    else if (verb == "click")
        result = afx::ClickControl(dialog, number(0));
    else if (verb == "choose")
        result = afx::ChooseText(dialog, number(0), a[1]);
    else if (verb == "click-cell" || verb == "double-click-cell")
        result = afx::ClickCell(dialog, number(0), number(1), number(2), verb != "click-cell");
    else if (verb == "ok")
        result = afx::ClickControl(dialog, IDOK);
    else
        result = afx::ClickControl(dialog, IDCANCEL);
    return result.m_Done ? std::string() : result.m_Reason;
}
