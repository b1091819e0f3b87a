// Assertion hooks of the host: a failed check reports and execution goes on.
#pragma once

// Set by the host to silence every assertion site at once.
extern bool IgnoreAllAsserts_G;

// Reports one failed check. `ignoreSite` is the site's own flag: a handler may
// set it so that this site stays silent from now on.
void ProcessAssertFailure_G(const char* unit, int line, const char* expression, bool& ignoreSite);

// Replaces the handler that ProcessAssertFailure_G calls; null restores the
// default, which writes one line to standard error. Returns the previous one.
using AssertHandler_G = void (*)(const char* unit, int line, const char* expression,
                                 bool& ignoreSite);
AssertHandler_G SetAssertHandler_G(AssertHandler_G handler);

// KS_ASSERT (condition): an expression that yields the condition. When it is
// false and neither this site's flag nor IgnoreAllAsserts_G is set, it reports
// the condition's own text, so code that quotes a check writes the condition
// exactly as that text reads. Each expansion owns one flag.
#define KS_ASSERT(condition) KS_ASSERT_TEXT(condition, #condition)

// KS_ASSERT_TEXT (condition, text): the same, reporting the given text. For
// checks whose reported text names state that the code reads through
// accessors (fields packed into one word, for instance).
#define KS_ASSERT_TEXT(condition, text)                                                           \
    ([&]() -> bool {                                                                              \
        static bool s_IgnoreSite = false;                                                         \
        const bool holds = static_cast<bool>(condition);                                          \
        if (!holds && !s_IgnoreSite && !IgnoreAllAsserts_G)                                       \
            ProcessAssertFailure_G(__FILE__, __LINE__, text, s_IgnoreSite);                       \
        return holds;                                                                             \
    }())
