// io::CBlock: a named block of named values (string, bool, int, double) and sub-blocks kept in
// insertion order, with the exchange helpers that move fields in and out of it and its file form.
#pragma once

#include "kscore/AString.h"

#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace io
{

// The outcome of one query or exchange. Positive: nothing was read and the field keeps its value;
// negative: an item was there but could not be taken.
enum ReadError : int
{
    k_ReadOk = 0,
    k_ReadNotFound = 1, // no item of that name
    k_ReadNoBlock = 2,  // a sub-block that is absent or cannot be read
    k_ReadWrongType = -1,
    k_ReadBadValue = -2, // outside the allowed range, or a name the table does not hold
};

template <class T> using CBlock_ptr = std::shared_ptr<T>;

class CBlock;

// One item of a block: a named value or a sub-block.
class CBlock_item
{
public:
    explicit CBlock_item(AString name) : m_Name(std::move(name)) {}
    virtual ~CBlock_item() = default;

    const AString& GetName() const { return m_Name; }
    void SetName(const AString& name) { m_Name = name; }

    virtual bool IsBlock() const { return false; }
    virtual CBlock_ptr<CBlock_item> Clone() const = 0;

private:
    AString m_Name;
};

// A named value.
class CBlock_value : public CBlock_item
{
public:
    using Value = std::variant<AString, bool, int, double>;

    CBlock_value(AString name, Value value)
        : CBlock_item(std::move(name)), m_Value(std::move(value))
    {
    }

    const Value& GetValue() const { return m_Value; }
    CBlock_ptr<CBlock_item> Clone() const override;

private:
    Value m_Value;
};

class CBlock : public CBlock_item
{
public:
    CBlock() : CBlock_item(AString()) {}
    explicit CBlock(const AString& name) : CBlock_item(name) {}
    // Copies are deep: changing a copy's sub-blocks leaves the original alone.
    CBlock(const CBlock& other);
    CBlock& operator=(const CBlock& other);
    CBlock(CBlock&&) = default;
    CBlock& operator=(CBlock&&) = default;

    bool IsBlock() const override { return true; }
    CBlock_ptr<CBlock_item> Clone() const override;

    // Adding an item whose name the block already holds replaces that item in its place, so
    // names stay unique and the order is that of first insertion.
    void SetString(const AString& name, const AString& value);
    void SetBool(const AString& name, bool value);
    void SetInt(const AString& name, int value);
    void SetDouble(const AString& name, double value);
    void AddItem(CBlock_ptr<CBlock_item> item);
    // Adds a copy of block under its own name.
    void AddBlock(const CBlock& block);

    // Queries. While the status is good, a value that is absent or not of the asked type (an int
    // serves as a double) fails, leaves `out` alone and makes the status that failure. While the
    // status is bad every query answers it without looking.
    ReadError GetString(const AString& name, AString& out) const;
    ReadError GetBool(const AString& name, bool& out) const;
    ReadError GetInt(const AString& name, int& out) const;
    ReadError GetDouble(const AString& name, double& out) const;
    // A copy of the sub-block of that name; an absent one or a value of that name fails with
    // k_ReadNoBlock.
    ReadError GetBlock(const AString& name, CBlock& out) const;

    bool IsGood() const { return m_Status == k_ReadOk; }
    ReadError GetStatus() const { return m_Status; }
    // Makes the status good again (a failed query stays failed otherwise).
    void ResetStatus() { m_Status = k_ReadOk; }

    const std::vector<CBlock_ptr<CBlock_item>>& GetItems() const { return m_Items; }
    // The item of that name, or null. Not a query: the status is left alone.
    const CBlock_item* FindItem(const AString& name) const;
    void Clear() { m_Items.clear(); }

    // The file form: a JSON object with one member, the block's name, whose value holds the items
    // in order (values as JSON strings, booleans and numbers; sub-blocks as objects). An int is
    // written without a fraction and a double always with one, so each reads back as its type.
    // Writing fails for a double that is not finite, which JSON cannot hold.
    bool ToText(std::string& text, std::string& error, int indent = 2) const;
    // Replaces this block by the one in `text`. False with `error` on a text that is not JSON
    // (its line and column given) or holds something a block cannot (its item path given); the
    // block is then left as it was.
    bool FromText(const std::string& text, std::string& error);
    bool SaveToFile(const std::string& path, std::string& error) const;
    // As FromText, with the file's path at the start of `error`.
    bool LoadFromFile(const std::string& path, std::string& error);

private:
    template <class T> ReadError GetValue(const AString& name, T& out) const;
    void SetValue(const AString& name, CBlock_value::Value value);

    std::vector<CBlock_ptr<CBlock_item>> m_Items;
    // The first failed query's result; queries are made through const blocks.
    mutable ReadError m_Status = k_ReadOk;
};

// Moves one field in or out of a block: reading takes the named value into `value` (left as it
// is on failure), writing stores `value` under the name and gives k_ReadOk. A failed read throws
// its ReadError when `throwRequest` is not 0.
ReadError DoDataExchange(CBlock& block, const AString& name, AString& value, bool reading,
                         int throwRequest = 0);
ReadError DoDataExchange(CBlock& block, const AString& name, bool& value, bool reading,
                         int throwRequest = 0);
ReadError DoDataExchange(CBlock& block, const AString& name, int& value, bool reading,
                         int throwRequest = 0);
ReadError DoDataExchange(CBlock& block, const AString& name, double& value, bool reading,
                         int throwRequest = 0);

// An enumerated field that travels as its name: names[0] names the value `first`, and values
// from `first` to `last` (both included, and never past the table) are accepted. Writing a value
// outside them, or reading a name that is not among them, fails with k_ReadBadValue.
ReadError DoDataExchangeEnum(CBlock& block, const AString& name, int& value,
                             std::span<const AString> names, int first, int last, bool reading,
                             int throwRequest = 0);

} // namespace io
