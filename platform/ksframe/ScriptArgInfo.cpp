/*
 * Hands out a copy of the held block, using get_if's null result to detect every other kind of
 * value.
 */
#include "ksframe/ScriptArgInfo.h"

bool ScriptArgInfo::ExportVariant(io::CBlock& block, bool throwOnFailure) const
{
    if (const io::CBlock* held = std::get_if<io::CBlock>(&m_Value))
    {
        block = *held;
        return true;
    }
    if (throwOnFailure)
        throw io::k_ReadNoBlock;
    return false;
}
