// Loaded modules and their resources: HINSTANCE, the module's file, strings and data by id.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// One loaded program or library, known by the address it is loaded at.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

// Resource kinds. A string table entry is kind "STRING"; the others carry the data of a file.
inline constexpr const char* RT_STRING = "STRING";
inline constexpr const char* RT_REGISTRY = "REGISTRY";
inline constexpr const char* RT_TYPELIB = "TYPELIB";
inline constexpr const char* RT_DIALOG = "DIALOG";
inline constexpr const char* RT_DLGINIT = "DLGINIT";

// A compiled dialog template or its initialisation data is a list of records, each a list of
// fields. A dialog's first record is "DIALOG", caption, style, x, y, width, height; each
// further record is a control: statement, id, text, class, style, x, y, width, height. Styles
// are words joined by '|'. Initialisation data holds one record per control: id, text.
inline constexpr char k_ResourceFieldSeparator = '\x1F';
inline constexpr char k_ResourceRecordSeparator = '\x1E';

namespace win
{
// The module that holds `address` (a function or object of that module); the main program
// for null.
HINSTANCE GetModuleHandleOf(const void* address);

// The module's file as an absolute path; empty when unknown.
std::string GetModuleFileName(HINSTANCE module);

struct ResourceItem
{
    const char* m_Kind;
    int m_Id;
    const unsigned char* m_Data;
    std::size_t m_Size;
};

// The resource compiler's output registers each module's table from a static object of that
// module; the table must outlive the registration.
void AddResources(HINSTANCE module, std::span<const ResourceItem> items);
void RemoveResources(HINSTANCE module);

// The data of one resource, or nothing when the module has no such resource.
std::optional<std::string_view> FindResource(HINSTANCE module, std::string_view kind, int id);

// A string table entry (UTF-8), or nothing.
std::optional<std::string> LoadString(HINSTANCE module, int id);
} // namespace win
