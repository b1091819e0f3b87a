/*
 * Stores arguments in order and expands a format in one left-to-right pass, appending to a
 * separate output so that inserted text is never scanned again.
 */
#include "ksframe/UIArgumentManager.h"

void UIArgumentManager::AddArg(const AString& argument, int kind)
{
    m_Args.push_back({argument, kind});
}

AString UIArgumentManager::Format(const AString& format) const
{
    const std::u16string& in = format.GetUnits();
    std::u16string out;
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        // A percent sign in last place has no following unit to test, so it is copied like
        // ordinary text.
        if (in[i] == u'%' && i + 1 < in.size())
        {
            const char16_t next = in[i + 1];
            if (next == u'%')
            {
                out += u'%';
                ++i;
                continue;
            }
            if (next >= u'1' && next <= u'9')
            {
                // %1 maps to index 0. With two arguments, %3 gives index 2, fails the bound and
                // falls through, so its percent sign and digit are copied unchanged.
                const std::size_t index = static_cast<std::size_t>(next - u'1');
                if (index < m_Args.size())
                {
                    out += m_Args[index].m_Text.GetUnits();
                    ++i;
                    continue;
                }
            }
        }
        out += in[i];
    }
    return AString(std::move(out));
}
