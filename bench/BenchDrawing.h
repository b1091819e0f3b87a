// The benchmarks' drawing: about 100 MB of text DXF and its binary twin, written side by side.
//
// Mostly LWPOLYLINEs with bulges and widths, with LINEs, ARCs, CIRCLEs and INSERTs of a small
// block, spread over 20 layers named Layer00 to Layer19, in millimetres.
#pragma once

#include "BenchProcess.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

namespace bench
{
// The text drawing's size unless a benchmark asks for another.
inline constexpr std::size_t k_TargetTextBytes = 100u << 20;

// Writes one drawing as text and binary pairs at the same time.
class TwinWriter
{
public:
    // Both files open in binary mode, so a line end in the text file stays one byte and the count
    // in `m_TextBytes` agrees with the file on every platform.
    TwinWriter(const std::string& textPath, const std::string& binaryPath)
        : m_Text(std::fopen(textPath.c_str(), "wb")), m_Binary(std::fopen(binaryPath.c_str(), "wb"))
    {
        // The 22 bytes are 18 letters and spaces, the three control characters and the literal's
        // own terminating zero, which belongs to the signature.
        std::fwrite("AutoCAD Binary DXF\r\n\x1a", 1, 22, m_Binary);
    }
    ~TwinWriter()
    {
        std::fclose(m_Text);
        std::fclose(m_Binary);
    }

    std::size_t TextBytes() const { return m_TextBytes; }

    // The text form ends the value with a line break and the binary form with its zero byte, hence
    // `length + 1`. A value holding a line break would split the text pair and put the two files
    // out of step.
    void String(int code, const char* value)
    {
        Code(code);
        const std::size_t length = std::strlen(value);
        Text(value, length);
        std::fwrite(value, 1, length + 1, m_Binary);
    }
    // Six fixed decimals, so 1.0 / 3 becomes 0.333333 in both files. The buffer bounds the
    // magnitude: sign, integer digits, point and decimals must fit in 32 characters.
    void Real(int code, double value)
    {
        Code(code);
        char buffer[32];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6).ptr;
        Text(buffer, static_cast<std::size_t>(end - buffer));
        // Both forms carry the same number: the binary one takes the text's rounding.
        double rounded = 0;
        std::from_chars(buffer, end, rounded);
        std::fwrite(&rounded, 1, 8, m_Binary);
    }
    // The two widths look alike in the text file, but a binary reader derives the width from the
    // group code: 16 bits for 70, 32 bits for 90. The wrong method for a code would shift
    // everything read after it.
    void Short(int code, int value) { Integer<std::int16_t>(code, value); }
    void Long(int code, int value) { Integer<std::int32_t>(code, value); }
    // Hexadecimal without a prefix, so 0x100 is written as "100". The conversion adds no
    // terminator; one byte is held back for the zero that `String` needs.
    void Handle(std::uint64_t handle)
    {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, handle, 16).ptr;
        *end = '\0';
        String(5, buffer);
    }

private:
    // `Binary` is the stored width. The text prints the whole `int` while the binary value is
    // cast, so the value must fit `Binary` for the twins to agree.
    template <class Binary> void Integer(int code, int value)
    {
        Code(code);
        char buffer[16];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        Text(buffer, static_cast<std::size_t>(end - buffer));
        const auto little = static_cast<Binary>(value);
        std::fwrite(&little, 1, sizeof little, m_Binary);
    }
    // Starts each pair, so it must run before the value is written. The text pads to three columns
    // (0 becomes two spaces and "0"); the binary file takes two bytes.
    void Code(int code)
    {
        char buffer[8];
        const int length = std::snprintf(buffer, sizeof buffer, "%3d", code);
        Text(buffer, static_cast<std::size_t>(length));
        const auto little = static_cast<std::int16_t>(code);
        std::fwrite(&little, 1, 2, m_Binary);
    }
    // The text file is written only through here, which keeps the count exact, line break
    // included.
    void Text(const char* text, std::size_t length)
    {
        std::fwrite(text, 1, length, m_Text);
        std::fputc('\n', m_Text);
        m_TextBytes += length + 1;
    }

    FILE* m_Text;
    FILE* m_Binary;
    std::size_t m_TextBytes = 0;
};

// Writes the pairs common to the entities and advances the caller's `handle`; the caller adds the
// geometry that belongs to `subclass`.
inline void EntityHead(TwinWriter& out, const char* type, std::uint64_t& handle, const char* layer,
                       const char* subclass)
{
    out.String(0, type);
    out.Handle(handle++);
    out.String(330, "1F");
    out.String(100, "AcDbEntity");
    out.String(8, layer);
    out.String(100, subclass);
}

struct Files
{
    std::string m_Text;
    std::string m_Binary;
    std::size_t m_TextBytes = 0;
    std::size_t m_BinaryBytes = 0;
    std::size_t m_Entities = 0; // of model space
};

// Writes `base`.dxf and `base`_bin.dxf, the text one of about `textBytes`.
inline Files WriteBenchDrawing(const std::string& base, std::size_t textBytes = k_TargetTextBytes)
{
    Files files;
    files.m_Text = base + ".dxf";
    files.m_Binary = base + "_bin.dxf";
    {
        // The inner block destroys the writer before the binary file is measured below: buffered
        // bytes reach the file only on closing.
        TwinWriter out(files.m_Text, files.m_Binary);
        // The fixed seed repeats the same drawing on each run with a given standard library. An
        // added or reordered draw changes everything after it.
        std::mt19937_64 random(12345);
        std::uniform_real_distribution<double> coordinate(-5000.0, 5000.0);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // One counter keeps handles unique: layers take 100 to 113 hexadecimal, the block and its
        // circle 114 and 115, the block end 116, and the first entity 117.
        std::uint64_t handle = 0x100;
        char layers[20][16];
        for (int i = 0; i < 20; ++i)
            std::snprintf(layers[i], sizeof layers[i], "Layer%02d", i);

        out.String(0, "SECTION");
        out.String(2, "HEADER");
        out.String(9, "$ACADVER");
        out.String(1, "AC1015");
        out.String(9, "$INSUNITS");
        out.Short(70, 4);
        out.String(9, "$DWGCODEPAGE");
        out.String(3, "ANSI_1252");
        out.String(0, "ENDSEC");
        out.String(0, "SECTION");
        out.String(2, "TABLES");
        out.String(0, "TABLE");
        out.String(2, "LAYER");
        out.Short(70, 20);
        for (int i = 0; i < 20; ++i)
        {
            out.String(0, "LAYER");
            out.Handle(handle++);
            out.String(2, layers[i]);
            out.Short(70, 0);
            // Colours cycle through 1 to 7, so Layer07 has colour 1 again.
            out.Short(62, 1 + i % 7);
            out.String(6, "CONTINUOUS");
        }
        out.String(0, "ENDTAB");
        out.String(0, "ENDSEC");
        out.String(0, "SECTION");
        out.String(2, "BLOCKS");
        out.String(0, "BLOCK");
        out.Handle(handle++);
        out.String(8, "0");
        out.String(2, "PAD");
        out.Short(70, 0);
        out.Real(10, 0);
        out.Real(20, 0);
        out.Real(30, 0);
        EntityHead(out, "CIRCLE", handle, "0", "AcDbCircle");
        out.Real(10, 0);
        out.Real(20, 0);
        out.Real(30, 0);
        out.Real(40, 0.5);
        out.String(0, "ENDBLK");
        out.Handle(handle++);
        out.String(8, "0");
        out.String(0, "ENDSEC");
        out.String(0, "SECTION");
        out.String(2, "ENTITIES");
        // Tested between entities, so the last one is always complete and the text slightly
        // exceeds the target. A target below the header's size gives an empty but properly ended
        // section.
        while (out.TextBytes() < textBytes)
        {
            ++files.m_Entities;
            const char* layer = layers[random() % 20];
            // One draw picks the kind: 55% polylines, 20% lines, 10% circles, 10% arcs and 5%
            // inserts.
            const double pick = unit(random);
            if (pick < 0.55)
            {
                EntityHead(out, "LWPOLYLINE", handle, layer, "AcDbPolyline");
                // 4 to 12 vertices; the count written next must match the loop.
                const int vertices = 4 + static_cast<int>(random() % 9);
                out.Long(90, vertices);
                out.Short(70, static_cast<int>(random() % 2));
                for (int v = 0; v < vertices; ++v)
                {
                    out.Real(10, coordinate(random));
                    out.Real(20, coordinate(random));
                    out.Real(40, unit(random));
                    out.Real(41, unit(random));
                    // A bulge is the tangent of a quarter of the arc's angle, so this range
                    // reaches about 106 degrees either way.
                    out.Real(42, unit(random) - 0.5);
                }
            }
            else if (pick < 0.75)
            {
                EntityHead(out, "LINE", handle, layer, "AcDbLine");
                for (int code : {10, 20, 30, 11, 21, 31})
                    out.Real(code, code % 10 == 0 && code >= 30 ? 0.0 : coordinate(random));
            }
            else if (pick < 0.85)
            {
                EntityHead(out, "CIRCLE", handle, layer, "AcDbCircle");
                out.Real(10, coordinate(random));
                out.Real(20, coordinate(random));
                out.Real(30, 0);
                out.Real(40, unit(random) * 10);
            }
            else if (pick < 0.95)
            {
                EntityHead(out, "ARC", handle, layer, "AcDbCircle");
                out.Real(10, coordinate(random));
                out.Real(20, coordinate(random));
                out.Real(30, 0);
                out.Real(40, unit(random) * 10);
                // The centre and radius belong to the circle subclass, so this marker must come
                // between them and the angles.
                out.String(100, "AcDbArc");
                out.Real(50, unit(random) * 360);
                out.Real(51, unit(random) * 360);
            }
            else
            {
                EntityHead(out, "INSERT", handle, layer, "AcDbBlockReference");
                out.String(2, "PAD");
                out.Real(10, coordinate(random));
                out.Real(20, coordinate(random));
                out.Real(30, 0);
                // Equal scales keep the block's circle round: radius 0.5 becomes 1.
                out.Real(41, 2);
                out.Real(42, 2);
                out.Real(50, 45);
            }
        }
        out.String(0, "ENDSEC");
        out.String(0, "EOF");
        files.m_TextBytes = out.TextBytes();
    }
    std::ifstream binary(files.m_Binary, std::ios::binary | std::ios::ate);
    // Opened at its end, the stream's position is the file size.
    files.m_BinaryBytes = static_cast<std::size_t>(binary.tellg());
    return files;
}
} // namespace bench
