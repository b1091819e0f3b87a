// Test support: writing fixture drawings as text or binary DXF and walking what the kit loaded.
#include "KitFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kittest
{

// Turns lists of group code and value pairs into DXF files, loads them through the kit and copies
// what it loaded into plain vectors. ParsePairs or a test makes the pairs, Encode writes them as
// text or hands them to EncodeBinary, WriteFile stores the bytes, and LoadPairs joins these steps
// after StartKit has reset the kit. The List functions, OfKind and BlobValues then walk the kit's
// cursors to their end. Hooks and the last error are state of the kit shared by all tests, which
// is why StartKit runs before each load made by LoadPairs.
const char* FormName(Form form)
{
    switch (form)
    {
    case Form::k_TextLf:
        return "text_lf";
    case Form::k_TextCrLf:
        return "text_crlf";
    case Form::k_TextCr:
        return "text_cr";
    case Form::k_Binary:
        return "binary";
    case Form::k_BinaryShortCodes:
        return "binary_short_codes";
    }
    // Reached only by a Form without a case above. A new form needs its own name here, since this
    // text is not valid in a gtest parameter name.
    return "?";
}

// Takes one pair per line, unlike DXF text, which uses two. The value is everything after the
// first space behind the code, so "8 paper layer" gives {8, "paper layer"}. Blank lines are
// skipped, and a code that is not a number makes std::stoi throw.
Pairs ParsePairs(const std::string& lines)
{
    Pairs pairs;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line))
    {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        const std::size_t space = line.find(' ', start);
        // With no space on the line the count is huge, and substr cuts it off at the end of the
        // line; the value is then empty.
        const int code = std::stoi(line.substr(start, space - start));
        pairs.push_back(
            {code, space == std::string::npos ? std::string() : line.substr(space + 1)});
    }
    return pairs;
}

namespace
{

// Value widths of binary DXF by group code, written out independently of the kit's reader.
enum class Width
{
    k_String,
    k_Double,
    k_Short,
    k_Long,
    k_LongLong,
    k_Byte,
    k_Chunk
};

// The ranges do not overlap, so their order is free. Codes in none of them are strings, and a
// wrong width would shift everything after that pair in the binary file.
Width WidthOf(int code)
{
    auto in = [code](int low, int high) { return code >= low && code <= high; };
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return Width::k_Double;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) ||
        in(1060, 1070))
        return Width::k_Short;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071)
        return Width::k_Long;
    if (in(160, 169))
        return Width::k_LongLong;
    if (in(290, 299))
        return Width::k_Byte;
    if (in(310, 319) || code == 1004)
        return Width::k_Chunk;
    return Width::k_String;
}

// Writes the low byte first whatever the host's byte order. Negative values arrive in two's
// complement, so -3 in two bytes becomes FD FF.
void PutLittle(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string EncodeBinary(const Pairs& pairs, bool shortCodes)
{
    // The length is 18 letters and spaces, CR, LF and 1A; the NUL added next completes the 22-byte
    // mark of binary DXF.
    std::string out("AutoCAD Binary DXF\r\n\x1a", 21);
    out += '\0';
    for (const Pair& pair : pairs)
    {
        if (!shortCodes)
            PutLittle(out, static_cast<std::uint16_t>(pair.m_Code), 2);
        else if (pair.m_Code < 255)
            out += static_cast<char>(pair.m_Code);
        else
        {
            // In the one-byte layout 255 announces a two-byte code, so 1071 is written as FF 2F
            // 04. Code 255 itself must take this path too.
            out += '\xff';
            PutLittle(out, static_cast<std::uint16_t>(pair.m_Code), 2);
        }
        switch (WidthOf(pair.m_Code))
        {
        case Width::k_String:
            out += pair.m_Value;
            out += '\0';
            break;
        case Width::k_Double:
        {
            const double value = std::strtod(pair.m_Value.c_str(), nullptr);
            // Copies the bit pattern, as a cast would convert the number instead; PutLittle then
            // fixes the byte order.
            std::uint64_t bits;
            std::memcpy(&bits, &value, 8);
            PutLittle(out, bits, 8);
            break;
        }
        case Width::k_Short:
            PutLittle(out, static_cast<std::uint64_t>(std::stoll(pair.m_Value)), 2);
            break;
        case Width::k_Long:
            PutLittle(out, static_cast<std::uint64_t>(std::stoll(pair.m_Value)), 4);
            break;
        case Width::k_LongLong:
            PutLittle(out, static_cast<std::uint64_t>(std::stoll(pair.m_Value)), 8);
            break;
        case Width::k_Byte:
            PutLittle(out, static_cast<std::uint64_t>(std::stoll(pair.m_Value)), 1);
            break;
        case Width::k_Chunk:
        {
            // The value is hex text, as text DXF writes chunks.
            std::string bytes;
            // Two hex digits make a byte, so "0AFF" is stored as 02 0A FF. An odd last digit is
            // dropped, and the single length byte limits a chunk to 255 bytes.
            for (std::size_t i = 0; i + 1 < pair.m_Value.size(); i += 2)
                bytes += static_cast<char>(std::stoi(pair.m_Value.substr(i, 2), nullptr, 16));
            out += static_cast<char>(bytes.size());
            out += bytes;
            break;
        }
        }
    }
    return out;
}

} // namespace

std::string Encode(const Pairs& pairs, Form form)
{
    if (form == Form::k_Binary || form == Form::k_BinaryShortCodes)
        return EncodeBinary(pairs, form == Form::k_BinaryShortCodes);
    const char* end = form == Form::k_TextLf ? "\n" : form == Form::k_TextCrLf ? "\r\n" : "\r";
    std::string out;
    for (const Pair& pair : pairs)
    {
        const std::string code = std::to_string(pair.m_Code);
        // Pads short codes to three columns, as in "  0" and " 10"; longer ones such as 1071 stay
        // as they are.
        out += std::string(code.size() < 3 ? 3 - code.size() : 0, ' ') + code + end;
        out += pair.m_Value + end;
    }
    return out;
}

// Block B0 inserts B1, B1 inserts B2 and so on; the last block is empty and the drawing inserts
// only B0. The nesting is therefore as deep as the count. The result is in the one-line form that
// ParsePairs reads.
std::string BlockChain(int blocks)
{
    std::string text = "0 SECTION\n2 BLOCKS\n";
    for (int i = 0; i < blocks; ++i)
    {
        text += "0 BLOCK\n2 B" + std::to_string(i) + "\n10 0\n20 0\n";
        if (i + 1 < blocks)
            text += "0 INSERT\n2 B" + std::to_string(i + 1) + "\n10 1\n20 0\n";
        text += "0 ENDBLK\n";
    }
    return text + "0 ENDSEC\n0 SECTION\n2 ENTITIES\n0 INSERT\n2 B0\n10 0\n20 0\n0 ENDSEC\n0 EOF\n";
}

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    // One file name per test, so that tests run in parallel do not share files.
    std::string unique = "kit";
    // Null when no test is running; the name then lacks the test's part.
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        unique += std::string("_") + test->test_suite_name() + "_" + test->name();
    unique += "_" + name;
    // Names of parameterised tests contain slashes, which would otherwise be taken for
    // directories.
    for (char& c : unique)
        if (c == '/')
            c = '_';
    const std::string path = ::testing::TempDir() + unique;
    // Binary mode keeps the line ends as encoded, even where text mode would turn LF into CR LF.
    // The stream closes on return, so the bytes are written out before a caller opens the path.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string DataFilePath()
{
    return std::string(KS_DRAWINGKIT_DIR) + "/adinit.dat";
}

// Hooks are reset first, so that start-up already reads through the defaults and not through those
// of an earlier test. It must return void because ASSERT_EQ leaves the function with a plain
// return.
void StartKit()
{
    odtSetHooks(nullptr);
    ASSERT_EQ(odtInitialize(DataFilePath().c_str()), 1) << LastErrorText();
    odtInitDwgReader();
    odtInitDxfReader();
}

OdtDrawing* LoadPairs(const Pairs& pairs, Form form, const std::string& name)
{
    StartKit();
    const std::string path =
        WriteFile(std::string(FormName(form)) + "_" + name, Encode(pairs, form));
    OdtDrawing* drawing = odtLoadDrawing(path.c_str(), 1, 1);
    // Records the failure but still returns null, so callers check the result before they use it.
    if (!drawing)
        ADD_FAILURE() << FormName(form) << ": " << LastErrorText();
    return drawing;
}

std::vector<Entity> ListEntities(OdtDrawing* drawing, OdtHandle block)
{
    std::vector<Entity> entities;
    // Block 0 stands for model space. A failed lookup gives an empty list, the same as an empty
    // block.
    if (block == 0 && !odtGetSpaceBlockHandle(drawing, &block, ODT_MODEL_SPACE))
        return entities;
    OdtEntityList* list = odtGetBlockEntityList(drawing, block);
    if (!list || !odtRewindEntities(list))
        return entities;
    Entity entity{};
    while (odtGetNextEntity(list, &entity.m_Header, &entity.m_Data))
        entities.push_back(entity);
    return entities;
}

std::vector<Entity> OfKind(const std::vector<Entity>& entities, int kind)
{
    std::vector<Entity> found;
    for (const Entity& entity : entities)
        if (entity.m_Header.kind == kind)
            found.push_back(entity);
    return found;
}

std::vector<OdtLayer> ListLayers(OdtDrawing* drawing)
{
    std::vector<OdtLayer> layers;
    if (!odtRewindLayers(drawing))
        return layers;
    const int count = odtGetLayerCount(drawing);
    for (int i = 0; i < count; ++i)
    {
        OdtLayer layer{};
        // Stops early if the cursor ends before the count is reached, so a size check in the test
        // shows the mismatch.
        if (!odtGetNextLayer(drawing, &layer))
            break;
        layers.push_back(layer);
    }
    return layers;
}

// Returns the doubles as one flat run; how many belong to a vertex depends on the polyline's flags
// and is left to the caller.
std::vector<double> BlobValues(const OdtLwPolylineData& data)
{
    std::vector<double> values;
    OdtBlob* blob = odtOpenBlob(data.vertexdata);
    double value = 0;
    while (blob && odtReadBlobDouble(blob, &value))
        values.push_back(value);
    odtCloseBlob(blob);
    return values;
}

std::string LastErrorText()
{
    const int number = odtGetLastError();
    return "kit error " + std::to_string(number) + ": " + odtGetErrorText(number);
}

} // namespace kittest
