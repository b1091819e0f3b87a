// The fixed ids of the plug-in's class and interfaces, shared with the host that loads it.
#pragma once

#include "win/Guid.h"

// The factory class, as registered.
inline constexpr CLSID CLSID_DXFToKestrumFactory{
    0xA7A4D68E, 0x9C3B, 0x42DC, {0x87, 0x60, 0x58, 0xAF, 0x2A, 0x26, 0x58, 0x76}};

// The factory's interface, which the host asks DllGetFactoryInterface for. The type library
// carries the same id.
inline constexpr IID IID_IDXFToKestrumFactory{
    0x40EEE598, 0x3ACC, 0x4D19, {0xB3, 0x4B, 0xED, 0x6E, 0xC8, 0x67, 0x6D, 0xE6}};
inline constexpr GUID LIBID_DXFToKestrumLib = IID_IDXFToKestrumFactory;

inline constexpr IID IID_IUnusedDXF{
    0xDB916DEB, 0xCE0C, 0x40AC, {0xB7, 0x95, 0x3F, 0xCD, 0xAB, 0xA4, 0xDD, 0x08}};
