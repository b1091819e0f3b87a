/*
 * Gives objects their text and CBOR forms by way of a CBlock. For output, BlockItem supplies a
 * block that is turned into text; for input, text is parsed into a new block that the other
 * BlockItem takes. In CStreamio_block_object both lead through Read or Write to DoDataExchange, so
 * one function handles both directions.
 */
#include "kscore/Streamio.h"

#include <nlohmann/json.hpp>

namespace io
{
namespace
{

// The object's block in its file form; empty when the block cannot be written.
std::string TextOf(const CStreamio_item_object& object, int indent)
{
    const CBlock_ptr<CBlock_item> item = object.BlockItem();
    std::string text;
    std::string error;
    if (!item || !item->IsBlock() || !static_cast<const CBlock&>(*item).ToText(text, error, indent))
        return std::string();
    return text;
}

bool TakeText(CStreamio_item_object& object, const std::string& text)
{
    auto block = std::make_shared<CBlock>();
    std::string error;
    // Text that fails to parse never reaches the object.
    return block->FromText(text, error) && object.BlockItem(block);
}

} // namespace

bool CStreamio_item_object::read(CAbstract_istream& stream)
{
    std::string text;
    return stream.ReadText(text) && TakeText(*this, text);
}

bool CStreamio_item_object::write(CAbstract_ostream& stream) const
{
    const std::string text = TextOf(*this, 2);
    // Empty text can stand for failure because even a block without items gives braces and a
    // newline.
    return !text.empty() && stream.WriteText(text);
}

AString CStreamio_item_object::Pack(int indent, int) const
{
    return AString::FromUtf8(TextOf(*this, indent));
}

std::vector<unsigned char> CStreamio_item_object::BinaryPack() const
{
    const std::string text = TextOf(*this, -1);
    if (text.empty())
        return {};
    // The ordered type keeps the block's item order; the library's plain type would sort by name.
    return nlohmann::ordered_json::to_cbor(nlohmann::ordered_json::parse(text));
}

bool CStreamio_item_object::Unpack(const AString& text)
{
    return TakeText(*this, text.ToUtf8());
}

std::size_t CStreamio_item_object::BinarySize(const CAbstract_ostream&) const
{
    // Packs the whole object just to measure it, so asking costs as much as packing.
    return BinaryPack().size();
}

CBlock_ptr<CBlock_item> CStreamio_block_object::BlockItem() const
{
    auto block = std::make_shared<CBlock>(GetBlockName());
    Write(*block);
    return block;
}

bool CStreamio_block_object::BlockItem(const CBlock_ptr<CBlock_item>& item)
{
    if (!item || !item->IsBlock())
        return false;
    // An absent item gives a positive result and still counts as success; a wrong type or bad
    // value is negative and gives false.
    return Read(static_cast<const CBlock&>(*item)) >= 0;
}

ReadError CStreamio_block_object::Read(const CBlock& block)
{
    // Reading only queries the block, which changes nothing but its status word.
    return DoDataExchange(const_cast<CBlock&>(block), true);
}

ReadError CStreamio_block_object::Write(CBlock& block) const
{
    // Writing only reads the fields.
    return const_cast<CStreamio_block_object*>(this)->DoDataExchange(block, false);
}

} // namespace io
