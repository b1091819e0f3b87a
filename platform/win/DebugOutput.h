// Debugger output: OutputDebugString writes into a process-wide sink that tests and the host read.
#pragma once

#include <string>

// Appends text to the debug sink, exactly as given (no line end is added).
void OutputDebugString(const char* text);

namespace win
{
// Everything written since the sink was last cleared.
std::string GetDebugOutput();
void ClearDebugOutput();

// A watcher that sees each text as it is written, e.g. to show it on a console; null removes
// it. Returns the previous one.
using DebugWatcher = void (*)(const char* text);
DebugWatcher SetDebugWatcher(DebugWatcher watcher);
} // namespace win
