// The kit's code pages: their names in number order and the iconv names their tables come from.
#pragma once

namespace kit
{

struct CodePageName
{
    const char* m_Name;  // the kit's name, as odtGetCodePageName gives it
    const char* m_Iconv; // the glibc iconv name of its table; null for pages built by hand
};

// "undefined" maps nothing and "ascii" maps the 7-bit range; every other page is iconv's.
inline constexpr CodePageName k_CodePageNames[] = {
    {"undefined", nullptr},
    {"ascii", nullptr},
    {"iso8859-1", "ISO-8859-1"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso8859-8", "ISO-8859-8"},
    {"iso8859-9", "ISO-8859-9"},
    {"dos437", "CP437"},
    {"dos850", "CP850"},
    {"dos852", "CP852"},
    {"dos855", "CP855"},
    {"dos857", "CP857"},
    {"dos860", "CP860"},
    {"dos861", "CP861"},
    {"dos863", "CP863"},
    {"dos864", "CP864"},
    {"dos865", "CP865"},
    {"dos869", "CP869"},
    {"dos932", "CP932"},
    {"mac-roman", "MACINTOSH"},
    {"big5", "BIG5"},
    {"ksc5601", "EUC-KR"},
    {"johab", "JOHAB"},
    {"dos866", "CP866"},
    {"ansi_1250", "CP1250"},
    {"ansi_1251", "CP1251"},
    {"ansi_1252", "CP1252"},
    {"gb2312", "GB2312"},
    {"ansi_1253", "CP1253"},
    {"ansi_1254", "CP1254"},
    {"ansi_1255", "CP1255"},
    {"ansi_1256", "CP1256"},
    {"ansi_1257", "CP1257"},
    {"ansi_874", "CP874"},
    {"ansi_932", "CP932"},
    {"ansi_936", "CP936"},
    {"ansi_949", "CP949"},
    {"ansi_950", "CP950"},
};

inline constexpr int k_CodePageCount = sizeof(k_CodePageNames) / sizeof(k_CodePageNames[0]);
static_assert(k_CodePageCount == 42);

} // namespace kit
