// The host's commands: every change of a design runs under one, so that the host knows which
// command made it.
#pragma once

#include "kscore/AString.h"

class IOrvaneCommand
{
public:
    virtual ~IOrvaneCommand() = default;
    // The name the host shows for the command.
    virtual AString GetCommandName() const = 0;
};

// The command under which the host reads a design at once, without undo: what it changes is
// not recorded for undoing.
class InitialReadCommand : public IOrvaneCommand
{
public:
    AString GetCommandName() const override { return AString("Initial read"); }
};
