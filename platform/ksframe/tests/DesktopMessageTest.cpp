/*
 * Checks that a message's text is built from a numbered format plus its arguments, and that
 * argument text is not expanded in turn. The placeholder table drives UIArgumentManager directly,
 * while the message cases go through string ids that the built-in table does or does not hold. The
 * last test covers the choice of language.
 */
#include "ksframe/DesktopMessage.h"
#include "ksframe/MessageManagerStrings.h"
#include "ksstrings/KsStrings.h"

#include <gtest/gtest.h>

namespace
{
struct FormatCase
{
    const char* m_Name;
    const char16_t* m_Format;
    const char16_t* m_Expected;
};

TEST(UIArgumentManagerTest, FillsPlaceholdersOnce)
{
    // The first argument carries %2 itself, so a second round of expansion would show up as
    // "second" inside it.
    UIArgumentManager args;
    args.AddArg(AString(u"first %2 %s"), UIArgumentManager::k_Text);
    args.AddArg(AString(u"second"), UIArgumentManager::k_Text);
    const FormatCase cases[] = {
        {"in_order", u"%1 / %2", u"first %2 %s / second"},
        {"reversed", u"%2 %1", u"second first %2 %s"},
        {"percent", u"100%% %1", u"100% first %2 %s"},
        {"missing_argument", u"%3 stays", u"%3 stays"},
        {"trailing_percent", u"end %", u"end %"},
        {"no_placeholder", u"plain", u"plain"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(AString(c.m_Expected), args.Format(AString(c.m_Format))) << c.m_Name;
}

TEST(DesktopMessageTest, TextComesFromTheHostStringsWithItsArgument)
{
    const AString& none = MessageManagerStrings::kNullStr;
    EXPECT_TRUE(none.IsEmpty());
    DesktopMessage message(1, 0, 24541, 9000, nullptr, nullptr, nullptr, nullptr, 6, none, none,
                           none);
    // String 24541 is just "%1", so the argument supplies the whole text and its own %1, %s and %n
    // have to survive.
    message.AddArg(AString("Unable to read file \"%1%s%n.dxf\"!"), 0);
    EXPECT_EQ(AString("Unable to read file \"%1%s%n.dxf\"!"), message.GetText());

    // Id 1 has no table entry; the text then falls back to the argument alone.
    DesktopMessage unknown(1, 0, 1, 0, nullptr, nullptr, nullptr, nullptr, 0, none, none, none);
    unknown.AddArg(AString("only"), 0);
    EXPECT_TRUE(GetUIString(1).IsEmpty());
    EXPECT_EQ(AString("only"), unknown.GetText());
}

TEST(KsStringsTest, BuiltInLanguageOnly)
{
    EXPECT_TRUE(InitKsstringsDLL(0));
    EXPECT_FALSE(InitKsstringsDLL(1));
    // Looked up after the refused language on purpose: the refusal must leave the built-in texts
    // available.
    EXPECT_FALSE(GetUIString(1243).IsEmpty());
}
} // namespace
