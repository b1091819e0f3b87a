// io::CStreamio_*: the bases of objects that travel as blocks, and the text streams they use.
#pragma once

#include "kscore/AString.h"
#include "kscore/Block.h"

#include <cstddef>
#include <string>
#include <vector>

namespace io
{

// Where an object's text form is written to and read from.
class CAbstract_ostream
{
public:
    virtual ~CAbstract_ostream() = default;
    virtual bool WriteText(const std::string& text) = 0;
};

class CAbstract_istream
{
public:
    virtual ~CAbstract_istream() = default;
    // The whole text the stream holds; false when it cannot be read.
    virtual bool ReadText(std::string& text) = 0;
};

// Streams over a string, for tests and for packing.
class CString_ostream : public CAbstract_ostream
{
public:
    bool WriteText(const std::string& text) override
    {
        m_Text += text;
        return true;
    }
    const std::string& GetText() const { return m_Text; }

private:
    std::string m_Text;
};

class CString_istream : public CAbstract_istream
{
public:
    explicit CString_istream(std::string text) : m_Text(std::move(text)) {}
    bool ReadText(std::string& text) override
    {
        text = m_Text;
        return true;
    }

private:
    std::string m_Text;
};

// An object with a text and a binary form.
class CStreamio_object
{
public:
    virtual ~CStreamio_object() = default;
    virtual bool read(CAbstract_istream& stream) = 0;
    virtual bool write(CAbstract_ostream& stream) const = 0;
    // The text form with `indent` spaces per level (-1: one line); `flags` is unused here.
    virtual AString Pack(int indent, int flags) const = 0;
    virtual AString Pack() const = 0;
    virtual std::vector<unsigned char> BinaryPack() const = 0;
    virtual bool Unpack(const AString& text) = 0;
    virtual std::size_t BinarySize(const CAbstract_ostream& stream) const = 0;
};

// An object that is one item of a block, named by its block name. Its text form is the file
// form of that block (io::CBlock::ToText) and its binary form the same block as CBOR.
class CStreamio_item_object : public CStreamio_object
{
public:
    bool read(CAbstract_istream& stream) override;
    bool write(CAbstract_ostream& stream) const override;
    AString Pack(int indent, int flags) const override;
    AString Pack() const override { return Pack(-1, 0); }
    std::vector<unsigned char> BinaryPack() const override;
    bool Unpack(const AString& text) override;
    std::size_t BinarySize(const CAbstract_ostream& stream) const override;

    virtual AString GetBlockName() const = 0;
    // A new block named by GetBlockName holding the object.
    virtual CBlock_ptr<CBlock_item> BlockItem() const = 0;
    // Takes the object from an item that is a block; false for anything else.
    virtual bool BlockItem(const CBlock_ptr<CBlock_item>& item) = 0;
};

// An object that exchanges its fields with a block through DoDataExchange.
class CStreamio_block_object : public CStreamio_item_object
{
public:
    CBlock_ptr<CBlock_item> BlockItem() const override;
    bool BlockItem(const CBlock_ptr<CBlock_item>& item) override;

    virtual ReadError DoDataExchange(CBlock& block, bool reading) = 0;
    // Reading leaves the block's items as they are.
    virtual ReadError Read(const CBlock& block);
    virtual ReadError Write(CBlock& block) const;
    virtual void SetScriptArgBlock(const CBlock& block) { Read(block); }
    virtual void GetScriptArgBlock(CBlock& block) const { Write(block); }
    virtual void SetIsInScripting(bool scripting) { m_IsInScripting = scripting; }

    ReadError GetStatus() const { return m_Status; }
    bool IsInScripting() const { return m_IsInScripting; }

protected:
    ReadError m_Status = k_ReadOk; // what the last exchange reported

private:
    bool m_IsInScripting = false;
};

} // namespace io
