// DrawingLayerInfo: one layer of a drawing as the drawing lists it: name, colour and flags.
#pragma once

#include "kscore/AString.h"

#include <cstdint>
#include <map>

class DrawingLayerInfo
{
public:
    DrawingLayerInfo() = default;
    DrawingLayerInfo(const AString& name, std::int16_t color, std::uint8_t flags)
        : m_Name(name), m_Color(color), m_Flags(flags)
    {
    }

    AString GetName() const { return m_Name; }
    std::int16_t GetColor() const { return m_Color; }
    std::uint8_t GetFlags() const { return m_Flags; }

    bool IsFrozen() const { return (m_Flags & k_Frozen) != 0; }
    bool IsThawed() const { return !IsFrozen(); }
    // A layer that is off has a negative colour.
    bool IsOff() const { return m_Color < 0; }
    bool IsOn() const { return !IsOff(); }

private:
    static constexpr std::uint8_t k_Frozen = 0x01;

    AString m_Name;
    std::int16_t m_Color = 0;
    std::uint8_t m_Flags = 0;
};

// A drawing's layers by name.
using DrawingLayerMap = std::map<AString, DrawingLayerInfo>;
