// ScriptArgInfo: one argument of a recorded script command: a block, a plain value or nothing.
#pragma once

#include "kscore/AString.h"
#include "kscore/Block.h"

#include <variant>

class ScriptArgInfo
{
public:
    using Value = std::variant<std::monostate, io::CBlock, AString, bool, int, double>;

    ScriptArgInfo() = default;
    explicit ScriptArgInfo(const io::CBlock& block) : m_Value(block) {}
    explicit ScriptArgInfo(Value value) : m_Value(std::move(value)) {}

    // Copies the argument's block into `block`. False, leaving `block` alone, when the argument
    // holds no block; then io::k_ReadNoBlock is thrown instead when `throwOnFailure` is set.
    bool ExportVariant(io::CBlock& block, bool throwOnFailure) const;

    bool HoldsBlock() const { return std::holds_alternative<io::CBlock>(m_Value); }
    const Value& GetValue() const { return m_Value; }

private:
    Value m_Value;
};
