/*
 * Keeps named values and nested blocks in an ordered list and carries them to and from JSON text
 * and files. SaveToFile goes through ToText and ToJson; LoadFromFile goes through FromText and
 * FromJson, which fill a separate block that replaces this one only when the whole text was
 * accepted. The typed getters share GetValue and one status word: a failure stays there and stops
 * later queries, so a run of reads can be checked once at its end. The exchange functions choose
 * setter or getter by a flag, so one list of fields can serve both directions.
 */
#include "kscore/Block.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace io
{
namespace
{

using Json = nlohmann::ordered_json;

// Calls itself for sub-blocks. The path gains one name per level and serves only the error text,
// as in Root/Child/Width.
bool ToJson(const CBlock& block, Json& out, std::string& error, const std::string& path)
{
    out = Json::object();
    for (const CBlock_ptr<CBlock_item>& item : block.GetItems())
    {
        const std::string name = item->GetName().ToUtf8();
        const std::string itemPath = path + "/" + name;
        if (item->IsBlock())
        {
            Json sub;
            if (!ToJson(static_cast<const CBlock&>(*item), sub, error, itemPath))
                return false;
            out[name] = std::move(sub);
            continue;
        }
        const CBlock_value::Value& value = static_cast<const CBlock_value&>(*item).GetValue();
        // The library would write such a double as null, which FromJson refuses, so the failure is
        // reported here, where the item's path is known.
        if (const double* d = std::get_if<double>(&value); d && !std::isfinite(*d))
        {
            error = itemPath + ": the double " + std::to_string(*d) + " cannot be written";
            return false;
        }
        // Visiting hands over the held type itself, so an int becomes a JSON integer and a double
        // a JSON float. That difference is what lets FromJson restore the type.
        std::visit(
            [&](const auto& v)
            {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, AString>)
                    out[name] = v.ToUtf8();
                else
                    out[name] = v;
            },
            value);
    }
    return true;
}

// Blocks nest a few levels; the limit keeps a hostile file from exhausting the stack of the
// recursive reading and copying.
constexpr int k_MaxBlockDepth = 200;

// Stops at the first member it cannot take and leaves the earlier ones in `out`, so callers pass a
// scratch block and drop it on failure.
bool FromJson(const Json& json, CBlock& out, std::string& error, const std::string& path, int depth)
{
    // The root block has depth 1, so level 200 is still read and level 201 fails.
    if (depth > k_MaxBlockDepth)
    {
        error = path + ": blocks nest deeper than " + std::to_string(k_MaxBlockDepth) + " levels";
        return false;
    }
    for (const auto& [key, value] : json.items())
    {
        const AString name = AString::FromUtf8(key);
        const std::string itemPath = path + "/" + key;
        switch (value.type())
        {
        case Json::value_t::object:
        {
            CBlock sub(name);
            if (!FromJson(value, sub, error, itemPath, depth + 1))
                return false;
            // AddBlock clones `sub`, so a deeply nested block is copied again at each level on the
            // way up.
            out.AddBlock(sub);
            break;
        }
        case Json::value_t::string:
            out.SetString(name, AString::FromUtf8(value.get_ref<const std::string&>()));
            break;
        case Json::value_t::boolean:
            out.SetBool(name, value.get<bool>());
            break;
        // The library types a number by its spelling: 2.0 comes here, while 2 goes to the integer
        // case.
        case Json::value_t::number_float:
            out.SetDouble(name, value.get<double>());
            break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        {
            // Read as a wide integer first: an unsigned one past int's range must not wrap.
            const bool isUnsigned = value.type() == Json::value_t::number_unsigned;
            // Parsed integers without a minus sign have the unsigned type. So 3000000000 is
            // compared with 2147483647 as unsigned and refused, while -5 takes the signed test.
            const long long n = isUnsigned ? 0 : value.get<long long>();
            if (isUnsigned
                    ? value.get<unsigned long long>() >
                          static_cast<unsigned long long>(std::numeric_limits<int>::max())
                    : (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()))
            {
                error = itemPath + ": the integer " + value.dump() + " is out of range";
                return false;
            }
            out.SetInt(name, static_cast<int>(isUnsigned ? value.get<unsigned long long>() : n));
            break;
        }
        // A null or an array in the file ends here.
        default:
            error = itemPath + ": " + std::string(value.type_name()) + " is not a block's value";
            return false;
        }
    }
    return true;
}

// The line of a byte offset, counted from 1.
std::size_t LineOf(const std::string& text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset; ++i)
        line += text[i] == '\n';
    return line;
}

// Throws the bare ReadError, so a handler for std::exception does not catch it.
ReadError Finish(ReadError result, int throwRequest)
{
    if (result != k_ReadOk && throwRequest != 0)
        throw result;
    return result;
}

// The getter and setter come as member pointers, which lets bool, int and double share this body.
// AString has its own version because SetString takes its value by reference and so does not match
// `set`.
template <class T>
ReadError Exchange(CBlock& block, const AString& name, T& value, bool reading, int throwRequest,
                   ReadError (CBlock::*get)(const AString&, T&) const,
                   void (CBlock::*set)(const AString&, T))
{
    if (!reading)
    {
        (block.*set)(name, value);
        return k_ReadOk;
    }
    return Finish((block.*get)(name, value), throwRequest);
}

} // namespace

CBlock_ptr<CBlock_item> CBlock_value::Clone() const
{
    return std::make_shared<CBlock_value>(*this);
}

// Clone is virtual, so sub-blocks come back through this constructor at every depth. The status is
// copied as well: a copy of a block with a failed query refuses reads too until it is reset.
CBlock::CBlock(const CBlock& other) : CBlock_item(other), m_Status(other.m_Status)
{
    m_Items.reserve(other.m_Items.size());
    for (const CBlock_ptr<CBlock_item>& item : other.m_Items)
        m_Items.push_back(item->Clone());
}

CBlock& CBlock::operator=(const CBlock& other)
{
    if (this != &other)
    {
        // The copy is complete before this block changes, so an exception while copying leaves it
        // intact, and a block can be assigned one of its own sub-blocks.
        CBlock copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CBlock_ptr<CBlock_item> CBlock::Clone() const
{
    return std::make_shared<CBlock>(*this);
}

void CBlock::SetValue(const AString& name, CBlock_value::Value value)
{
    AddItem(std::make_shared<CBlock_value>(name, std::move(value)));
}

void CBlock::SetString(const AString& name, const AString& value)
{
    SetValue(name, value);
}

void CBlock::SetBool(const AString& name, bool value)
{
    SetValue(name, value);
}

void CBlock::SetInt(const AString& name, int value)
{
    SetValue(name, value);
}

void CBlock::SetDouble(const AString& name, double value)
{
    SetValue(name, value);
}

// Takes a share of the item instead of copying it, unlike AddBlock. Renaming the item later
// through SetName would bypass the search that keeps names unique.
void CBlock::AddItem(CBlock_ptr<CBlock_item> item)
{
    if (!item)
        return;
    // Names match by exact code units, so Width and width are two items. Replacing gives up the
    // block's share of the old item, after which a pointer from FindItem may dangle.
    for (CBlock_ptr<CBlock_item>& existing : m_Items)
        if (existing->GetName() == item->GetName())
        {
            existing = std::move(item);
            return;
        }
    m_Items.push_back(std::move(item));
}

void CBlock::AddBlock(const CBlock& block)
{
    AddItem(block.Clone());
}

const CBlock_item* CBlock::FindItem(const AString& name) const
{
    for (const CBlock_ptr<CBlock_item>& item : m_Items)
        if (item->GetName() == name)
            return item.get();
    return nullptr;
}

template <class T> ReadError CBlock::GetValue(const AString& name, T& out) const
{
    if (m_Status != k_ReadOk)
        return m_Status;
    const CBlock_item* item = FindItem(name);
    if (!item)
        return m_Status = k_ReadNotFound;
    if (item->IsBlock())
        return m_Status = k_ReadWrongType;
    const CBlock_value::Value& value = static_cast<const CBlock_value*>(item)->GetValue();
    // Matches the held type exactly: a bool is not read as an int, nor a double as an int.
    if (const T* exact = std::get_if<T>(&value))
    {
        out = *exact;
        return k_ReadOk;
    }
    // A file that says 2 for a double field holds an int after FromJson; int to double loses
    // nothing, so it is accepted.
    if constexpr (std::is_same_v<T, double>)
        if (const int* whole = std::get_if<int>(&value))
        {
            out = *whole;
            return k_ReadOk;
        }
    return m_Status = k_ReadWrongType;
}

ReadError CBlock::GetString(const AString& name, AString& out) const
{
    return GetValue(name, out);
}

ReadError CBlock::GetBool(const AString& name, bool& out) const
{
    return GetValue(name, out);
}

ReadError CBlock::GetInt(const AString& name, int& out) const
{
    return GetValue(name, out);
}

ReadError CBlock::GetDouble(const AString& name, double& out) const
{
    return GetValue(name, out);
}

ReadError CBlock::GetBlock(const AString& name, CBlock& out) const
{
    if (m_Status != k_ReadOk)
        return m_Status;
    const CBlock_item* item = FindItem(name);
    if (!item || !item->IsBlock())
        return m_Status = k_ReadNoBlock;
    // The copy brings the sub-block's own status along, not this block's.
    out = static_cast<const CBlock&>(*item);
    return k_ReadOk;
}

bool CBlock::ToText(std::string& text, std::string& error, int indent) const
{
    const std::string name = GetName().ToUtf8();
    Json items;
    if (!ToJson(*this, items, error, name))
        return false;
    Json root = Json::object();
    root[name] = std::move(items);
    // dump throws on malformed UTF-8, which cannot occur here because names and strings come from
    // ToUtf8.
    text = root.dump(indent) + "\n";
    return true;
}

bool CBlock::FromText(const std::string& text, std::string& error)
{
    Json root;
    try
    {
        root = Json::parse(text);
    }
    catch (const Json::parse_error& e)
    {
        // The library's own text names the byte; a person looks for the line.
        const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        std::size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
        lineStart = lineStart == std::string::npos || offset == 0 ? 0 : lineStart + 1;
        std::string what = e.what();
        // What precedes the first colon and space is the library's own tag and position, replaced
        // by the line and column worked out here.
        if (const std::size_t colon = what.find(": "); colon != std::string::npos)
            what = what.substr(colon + 2);
        error = "line " + std::to_string(LineOf(text, offset)) + ", column " +
                std::to_string(offset - lineStart + 1) + ": " + what;
        return false;
    }
    if (!root.is_object() || root.size() != 1 || !root.begin().value().is_object())
    {
        error = "line 1: a block file holds one object with one member, the block";
        return false;
    }
    // The final move replaces name, items and status together, so a query that failed before the
    // load no longer blocks reads.
    CBlock block(AString::FromUtf8(root.begin().key()));
    if (!FromJson(root.begin().value(), block, error, root.begin().key(), 1))
        return false;
    *this = std::move(block);
    return true;
}

bool CBlock::SaveToFile(const std::string& path, std::string& error) const
{
    std::string text;
    if (!ToText(text, error))
    {
        error = path + ": " + error;
        return false;
    }
    // The text is ready before the file is opened for truncation, so a block that cannot be
    // converted leaves an existing file untouched.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // Without the flush, an error such as a full disk might first show in the destructor, where it
    // would go unnoticed.
    if (!file || !file.write(text.data(), static_cast<std::streamsize>(text.size())) ||
        !file.flush())
    {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

bool CBlock::LoadFromFile(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream text;
    // An empty file sets only the fail state of `text`; FromText then reports the empty string as
    // a parse error.
    text << file.rdbuf();
    if (file.bad())
    {
        error = path + ": cannot be read";
        return false;
    }
    if (!FromText(text.str(), error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

ReadError DoDataExchange(CBlock& block, const AString& name, AString& value, bool reading,
                         int throwRequest)
{
    if (!reading)
    {
        block.SetString(name, value);
        return k_ReadOk;
    }
    return Finish(block.GetString(name, value), throwRequest);
}

ReadError DoDataExchange(CBlock& block, const AString& name, bool& value, bool reading,
                         int throwRequest)
{
    return Exchange<bool>(block, name, value, reading, throwRequest, &CBlock::GetBool,
                          &CBlock::SetBool);
}

ReadError DoDataExchange(CBlock& block, const AString& name, int& value, bool reading,
                         int throwRequest)
{
    return Exchange<int>(block, name, value, reading, throwRequest, &CBlock::GetInt,
                         &CBlock::SetInt);
}

ReadError DoDataExchange(CBlock& block, const AString& name, double& value, bool reading,
                         int throwRequest)
{
    return Exchange<double>(block, name, value, reading, throwRequest, &CBlock::GetDouble,
                            &CBlock::SetDouble);
}

ReadError DoDataExchangeEnum(CBlock& block, const AString& name, int& value,
                             std::span<const AString> names, int first, int last, bool reading,
                             int throwRequest)
{
    // Never past the table, whatever bounds the caller gives.
    const long long tableLast =
        static_cast<long long>(first) + static_cast<long long>(names.size()) - 1;
    // With first 0, last 5 and three names this is 2. An empty table gives first - 1, so every
    // value and name is refused.
    const long long end = std::min<long long>(last, tableLast);
    if (!reading)
    {
        // Unlike the DoDataExchange functions, this one can fail and throw when writing; the block
        // is then unchanged.
        if (value < first || value > end)
            return Finish(k_ReadBadValue, throwRequest);
        block.SetString(name, names[static_cast<std::size_t>(value - first)]);
        return k_ReadOk;
    }
    AString text;
    if (const ReadError result = block.GetString(name, text); result != k_ReadOk)
        return Finish(result, throwRequest);
    // Goes upward, so if the table repeats a name the lowest value wins.
    for (long long v = first; v <= end; ++v)
        if (names[static_cast<std::size_t>(v - first)] == text)
        {
            value = static_cast<int>(v);
            return k_ReadOk;
        }
    // An unknown name does not touch the block's status, so later reads still work, whereas a
    // failed GetString above makes it bad.
    return Finish(k_ReadBadValue, throwRequest);
}

} // namespace io
