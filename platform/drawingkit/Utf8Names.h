// Names of drawings that store text as UTF-8 (R2007 and later), delivered in the drawing's code
// page like the names of older drawings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct OdtDrawing;

namespace kit
{

class CodePageTables;

// True for $ACADVER AC1021 (R2007) and later.
bool IsUtf8Version_G(std::string_view acadVer);

// One UTF-8 name in a code page: each character as the page's byte or byte pair, and \U+XXXX
// (four upper-case hexadecimal digits, a surrogate pair for characters beyond 16 bits) for each
// character the page lacks. An ASCII character stays its byte unless the page gives that byte to
// another character. Bytes that are not UTF-8 stay as they are. A page number outside the
// tables maps nothing.
class Utf8ToCodePage
{
public:
    Utf8ToCodePage(const CodePageTables& tables, int page) : m_Tables(tables), m_Page(page) {}
    std::string Convert(std::string_view utf8);

private:
    // The page's bytes of a UTF-16 unit, built on first need: b, or lead << 8 | trail.
    bool Bytes(char16_t unit, std::string& out);

    const CodePageTables& m_Tables;
    int m_Page;
    std::vector<std::uint16_t> m_Reverse; // empty until needed
};

// Converts the layer, line type and block names of a UTF-8 drawing in place. The drawing's name
// indexes keep the UTF-8 spellings: they serve the load only, which matches names as the file
// spells them.
void DeliverNamesInCodePage_G(OdtDrawing& drawing, const CodePageTables& tables);

} // namespace kit
