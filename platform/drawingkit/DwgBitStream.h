// Reading the bit-packed values of a DWG file: every read checked against the end of its data.
#pragma once

#include "drawingkit/odt.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace kit
{

// A DWG handle as stored: its code (how it relates to the object that holds it) and value.
struct DwgHandle
{
    std::uint8_t m_Code = 0;
    OdtHandle m_Value = 0;

    // The handle it names, seen from the object whose own handle is `reference`.
    OdtHandle Resolve(OdtHandle reference) const
    {
        switch (m_Code)
        {
        case 0x6:
            return reference + 1;
        case 0x8:
            return reference - 1;
        case 0xA:
            return reference + m_Value;
        case 0xC:
            return reference - m_Value;
        default:
            return m_Value;
        }
    }
};

// Bits of one stretch of a file, most significant bit of each byte first. A read beyond the end
// yields zeros and marks the stream overrun: callers read a whole record, then check once.
class DwgBits
{
public:
    DwgBits() = default;
    DwgBits(const unsigned char* data, std::size_t bytes) : m_Data(data), m_End(bytes * 8) {}

    bool Overrun() const { return m_Overrun; }
    std::size_t Position() const { return m_Position; }
    std::size_t End() const { return m_End; }
    std::size_t Left() const { return m_Position < m_End ? m_End - m_Position : 0; }
    // Moves to a bit position; one beyond the end marks the stream overrun.
    void Seek(std::size_t bit)
    {
        if (bit > m_End)
        {
            m_Overrun = true;
            m_Position = m_End;
            return;
        }
        m_Position = bit;
    }
    void Skip(std::size_t bits) { Seek(bits > Left() ? m_End + 1 : m_Position + bits); }
    void SkipBytes(std::uint64_t bytes)
    {
        if (bytes > Left() / 8)
            Seek(m_End + 1);
        else
            Skip(static_cast<std::size_t>(bytes) * 8);
    }
    // Ends the stream at a bit position within it (the start of an object's handles).
    void Limit(std::size_t bit)
    {
        if (bit < m_End)
            m_End = bit;
    }

    unsigned B()
    {
        if (m_Position >= m_End)
            return Fail();
        const unsigned bit = (m_Data[m_Position >> 3] >> (7 - (m_Position & 7))) & 1u;
        ++m_Position;
        return bit;
    }
    unsigned BB()
    {
        const unsigned high = B();
        return (high << 1) | B();
    }
    std::uint8_t RC()
    {
        if (m_Position > m_End || m_End - m_Position < 8)
            return static_cast<std::uint8_t>(Fail());
        const std::size_t index = m_Position >> 3;
        const unsigned shift = m_Position & 7;
        unsigned value = static_cast<unsigned>(m_Data[index]) << shift;
        if (shift)
            value |= m_Data[index + 1] >> (8 - shift);
        m_Position += 8;
        return static_cast<std::uint8_t>(value);
    }
    std::uint16_t RS()
    {
        const unsigned low = RC();
        return static_cast<std::uint16_t>(low | (unsigned(RC()) << 8));
    }
    std::uint32_t RL()
    {
        const std::uint32_t low = RS();
        return low | (std::uint32_t(RS()) << 16);
    }
    double RD()
    {
        unsigned char bytes[8];
        for (unsigned char& byte : bytes)
            byte = RC();
        return FromBytes(bytes);
    }
    std::uint16_t BS()
    {
        switch (BB())
        {
        case 0:
            return RS();
        case 1:
            return RC();
        case 2:
            return 0;
        default:
            return 256;
        }
    }
    std::uint32_t BL()
    {
        switch (BB())
        {
        case 0:
            return RL();
        case 1:
            return RC();
        default:
            return 0;
        }
    }
    double BD()
    {
        switch (BB())
        {
        case 0:
            return RD();
        case 1:
            return 1.0;
        default:
            return 0.0;
        }
    }
    // A double stored against a default: unchanged, four or six of its bytes replaced, or whole.
    double DD(double fallback)
    {
        unsigned char bytes[8];
        std::memcpy(bytes, &fallback, 8);
        switch (BB())
        {
        case 0:
            return fallback;
        case 1:
            for (int i = 0; i < 4; ++i)
                bytes[i] = RC();
            return FromBytes(bytes);
        case 2:
            bytes[4] = RC();
            bytes[5] = RC();
            for (int i = 0; i < 4; ++i)
                bytes[i] = RC();
            return FromBytes(bytes);
        default:
            return RD();
        }
    }
    void BD3(double* point)
    {
        for (int i = 0; i < 3; ++i)
            point[i] = BD();
    }
    void RD2(double* point)
    {
        point[0] = RD();
        point[1] = RD();
    }
    // Thickness: from R2000 on a bit says it is 0.
    double BT(bool r2000) { return (r2000 && B()) ? 0.0 : BD(); }
    // Extrusion: from R2000 on a bit says it is (0, 0, 1).
    void BE(bool r2000, double* direction)
    {
        if (r2000 && B())
        {
            direction[0] = direction[1] = 0;
            direction[2] = 1;
            return;
        }
        BD3(direction);
    }
    DwgHandle H()
    {
        DwgHandle handle;
        const std::uint8_t head = RC();
        handle.m_Code = head >> 4;
        const unsigned count = head & 15u;
        if (count > 8)
        {
            Fail();
            return handle;
        }
        for (unsigned i = 0; i < count; ++i)
            handle.m_Value = (handle.m_Value << 8) | RC();
        return handle;
    }
    // A text of R13 to R2004: its length, then its bytes in the drawing's code page.
    std::string TV()
    {
        const std::size_t length = BS();
        if (length * 8 > Left())
        {
            Fail();
            return {};
        }
        std::string text(length, '\0');
        for (char& c : text)
            c = static_cast<char>(RC());
        // A stored text may carry its end mark.
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        return text;
    }
    // A text of R2007 and later: its length in UTF-16 units, then the units; as UTF-8.
    std::string TU()
    {
        const std::size_t length = BS();
        if (length * 16 > Left())
        {
            Fail();
            return {};
        }
        std::string text;
        text.reserve(length);
        for (std::size_t i = 0; i < length; ++i)
        {
            std::uint32_t unit = RS();
            if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length)
            {
                const std::uint32_t low = RS();
                ++i;
                unit = (low >= 0xDC00 && low < 0xE000)
                           ? 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)
                           : 0xFFFD;
            }
            else if (unit >= 0xD800 && unit < 0xE000)
                unit = 0xFFFD;
            if (unit == 0)
                break;
            AppendUtf8(text, unit);
        }
        return text;
    }
    // A long of up to seven bytes, its byte count first.
    std::uint64_t BLL()
    {
        const unsigned count = (B() << 2) | BB();
        std::uint64_t value = 0;
        for (unsigned i = 0; i < count; ++i)
            value |= std::uint64_t(RC()) << (8 * i);
        return value;
    }
    // The strings of an object of R2007 and later: a stream that ends at `end` (its last bit
    // says whether there is one, the 16 or 32 bits before it give its size). Empty when none.
    DwgBits Strings(std::size_t end) const
    {
        DwgBits strings = *this;
        strings.m_Overrun = false;
        if (end < 17 || end > m_End)
            return {};
        strings.m_Position = end - 1;
        if (!strings.B())
            return {};
        std::size_t start = end - 17;
        strings.m_Position = start;
        std::size_t size = strings.RS();
        if (size & 0x8000)
        {
            if (start < 16)
                return {};
            start -= 16;
            strings.m_Position = start;
            size = (size & 0x7FFF) | (std::size_t(strings.RS()) << 15);
        }
        if (size > start)
            return {};
        strings.m_Position = start - size;
        strings.m_End = start;
        return strings;
    }
    // The object type of R2010 and later.
    std::uint16_t OT()
    {
        switch (BB())
        {
        case 0:
            return RC();
        case 1:
            return static_cast<std::uint16_t>(RC() + 0x1F0);
        default:
            return RS();
        }
    }

private:
    unsigned Fail()
    {
        m_Overrun = true;
        m_Position = m_End;
        return 0;
    }
    static void AppendUtf8(std::string& text, std::uint32_t code)
    {
        if (code < 0x80)
            text += static_cast<char>(code);
        else if (code < 0x800)
        {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            text += static_cast<char>(0xF0 | (code >> 18));
            text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    static double FromBytes(const unsigned char* bytes)
    {
        double value;
        std::memcpy(&value, bytes, 8);
        return value;
    }

    const unsigned char* m_Data = nullptr;
    std::size_t m_Position = 0;
    std::size_t m_End = 0;
    bool m_Overrun = false;
};

} // namespace kit
