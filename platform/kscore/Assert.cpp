/*
 * Passes each failed check to one replaceable handler, which by default prints it to standard
 * error.
 */
#include "kscore/Assert.h"

#include <cstdio>

bool IgnoreAllAsserts_G = false;

namespace
{
void WriteToStandardError(const char* unit, int line, const char* expression, bool&)
{
    std::fprintf(stderr, "assertion failed: %s:%d: %s\n", unit, line, expression);
}

AssertHandler_G g_Handler = &WriteToStandardError;
} // namespace

void ProcessAssertFailure_G(const char* unit, int line, const char* expression, bool& ignoreSite)
{
    g_Handler(unit, line, expression, ignoreSite);
}

AssertHandler_G SetAssertHandler_G(AssertHandler_G handler)
{
    AssertHandler_G previous = g_Handler;
    // Null is swapped for the default here, so ProcessAssertFailure_G can call g_Handler without
    // testing it.
    g_Handler = handler ? handler : &WriteToStandardError;
    return previous;
}
