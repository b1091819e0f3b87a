// UIArgumentManager: the arguments that fill the placeholders of a user-interface text.
#pragma once

#include "kscore/AString.h"

#include <vector>

class UIArgumentManager
{
public:
    // Kinds of argument.
    static constexpr int k_Text = 0; // inserted as it is

    void AddArg(const AString& argument, int kind);

    std::size_t GetArgCount() const { return m_Args.size(); }
    const AString& GetArg(std::size_t index) const { return m_Args[index].m_Text; }
    int GetArgKind(std::size_t index) const { return m_Args[index].m_Kind; }

    // `format` with %1 to %9 replaced by the arguments and %% by one %. Arguments are
    // inserted as they are, never read as formats; a placeholder without its argument stays.
    AString Format(const AString& format) const;

private:
    struct Argument
    {
        AString m_Text;
        int m_Kind;
    };
    std::vector<Argument> m_Args;
};
