/*
 * Turns a list of script commands into a tree of named blocks and back, leaving the reading and
 * writing of the file to io::CBlock. Save builds the whole tree through CommandBlock first, so a
 * command that cannot be expressed stops it before anything is written. Load goes the other way
 * through ReadCommand and takes the commands in file order; the numbers they are named by are not
 * checked.
 */
#include "Script.h"

#include <type_traits>
#include <variant>

namespace kestrum
{
const AString Script::k_Undo("Undo");
const AString Script::k_Redo("Redo");

namespace
{
const AString k_ScriptBlockName("script");
const AString k_CommandKey("command");

// Counts from 1 over all the arguments, blocks included: a plain value after one block argument is
// "arg2". Reading ignores these names and goes by order.
AString PlainArgName(std::size_t index)
{
    return AString("arg" + std::to_string(index + 1));
}

// The command's block; false with the reason when an argument's name would hide another item.
bool CommandBlock(const ScriptCommand& command, std::size_t number, io::CBlock& block,
                  std::string& error)
{
    block = io::CBlock(AString(std::to_string(number)));
    // Goes in before the arguments, so the check below also refuses an argument block named
    // "command".
    block.SetString(k_CommandKey, command.m_Name);
    for (std::size_t i = 0; i < command.m_Args.size(); ++i)
    {
        const ScriptArgInfo::Value& value = command.m_Args[i].GetValue();
        const io::CBlock* argBlock = std::get_if<io::CBlock>(&value);
        const AString name = argBlock ? argBlock->GetName() : PlainArgName(i);
        if (block.FindItem(name))
        {
            error = "command " + std::to_string(number) + " \"" + command.m_Name.ToUtf8() +
                    "\": two arguments named \"" + name.ToUtf8() + "\"";
            return false;
        }
        // A value of a type not listed here writes nothing but still uses up its index: with
        // nothing at index 0, a plain value at index 1 is written as "arg2" and reads back as the
        // first argument.
        std::visit(
            [&](const auto& v)
            {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, io::CBlock>)
                    block.AddBlock(v);
                else if constexpr (std::is_same_v<T, AString>)
                    block.SetString(name, v);
                else if constexpr (std::is_same_v<T, bool>)
                    block.SetBool(name, v);
                else if constexpr (std::is_same_v<T, int>)
                    block.SetInt(name, v);
                else if constexpr (std::is_same_v<T, double>)
                    block.SetDouble(name, v);
            },
            value);
    }
    return true;
}

// The command of one block; false with the reason when the block names no command.
bool ReadCommand(const io::CBlock& block, ScriptCommand& command, std::string& error)
{
    // A missing item, a block and a value that is not text all end with `text` null and give the
    // same error.
    const io::CBlock_item* name = block.FindItem(k_CommandKey);
    const auto* nameValue = dynamic_cast<const io::CBlock_value*>(name);
    const AString* text = nameValue ? std::get_if<AString>(&nameValue->GetValue()) : nullptr;
    if (!text)
    {
        error = "script/" + block.GetName().ToUtf8() + ": no command name";
        return false;
    }
    command.m_Name = *text;
    for (const io::CBlock_ptr<io::CBlock_item>& item : block.GetItems())
    {
        // Compared by address, so the name item is left out of the arguments wherever it stands in
        // the block.
        if (item.get() == name)
            continue;
        if (item->IsBlock())
        {
            command.m_Args.emplace_back(static_cast<const io::CBlock&>(*item));
            continue;
        }
        std::visit([&](const auto& v) { command.m_Args.emplace_back(ScriptArgInfo::Value(v)); },
                   static_cast<const io::CBlock_value&>(*item).GetValue());
    }
    return true;
}
} // namespace

bool Script::Save(const std::string& path, std::string& error) const
{
    io::CBlock script(k_ScriptBlockName);
    for (std::size_t i = 0; i < m_Commands.size(); ++i)
    {
        io::CBlock command;
        if (!CommandBlock(m_Commands[i], i + 1, command, error))
            return false;
        script.AddBlock(command);
    }
    return script.SaveToFile(path, error);
}

bool Script::Load(const std::string& path, std::string& error)
{
    io::CBlock script;
    if (!script.LoadFromFile(path, error))
        return false;
    if (script.GetName() != k_ScriptBlockName)
    {
        error = path + ": not a script (its block is \"" + script.GetName().ToUtf8() + "\")";
        return false;
    }
    std::vector<ScriptCommand> commands;
    for (const io::CBlock_ptr<io::CBlock_item>& item : script.GetItems())
    {
        ScriptCommand command;
        if (!item->IsBlock())
        {
            error = path + ": script/" + item->GetName().ToUtf8() + ": not a command block";
            return false;
        }
        if (!ReadCommand(static_cast<const io::CBlock&>(*item), command, error))
        {
            // ReadCommand gives just the place, such as "script/2: no command name"; the file goes
            // in front here.
            error = path + ": " + error;
            return false;
        }
        commands.push_back(std::move(command));
    }
    m_Commands = std::move(commands);
    return true;
}
} // namespace kestrum
