// Undo and redo of the design's changes: each change made under a command that is doing its
// work becomes an undo object of that command, which takes exactly that change back and makes
// it again.
#pragma once

#include "Design.h"
#include "ksframe/OrvaneCommand.h"

#include <memory>

namespace kestrum
{
// The undo object of one change of the design.
std::unique_ptr<IUndoObject> MakeUndoObject_G(Design& design, const DesignChange& change);

// Hands the change to the command when it is doing its work (an undo or a redo replays the
// command's own changes, and the initial read keeps none).
void KeepForUndo_G(Design& design, IOrvaneCommand* command, const DesignChange& change);
} // namespace kestrum
