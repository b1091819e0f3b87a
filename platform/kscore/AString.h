// The host's string: UTF-16 code units, ordered by code unit.
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

class AString
{
public:
    AString() = default;
    // 8-bit text, byte for byte: each byte becomes one code unit 0-255.
    AString(const char* bytes);
    AString(std::string_view bytes);
    AString(const char16_t* units);
    AString(std::u16string units);

    static AString FromUtf8(std::string_view utf8);

    std::size_t GetLength() const { return m_Units.size(); }
    bool IsEmpty() const { return m_Units.empty(); }
    char16_t operator[](std::size_t i) const { return m_Units[i]; }
    const std::u16string& GetUnits() const { return m_Units; }

    // The 8-bit forms. A string whose units are all 0-255 gives those bytes
    // back unchanged (so text made from bytes round-trips); any other string
    // gives its UTF-8 form, the file system's encoding on this platform.
    std::string ASCII() const;
    std::string OEM() const;
    std::string ToUtf8() const;

    // Negative, 0 or positive as this sorts before, with or after other when
    // letters of either case are taken as equal.
    int CompareNoCase(const AString& other) const;

    AString& operator+=(const AString& other);
    friend AString operator+(AString a, const AString& b) { return a += b; }

    friend bool operator==(const AString& a, const AString& b) = default;
    friend std::strong_ordering operator<=>(const AString& a, const AString& b)
    {
        return a.m_Units.compare(b.m_Units) <=> 0;
    }

private:
    std::u16string m_Units;
};
