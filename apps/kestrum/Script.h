// A recorded script: the host's script commands in the order run, each with its arguments,
// and its file form (a named-value block in the host's block file form).
//
// File form: the block "script" holding one block per command, named by its number from 1;
// each holds "command" (the script command's name) and then its arguments in order: a block
// argument under its own name, a plain value as "argN" (N from 1).
#pragma once

#include "kscore/AString.h"
#include "ksframe/ScriptArgInfo.h"

#include <string>
#include <vector>

namespace kestrum
{
struct ScriptCommand
{
    AString m_Name;
    std::vector<ScriptArgInfo> m_Args;
};

class Script
{
public:
    // The host's own script commands.
    static const AString k_Undo; // "Undo"
    static const AString k_Redo; // "Redo"

    void Add(ScriptCommand command) { m_Commands.push_back(std::move(command)); }
    const std::vector<ScriptCommand>& GetCommands() const { return m_Commands; }

    // False with the reason in `error`. An argument that holds nothing is not written.
    bool Save(const std::string& path, std::string& error) const;
    // Replaces the commands by the file's; false with the reason (the file, and where in it)
    // when it cannot be read or is not a script, leaving the commands as they were.
    bool Load(const std::string& path, std::string& error);

private:
    std::vector<ScriptCommand> m_Commands;
};
} // namespace kestrum
